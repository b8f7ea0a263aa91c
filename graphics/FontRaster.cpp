// Making a font's cells: rasterising an installed face into the alpha atlas, or taking
// the frames of a sprite.
#include <algorithm>
#include <numeric>

#include "graphics/Font.h"
#include "graphics/Sprite.h"
#include "platform/SystemFonts.h"

namespace {

constexpr int kAtlasMax = 2048;
constexpr int kGap = 2;
constexpr int kGreyLevels = 64;  // the glyph coverage the atlas is made from

// Lays the cells out in rows, calling place(i, x, y) for each; the total height.
template <typename Place>
int LayOut(const std::vector<std::pair<int, int>>& cells, int w, Place place)
{
    int x = 0, top = 0, rowHeight = 0;
    for (size_t i = 0; i < cells.size(); ++i) {
        const auto [cw, ch] = cells[i];
        if (x + cw >= w) {
            top += rowHeight + kGap;
            x = 0;
            rowHeight = 0;
        }
        place(i, x, top);
        x += cw + kGap;
        rowHeight = std::max(rowHeight, ch);
    }
    return top + rowHeight;
}

// A cell wider than the atlas would lose its right-hand columns, so it never fits.
bool Fits(const std::vector<std::pair<int, int>>& cells, int w, int h)
{
    for (const auto& cell : cells)
        if (cell.first > w)
            return false;
    return LayOut(cells, w, [](size_t, int, int) {}) <= h;
}

// The character an atlas cell shows: in a single-byte code page the one the byte stands
// for, so that text converted into the code page finds its own glyphs; otherwise the
// character with that code.
char32_t CellCharacter(int codepage, int c)
{
    const char32_t decoded = platform::CodePage_DecodeByte(codepage, uint8_t(c));
    return decoded != 0 ? decoded : char32_t(c);
}

// A glyph's grey levels into the atlas, clipped to its cell and the atlas.
void CopyGlyph(const platform::GlyphBitmap& g, int ascent, int cx, int cy, int cw, int chh, int aw, int ah,
               std::vector<uint8_t>& atlas)
{
    const int top = cy + ascent - g.metrics.originY;
    for (int row = 0; row < g.metrics.blackBoxY; ++row) {
        const int ay = top + row;
        if (ay < cy || ay >= cy + chh || ay < 0 || ay >= ah)
            continue;
        for (int col = 0; col < g.metrics.blackBoxX && col < g.pitch; ++col) {
            const int ax = cx + col;
            if (ax >= cx + cw || ax < 0 || ax >= aw)
                break;
            const uint8_t v = g.coverage[size_t(row) * size_t(g.pitch) + size_t(col)];
            atlas[size_t(ay) * size_t(aw) + size_t(ax)] = v >= kGreyLevels ? 255 : uint8_t(v * 4);
        }
    }
}

}  // namespace

void Font_ComputeTextureSize(const std::vector<std::pair<int, int>>& cells, int& w, int& h)
{
    w = h = kAtlasMax;
    if (!Fits(cells, w, h))
        return;
    // Halve the height, then the width, in turn, stopping at the first size that fails;
    // a side never goes below 1, so an empty list ends too.
    for (bool height = true;; height = !height) {
        const int nw = height ? w : w / 2, nh = height ? h / 2 : h;
        if (nw < 1 || nh < 1 || !Fits(cells, nw, nh))
            return;
        w = nw;
        h = nh;
    }
}

void CFont::CreateIt()
{
    std::unique_ptr<platform::FontFace> face =
        platform::Font_Rasterizer().Open({s_name, s_size, s_bold, s_italic, s_charset});
    if (!face)
        return;
    const platform::FontMetrics tm = face->Metrics();
    const int ascent = tm.ascent, codepage = CodePage();
    s_FontHeight = -1;
    int spaceAdvance = 0;
    for (int c = s_first; c <= s_last; ++c) {
        platform::GlyphMetrics gm;
        const bool known = face->Glyph(CellCharacter(codepage, c), gm);
        s_w[c] = std::max(gm.blackBoxX, 0);
        s_h[c] = std::max(ascent + gm.blackBoxY - gm.originY, 0);
        s_shift[c] = gm.cellIncX - std::min(gm.originX, 0);
        s_offset[c] = gm.originX;
        s_x[c] = s_y[c] = 0;
        s_FontHeight = std::max(s_FontHeight, s_h[c]);
        if (!known || !gm.hasBitmap)
            s_w[c] = s_h[c] = s_shift[c] = s_offset[c] = 0;
        if (c == 32)
            spaceAdvance = gm.cellIncX != 0 ? gm.cellIncX : std::min(tm.avgCharWidth, tm.maxCharWidth);
    }
    if (s_h[32] == 0)
        s_h[32] = tm.height;
    if (s_w[32] == 0)
        s_w[32] = s_shift[32] = spaceAdvance;

    std::vector<int> order;
    for (int c = s_first; c <= s_last; ++c)
        if (s_w[c] * s_h[c] != 1)
            order.push_back(c);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return s_w[a] * s_h[a] > s_w[b] * s_h[b]; });
    std::vector<std::pair<int, int>> cells;
    for (int c : order)
        cells.emplace_back(s_w[c], s_h[c]);
    Font_ComputeTextureSize(cells, s_bw, s_bh);

    s_bytes.assign(size_t(s_bw) * size_t(s_bh), 0);
    LayOut(cells, s_bw, [&](size_t i, int x, int y) {
        s_x[order[i]] = x;
        s_y[order[i]] = y;
    });
    for (int c : order) {
        platform::GlyphBitmap g;
        if (c == 32 || !face->Render(CellCharacter(codepage, c), kGreyLevels, g) || !g.metrics.hasBitmap)
            continue;
        CopyGlyph(g, ascent, s_x[c], s_y[c], s_w[c], s_h[c], s_bw, s_bh, s_bytes);
    }
}

void CFont::CreateFromSprite(int ind, int first, bool prop, int sep)
{
    Clear();
    const CSprite* spr = Sprite_Exists(ind) ? Sprite_Get(ind) : nullptr;
    if (!spr)
        return;
    s_spr = ind;
    s_first = std::clamp(first, 0, kFontChars - 1);
    s_last = std::min(s_first + spr->Count() - 1, kFontChars - 1);
    const int w = spr->GetWidth(), h = spr->GetHeight();
    for (int c = s_first; c <= s_last; ++c) {
        const TRect r = prop ? spr->GetBoundingBoxImg(c - s_first) : TRect{0, 0, w, h};
        s_h[c] = h;
        s_shift[c] = r.right - r.left + sep;
        s_offset[c] = -r.left;
    }
    s_FontHeight = h;
    s_charset = 1;
    s_AntiAlias = 0;
}
