/*
 * Keeps one copied pair of function pointers and forwards to them, testing create and release
 * separately, so either may be absent.
 */
#include "graphics/ImageTexture.h"

#include "graphics/TBitmap32.h"

namespace {
RImageTextureMaker g_maker;
}

void ImageTexture_SetMaker(const RImageTextureMaker& maker) { g_maker = maker; }

int ImageTexture_Create(const TBitmap32& image)
{
    if (!g_maker.create || image.Empty())
        return -1;
    return g_maker.create(image);
}

void ImageTexture_Free(int id)
{
    if (id != -1 && g_maker.release)
        g_maker.release(id);
}
