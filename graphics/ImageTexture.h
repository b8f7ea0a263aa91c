#pragma once
// How sprites and backgrounds get textures for their images. The device side installs
// its maker when it starts (and removes it when it stops); without a maker every texture
// id stays -1 and images live only in memory, which is all loading and collisions need.
class TBitmap32;

struct RImageTextureMaker {
    // A new texture holding the image (preloaded), or -1.
    int (*create)(const TBitmap32& image) = nullptr;
    void (*release)(int id) = nullptr;
};

void ImageTexture_SetMaker(const RImageTextureMaker& maker);
// -1 without a maker or for an empty image.
int ImageTexture_Create(const TBitmap32& image);
// Nothing for -1 or without a maker.
void ImageTexture_Free(int id);
