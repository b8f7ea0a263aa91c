// The drawing variants of backgrounds, all on the textured quads of the texture table.
#include "graphics/Background.h"
#include "graphics/Texture.h"
#include "graphics/TextureAngle.h"

void CBackground::DrawSimple(double x, double y) const { GR_Texture_Draw_Simple(i_tex, x, y); }

void CBackground::Draw(double x, double y, double xscale, double yscale, double angle, int color, double alpha) const
{
    // The two zeros set the origin at the image's top-left corner, so scaling and turning leave
    // that corner at (x, y).
    GR_Texture_Draw_Ext(i_tex, color, 0, 0, x, y, xscale, yscale, Texture_Radians(angle), alpha);
}

void CBackground::DrawStretched(double x, double y, double w, double h, int color, double alpha) const
{
    // Keeps the divisions below from dividing by zero for a 0 x 0 image, and draws nothing for a
    // negative size.
    if (w <= 0 || h <= 0 || Width() <= 0 || Height() <= 0)
        return;
    // The wanted size becomes a scale: w = 64 on an image 32 wide gives 2.
    GR_Texture_Draw_Ext(i_tex, color, 0, 0, x, y, w / Width(), h / Height(), 0, alpha);
}

void CBackground::DrawPart(double xo, double yo, double w, double h, double x, double y, double xscale, double yscale, int color,
                           double alpha) const
{
    // The fixed 0 is the angle; a turned part needs DrawGeneral.
    GR_Texture_Draw_Part(i_tex, color, xo, yo, w, h, x, y, xscale, yscale, 0, alpha);
}

void CBackground::DrawGeneral(double xo, double yo, double w, double h, double x, double y, double xscale, double yscale,
                              double angle, int c1, int c2, int c3, int c4, double alpha) const
{
    GR_Texture_Draw_General(i_tex, c1, c2, c3, c4, xo, yo, w, h, x, y, xscale, yscale, Texture_Radians(angle), alpha);
}

void CBackground::DrawTiled(double x, double y, double xscale, double yscale, bool htiled, bool vtiled, double xr, double yr,
                            double wr, double hr, int color, double alpha) const
{
    // Here the tiling flags come before the position and the colour comes near the end, unlike in
    // the other calls.
    GR_Texture_Draw_Tiled(i_tex, htiled, vtiled, x, y, 0, 0, xscale, yscale, xr, yr, wr, hr, color, alpha);
}
