// The drawing variants of sprites, all on the textured quads of the texture table.
#include "graphics/Sprite.h"
#include "graphics/Texture.h"
#include "graphics/TextureAngle.h"

// The simple draw takes no origin, so the shift is done here: with origin (16, 16) a sprite at
// (100, 50) has its top left corner at (84, 34).
void CSprite::DrawSimple(int ind, double x, double y) const
{
    GR_Texture_Draw_Simple(GetTexture(ind), x - i_xorig, y - i_yorig);
}

void CSprite::Draw(int ind, double x, double y, double xscale, double yscale, double angle, int color, double alpha) const
{
    GR_Texture_Draw_Ext(GetTexture(ind), color, i_xorig, i_yorig, x, y, xscale, yscale, Texture_Radians(angle), alpha);
}

// The origin is passed as 0, so (x, y) is the top left corner of the w by h area.
void CSprite::DrawStretched(int ind, double x, double y, double w, double h, int color, double alpha) const
{
    const int f = Frame(ind);
    // A negative f means there is no frame to draw, and it must not index i_bitmap.
    if (f < 0 || w <= 0 || h <= 0)
        return;
    const TBitmap32& frame = i_bitmap[size_t(f)];
    if (frame.Width() <= 0 || frame.Height() <= 0)
        return;
    // The size becomes a scale of the frame's own size: a 32 pixel wide frame with w = 96 gets
    // xscale 3.
    GR_Texture_Draw_Ext(GetTexture(f), color, 0, 0, x, y, w / frame.Width(), h / frame.Height(), 0, alpha);
}

// The sprite's origin takes no part here: (x, y) goes on unchanged and the angle is 0.
void CSprite::DrawPart(int ind, double xo, double yo, double w, double h, double x, double y, double xscale, double yscale,
                       int color, double alpha) const
{
    GR_Texture_Draw_Part(GetTexture(ind), color, xo, yo, w, h, x, y, xscale, yscale, 0, alpha);
}

void CSprite::DrawGeneral(int ind, double xo, double yo, double w, double h, double x, double y, double xscale, double yscale,
                          double angle, int c1, int c2, int c3, int c4, double alpha) const
{
    GR_Texture_Draw_General(GetTexture(ind), c1, c2, c3, c4, xo, yo, w, h, x, y, xscale, yscale, Texture_Radians(angle), alpha);
}

void CSprite::DrawTiled(int ind, double x, double y, double xscale, double yscale, bool htiled, bool vtiled, double xr, double yr,
                        double wr, double hr, int color, double alpha) const
{
    GR_Texture_Draw_Tiled(GetTexture(ind), htiled, vtiled, x, y, i_xorig, i_yorig, xscale, yscale, xr, yr, wr, hr, color, alpha);
}

// The four corners are passed as they are, so neither origin nor scale applies.
void CSprite::DrawSpritePos(int ind, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                            double alpha) const
{
    GR_Texture_Draw_Pos(GetTexture(ind), x1, y1, x2, y2, x3, y3, x4, y4, alpha);
}
