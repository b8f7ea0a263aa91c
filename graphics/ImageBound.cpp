#include "graphics/ImageBound.h"

#include "graphics/Background.h"
#include "graphics/Sprite.h"

int64_t Image_Pixels(int64_t w, int64_t h) { return w > 0 && h > 0 ? w * h : 0; }

bool Image_WithinBound(int64_t morePixels, int moreImages)
{
    int64_t pixels = morePixels > 0 ? morePixels : 0;
    int64_t count = moreImages > 0 ? moreImages : 0;
    for (int i = 0; i < Sprite_Count(); ++i)
        if (const CSprite* s = Sprite_Get(i)) {
            ++count;
            pixels += int64_t(s->Count()) * Image_Pixels(s->GetWidth(), s->GetHeight());
        }
    for (int i = 0; i < Background_Count(); ++i)
        if (const CBackground* b = Background_Get(i)) {
            ++count;
            pixels += Image_Pixels(b->Width(), b->Height());
        }
    return count <= kImageCountBound && pixels <= kImagePixelsBound;
}
