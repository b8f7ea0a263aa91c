/*
 * Software painting into 32-bit images whose pixels lie in blue, green, red, alpha order. Colours
 * come in as integers with red in the low byte, so each write swaps the channels. Filling,
 * stretching and text drawing clip to the image first and then touch pixels with no further bounds
 * check. Text passes through a font object that opens its face once and remembers character
 * advances, so measuring, wrapping and drawing agree on where each character lies. The font cache
 * hands these objects out by name, size and style.
 */
#include "windows/FormPaint.h"

#include <algorithm>

#include "core/Utf16.h"

namespace {

// Render is asked for this many coverage levels and Pixel_Blend divides by the same number, so the
// two must change together.
constexpr int kPaintCoverageLevels = 64;

// Checks no bounds: x and y must already be clipped to the image. Colour 0x0000FF, pure red, is
// stored as bytes 0, 0, 255, 255.
void Pixel_Set(platform::Image& image, int x, int y, int32_t color)
{
    uint8_t* p = &image.bgra[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    p[0] = uint8_t(color >> 16);
    p[1] = uint8_t(color >> 8);
    p[2] = uint8_t(color);
    p[3] = 255;
}

// Moves each channel towards the colour by coverage / 64: from 0 towards 255 at coverage 32 gives
// 127. Coverage 64 gives the colour itself; more would overshoot, so the caller caps it.
void Pixel_Blend(platform::Image& image, int x, int y, int32_t color, int coverage)
{
    uint8_t* p = &image.bgra[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    const int c[3] = {(color >> 16) & 255, (color >> 8) & 255, color & 255};
    for (int k = 0; k < 3; ++k)
        p[k] = uint8_t(p[k] + ((c[k] - p[k]) * coverage) / kPaintCoverageLevels);
    p[3] = 255;
}

// The result has red in the low byte, like the colours passed in, and is never negative, so a
// keyColor of -1 matches no pixel.
int32_t Pixel_Color(const uint8_t* p) { return p[2] | (p[1] << 8) | (p[0] << 16); }

}  // namespace

platform::Image Paint_NewImage(int width, int height, int32_t color)
{
    platform::Image image;
    // A negative size becomes 0 here; cast to size_t in the allocation below it would turn into a
    // huge number.
    image.width = std::max(0, width);
    image.height = std::max(0, height);
    image.bgra.assign(size_t(image.width) * size_t(image.height) * 4, 255);
    Paint_Fill(image, {0, 0, image.width, image.height}, color);
    return image;
}

void Paint_Fill(platform::Image& image, const RFormRect& r, int32_t color)
{
    // A rectangle wholly outside the image leaves an end at or before its start, and the loops do
    // nothing.
    const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    const int x1 = std::min(image.width, r.x + r.w), y1 = std::min(image.height, r.y + r.h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            Pixel_Set(image, x, y, color);
}

void Paint_Stretch(platform::Image& image, const RFormRect& r, const platform::Image& picture, bool skipTransparent,
                   int32_t keyColor)
{
    // The divisions by r.w and r.h below need both to be non-zero.
    if (picture.width <= 0 || picture.height <= 0 || r.w <= 0 || r.h <= 0)
        return;
    const int x0 = std::max(0, r.x), y0 = std::max(0, r.y);
    const int x1 = std::min(image.width, r.x + r.w), y1 = std::min(image.height, r.y + r.h);
    for (int y = y0; y < y1; ++y) {
        // Counted from r.y, not from the clipped y0, so a rectangle hanging over an edge still
        // shows the matching part of the picture. A picture 10 high in a rectangle 20 high takes
        // row 19 * 10 / 20 = 9, its last, for the bottom line.
        const int sy = int(int64_t(y - r.y) * picture.height / r.h);
        for (int x = x0; x < x1; ++x) {
            const int sx = int(int64_t(x - r.x) * picture.width / r.w);
            const uint8_t* s = &picture.bgra[(size_t(sy) * size_t(picture.width) + size_t(sx)) * 4];
            if ((skipTransparent && s[3] == 0) || (keyColor >= 0 && Pixel_Color(s) == keyColor))
                continue;
            // Nothing is mixed: a pixel that was not skipped is copied whole, even when partly
            // transparent, and the target stays opaque.
            uint8_t* d = &image.bgra[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = 255;
        }
    }
}

void Paint_Draw(platform::Image& image, int x, int y, const platform::Image& picture, bool skipTransparent,
                int32_t keyColor)
{
    Paint_Stretch(image, {x, y, picture.width, picture.height}, picture, skipTransparent, keyColor);
}

std::u32string Paint_Utf32(const std::string& utf8)
{
    std::u32string out;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        // The loop moves on by the decoder's return value, so it depends on that being above zero.
        i += Utf8_DecodeChar(utf8, i, cp);
        out += cp;
    }
    return out;
}

std::string Paint_Utf8(const std::u32string& text)
{
    std::u16string units;
    for (char32_t cp : text) {
        if (cp >= 0x10000) {
            // Splits a code point above 16 bits into a surrogate pair: U+1F600 leaves 0xF600,
            // which gives 0xD83D and 0xDE00.
            cp -= 0x10000;
            units += char16_t(0xD800 + (cp >> 10));
            units += char16_t(0xDC00 + (cp & 0x3FF));
        } else
            units += char16_t(cp);
    }
    return Utf16_ToUtf8(units);
}

TPaintFont::TPaintFont(const RFormFont& font) : m_font(font)
{
    platform::FontRequest request;
    request.face = font.name.empty() ? "Arial" : font.name;
    request.size = std::clamp(font.size, 1, 400);
    request.bold = font.bold;
    request.italic = font.italic;
    request.charset = font.charset;
    m_face = platform::Font_Rasterizer().Open(request);
    if (m_face) {
        const platform::FontMetrics metrics = m_face->Metrics();
        m_ascent = metrics.ascent;
        m_lineHeight = std::max(1, metrics.height);
    } else {
        // Without a face the layout still gets plausible numbers: size 12 gives a line height of
        // 16 and an ascent of 12. Draw then paints no glyphs but still moves the pen.
        m_lineHeight = std::max(1, request.size * 4 / 3);
        m_ascent = m_lineHeight * 4 / 5;
    }
}

int TPaintFont::Advance(char32_t ch)
{
    auto it = m_advances.find(ch);
    if (it != m_advances.end())
        return it->second;
    // Half the line height stands in when there is no face or the face lacks the glyph.
    int advance = m_lineHeight / 2;
    platform::GlyphMetrics glyph;
    if (m_face && m_face->Glyph(ch, glyph))
        advance = glyph.cellIncX;
    // A tab is as wide as four spaces, whatever the face says. The inner call asks for a space, so
    // it goes no deeper.
    if (ch == '\t')
        advance = 4 * Advance(' ');
    m_advances[ch] = advance;
    return advance;
}

int TPaintFont::Width(const std::u32string& text)
{
    int width = 0;
    for (char32_t ch : text)
        width += Advance(ch);
    return width;
}

int TPaintFont::Draw(platform::Image& image, int x, int y, const std::u32string& text, int32_t color,
                     const RFormRect& clip)
{
    const int cx0 = std::max(0, clip.x), cy0 = std::max(0, clip.y);
    const int cx1 = std::min(image.width, clip.x + clip.w), cy1 = std::min(image.height, clip.y + clip.h);
    const int start = x;
    int pen = x;
    for (char32_t ch : text) {
        const int advance = Advance(ch);
        platform::GlyphBitmap glyph;
        // Skips rendering for characters clear of the clip. The extra line height on the left side
        // keeps glyphs that reach past their advance. The pen moves for skipped characters too, so
        // the returned pen does not depend on the clip.
        if (m_face && ch != '\t' && pen < cx1 && pen + advance + m_lineHeight > cx0 &&
            m_face->Render(ch, kPaintCoverageLevels, glyph) && glyph.metrics.hasBitmap) {
            // The baseline lies m_ascent below y, and originY is counted upwards from it.
            const int left = pen + glyph.metrics.originX, top = y + m_ascent - glyph.metrics.originY;
            for (int j = 0; j < glyph.metrics.blackBoxY; ++j)
                for (int i = 0; i < glyph.metrics.blackBoxX; ++i) {
                    const int px = left + i, py = top + j;
                    if (px < cx0 || px >= cx1 || py < cy0 || py >= cy1)
                        continue;
                    const int c = glyph.coverage[size_t(j) * size_t(glyph.pitch) + size_t(i)];
                    if (c > 0)
                        Pixel_Blend(image, px, py, color, std::min(c, kPaintCoverageLevels));
                }
        }
        pen += advance;
    }
    // The lines span the pen's whole way, spaces included.
    const int thickness = std::max(1, m_lineHeight / 14);
    auto line = [&](int ly) {
        for (int t = 0; t < thickness; ++t)
            for (int px = std::max(start, cx0); px < std::min(pen, cx1); ++px)
                if (ly + t >= cy0 && ly + t < cy1)
                    Pixel_Set(image, px, ly + t, color);
    };
    if (m_font.underline)
        line(y + m_ascent + 1);
    if (m_font.strikeout)
        line(y + m_ascent - m_ascent / 3);
    return pen;
}

TPaintFont& TPaintFontCache::Get(const RFormFont& font)
{
    // The colour is left out of the key because Draw takes it as an argument, so fonts differing
    // only in colour share one entry. The separators keep the name and the numbers from running
    // together.
    const std::string key = font.name + '\x1f' + std::to_string(font.size) + (font.bold ? "b" : "") +
                            (font.italic ? "i" : "") + (font.underline ? "u" : "") + (font.strikeout ? "s" : "") +
                            '\x1f' + std::to_string(font.charset);
    auto& slot = m_fonts[key];
    if (!slot)
        slot = std::make_unique<TPaintFont>(font);
    return *slot;
}

// Builds the lines greedily. With every advance 10 and a width of 50, "ab cdef" fills up to "ab
// cd"; the "e" would make 60, so "ab" is pushed and "cd" goes on to become "cdef".
std::vector<std::u32string> Paint_WrapText(TPaintFont& font, const std::u32string& text, int width)
{
    std::vector<std::u32string> lines;
    std::u32string line;
    int lineWidth = 0;
    size_t lastSpace = std::u32string::npos;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t ch = text[i];
        if (ch == '\r' || ch == '\n') {
            lines.push_back(line);
            line.clear();
            lineWidth = 0;
            lastSpace = std::u32string::npos;
            if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            continue;
        }
        const int advance = font.Advance(ch);
        // A space never forces a break, so spaces at a line's end may hang over the width. An
        // empty line takes its first character however wide it is, which keeps the loop producing
        // text.
        if (!line.empty() && lineWidth + advance > width && ch != ' ') {
            if (lastSpace != std::u32string::npos) {
                lines.push_back(line.substr(0, lastSpace));
                line = line.substr(lastSpace + 1);
            } else {
                lines.push_back(line);
                line.clear();
            }
            lineWidth = font.Width(line);
            // What was carried over came after the last space, so it holds no space to break at.
            lastSpace = std::u32string::npos;
        }
        if (ch == ' ')
            lastSpace = line.size();
        line += ch;
        lineWidth += advance;
    }
    // Pushed even when empty: an empty text gives one empty line, and a text ending in a line
    // break gives an empty last one.
    lines.push_back(line);
    return lines;
}
