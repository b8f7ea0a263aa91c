// Measuring and drawing one line of text in a font.
#include <cmath>
#include <numbers>

#include "graphics/Color32.h"
#include "graphics/Font.h"
#include "graphics/Sprite.h"
#include "graphics/Texture.h"

// DrawLine fills one of these per byte of text and DrawChar consumes it, so all placement,
// rotation and colour work is done before the choice between atlas cell and sprite frame.
struct CFont::RGlyphQuad {
    double x, y;  // where the cell's top-left (a sprite font: the sprite's origin) goes
    double xscale, yscale;
    double radians;
    int colors[4];  // top-left, top-right, bottom-right, bottom-left
    double alpha;
    bool general;  // corner colours: a sprite font then draws the whole frame from its corner
};

int CFont::GetCharAdvance(int c) const
{
    // A character the font does not hold still takes up room: the space's advance if there is one,
    // else that of the first character, else 0. The range test on s_first keeps that last lookup
    // inside the table.
    if (Holds(c))
        return s_shift[size_t(c)];
    if (Holds(32))
        return s_shift[32];
    return s_first >= 0 && s_first < kFontChars ? s_shift[size_t(s_first)] : 0;
}

int CFont::TextWidth(const std::string& text) const
{
    int w = 0;
    // The text is measured as code page bytes, the same bytes DrawLine walks. They are read as
    // unsigned because a byte such as 0xE9 would otherwise become a negative character index.
    for (unsigned char c : Font_TextToCodePage(text, CodePage()))
        w += GetCharAdvance(c);
    return w;
}

int CFont::TextHeight(const std::string&) const { return s_FontHeight; }

void CFont::DrawChar(int c, const RGlyphQuad& q) const
{
    if (!Holds(c))
        return;
    const int* k = q.colors;
    if (!IsSpriteFont()) {
        GR_Texture_Draw_General(s_tex, k[0], k[1], k[2], k[3], s_x[size_t(c)], s_y[size_t(c)], s_w[size_t(c)],
                                s_h[size_t(c)], q.x, q.y, q.xscale, q.yscale, q.radians, q.alpha);
        return;
    }
    const CSprite* spr = Sprite_Exists(s_spr) ? Sprite_Get(s_spr) : nullptr;
    if (!spr || spr->Count() == 0)
        return;
    // Frames count from the font's first character: with s_first 48, character 53 shows frame 5.
    const int tex = spr->GetTexture(c - s_first);
    // The extended draw takes a single colour, and k[0] is enough because lines that are not
    // general carry four equal corners. It also honours the sprite origin, whereas the general
    // draw starts at the frame's corner 0, 0.
    if (q.general)
        GR_Texture_Draw_General(tex, k[0], k[1], k[2], k[3], 0, 0, spr->GetWidth(), spr->GetHeight(), q.x, q.y,
                                q.xscale, q.yscale, q.radians, q.alpha);
    else
        GR_Texture_Draw_Ext(tex, k[0], spr->i_xorig, spr->i_yorig, q.x, q.y, q.xscale, q.yscale, q.radians, q.alpha);
}

// Every variant is this one: the plain forms are the transformed ones at scale 1 and
// angle 0, and a single colour is four equal corners.
void CFont::DrawLine(double x, double y, const std::string& text, double xscale, double yscale, double angle,
                     const int (&corners)[4], double alpha, bool general) const
{
    // Only a texture font can be ruled out for the whole line here; a missing or empty sprite is
    // caught in DrawChar.
    if (!IsSpriteFont() && s_tex < 0)
        return;
    const std::string bytes = Font_TextToCodePage(text, CodePage());
    const double rad = angle * std::numbers::pi / 180.0, s = std::sin(rad), k = std::cos(rad);
    int total = 0;
    if (general)
        for (unsigned char c : bytes)
            total += GetCharAdvance(c);
    // A line of no width takes the left-hand colours throughout.
    const auto ratio = [&](int p) { return total != 0 ? double(p) / total : 0.0; };
    double px = x, py = y;
    int p = 0;
    for (unsigned char c : bytes) {
        const int adv = GetCharAdvance(c);
        const double off = xscale * s_offset[c];
        // Screen y grows downwards, so the sine is subtracted: at 90 degrees k is 0 and s is 1,
        // and the line climbs. The offset is moved along the slanted baseline too, not just in x.
        RGlyphQuad q{px + off * k, py - off * s, xscale, yscale, rad, {}, alpha, general};
        if (general) {
            // Each glyph takes its slice of a gradient over the whole line. With a total of 40, a
            // glyph at p 10 with advance 10 runs from 0.25 to 0.5, and the next starts at 0.5, so
            // the colours meet without a step.
            q.colors[0] = BM32_MergeColor(corners[0], corners[1], ratio(p));
            q.colors[1] = BM32_MergeColor(corners[0], corners[1], ratio(p + adv));
            q.colors[2] = BM32_MergeColor(corners[3], corners[2], ratio(p + adv));
            q.colors[3] = BM32_MergeColor(corners[3], corners[2], ratio(p));
        } else {
            std::copy(std::begin(corners), std::end(corners), q.colors);
        }
        DrawChar(c, q);
        // The pen moves even when DrawChar drew nothing, which keeps the line in step with
        // TextWidth. Only xscale stretches the advance, while p stays unscaled to match total.
        px += adv * k * xscale;
        py -= adv * s * xscale;
        p += adv;
    }
}

void CFont::Draw_String(double x, double y, const std::string& text, int colour, double alpha) const
{
    DrawLine(x, y, text, 1, 1, 0, {colour, colour, colour, colour}, alpha, false);
}

void CFont::Draw_String_Transformed(double x, double y, const std::string& text, double xscale, double yscale, double angle,
                                    int colour, double alpha) const
{
    DrawLine(x, y, text, xscale, yscale, angle, {colour, colour, colour, colour}, alpha, false);
}

void CFont::Draw_String_Color(double x, double y, const std::string& text, int c1, int c2, int c3, int c4, double alpha) const
{
    DrawLine(x, y, text, 1, 1, 0, {c1, c2, c3, c4}, alpha, true);
}

void CFont::Draw_String_Transformed_Color(double x, double y, const std::string& text, double xscale, double yscale,
                                          double angle, int c1, int c2, int c3, int c4, double alpha) const
{
    DrawLine(x, y, text, xscale, yscale, angle, {c1, c2, c3, c4}, alpha, true);
}
