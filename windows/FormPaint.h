#pragma once
// Painting of the windows the runner draws itself: filled rectangles, pictures stretched
// into a rectangle, and text in an installed face with its colour, underline and strike
// line, measured and wrapped the way the windows lay it out.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/SystemFonts.h"
#include "platform/Image.h"

// A font as the windows hold it; the colour has red in the low byte.
struct RFormFont {
    std::string name = "Arial";
    int size = 12;  // points
    int32_t color = 0;
    bool bold = false, italic = false, underline = false, strikeout = false;
    int charset = 1;
};

struct RFormRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// An opaque picture of the size, filled with the colour (red in the low byte).
platform::Image Paint_NewImage(int width, int height, int32_t color);
void Paint_Fill(platform::Image& image, const RFormRect& r, int32_t color);
// The picture stretched (nearest pixel) over the rectangle; pixels with alpha 0 are
// skipped when `skipTransparent`, and with `keyColor` >= 0 pixels of that colour too.
void Paint_Stretch(platform::Image& image, const RFormRect& r, const platform::Image& picture,
                   bool skipTransparent = false, int32_t keyColor = -1);
// The picture at its own size with its top-left corner at x, y.
void Paint_Draw(platform::Image& image, int x, int y, const platform::Image& picture, bool skipTransparent = false,
                int32_t keyColor = -1);

std::u32string Paint_Utf32(const std::string& utf8);
std::string Paint_Utf8(const std::u32string& text);

// One face at one size and style, opened once and kept.
class TPaintFont {
public:
    explicit TPaintFont(const RFormFont& font);
    const RFormFont& Font() const { return m_font; }
    int Ascent() const { return m_ascent; }
    int LineHeight() const { return m_lineHeight; }
    int Advance(char32_t ch);
    int Width(const std::u32string& text);
    // Draws one line with its pen starting at x and the top of its line at y, clipped
    // to `clip`; returns the pen after it.
    int Draw(platform::Image& image, int x, int y, const std::u32string& text, int32_t color, const RFormRect& clip);

private:
    RFormFont m_font;
    std::unique_ptr<platform::FontFace> m_face;
    int m_ascent = 10;
    int m_lineHeight = 13;
    std::map<char32_t, int> m_advances;
};

// Fonts opened on first use, kept for the run of a window.
class TPaintFontCache {
public:
    TPaintFont& Get(const RFormFont& font);

private:
    std::map<std::string, std::unique_ptr<TPaintFont>> m_fonts;
};

// The text broken into lines no wider than `width` (at least one character a line):
// at carriage returns and line feeds, else after the last space that fits.
std::vector<std::u32string> Paint_WrapText(TPaintFont& font, const std::u32string& text, int width);
