#include "graphics/ImageBound.h"

#include "graphics/Background.h"
#include "graphics/Sprite.h"

int64_t Image_Pixels(int64_t w, int64_t h) { return w > 0 && h > 0 ? w * h : 0; }

bool Image_WithinBound(int64_t morePixels, int moreImages)
{
    const int64_t more = morePixels > 0 ? morePixels : 0;
    const int64_t count = int64_t(moreImages > 0 ? moreImages : 0) + Sprite_Held() + Background_Held();
    if (count > kImageCountBound)
        return false;
    // Every frame and background is a picture, so while all pictures together leave room
    // the sprites and backgrounds do too; only near the bound are they walked one by one
    // (doing that for every new picture made adding many of them quadratic).
    if (Bitmap32_PixelsHeld() + more <= kImagePixelsBound)
        return true;
    int64_t pixels = more;
    for (int i = 0; i < Sprite_Count(); ++i)
        if (const CSprite* s = Sprite_Get(i))
            for (const TBitmap32& frame : s->i_bitmap)
                pixels += Image_Pixels(frame.Width(), frame.Height());
    for (int i = 0; i < Background_Count(); ++i)
        if (const CBackground* b = Background_Get(i))
            pixels += Image_Pixels(b->Width(), b->Height());
    return pixels <= kImagePixelsBound;
}
