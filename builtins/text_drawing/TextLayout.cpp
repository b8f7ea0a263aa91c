/*
 * Splits text into lines, measures it and draws it with the current font and alignment. Measuring
 * and drawing both go through Text_SplitLines, which also selects the font, so they agree on where
 * lines break; the font must be selected before any width or height is taken. Plain and coloured
 * drawing share one routine, as do their transformed forms, with a null colour array meaning the
 * current draw colour and alpha. The settings live in g_builtins and persist between calls until
 * Text_Reset.
 */
#include "builtins/text_drawing/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>

#include "core/Numeric.h"
#include "builtins/BuiltinsState.h"
#include "core/Text.h"
#include "graphics/Draw.h"
#include "graphics/Font.h"

namespace {

// These references are other names for fields of g_builtins, so an assignment here changes the
// shared state. Text_DefaultFont owns its font, while Text_Font only points at the default font or
// at a font resource.
std::unique_ptr<CFont>& Text_DefaultFont = g_builtins.textDefaultFont;
int& Text_FontIndex = g_builtins.textFontIndex;
CFont*& Text_Font = g_builtins.textFont;
int& Text_HAlign = g_builtins.textHAlign;
int& Text_VAlign = g_builtins.textVAlign;

// Drawing positions keep whole pixels, and a value a hair below a whole number counts
// as that number.
double SnapTextPosition(double v) { return double(v >= 0 ? Real_Floor(v + 0.001) : Real_Floor(v - 0.001)); }

// A default font made before the device was there gets its texture once it can.
void EnsureTexture()
{
    // A negative s_tex means no texture yet. Only the default font is handled here; font resources
    // are left alone.
    if (Text_Font && Text_Font == Text_DefaultFont.get() && Text_Font->s_tex < 0)
        Text_Font->InitTexture();
}

int LineWidth(const std::string& line) { return Text_Font ? Text_Font->TextWidth(line) : 0; }

int HeightOfM() { return Text_Font ? Text_Font->TextHeight("M") : 0; }

// A word runs up to and including the first space or hyphen.
size_t WordEnd(const std::string& piece, size_t from)
{
    // The separator stays with the word before it, so "well-known text" splits into "well-",
    // "known " and "text", and joining the words gives back the piece exactly.
    const size_t stop = piece.find_first_of(" -", from);
    return stop == std::string::npos ? piece.size() : stop + 1;
}

// Fills lines greedily, word by word. Each line takes its first word without a width test, so a
// word wider than the limit stands alone uncut and the loop still advances. With a width of 50 and
// words of 30, 15 and 20, the first line holds 30 + 15 = 45 and the third word starts the next.
void WrapPiece(const std::string& piece, int width, std::vector<std::string>& list)
{
    size_t pos = 0;
    while (pos < piece.size()) {
        size_t end = WordEnd(piece, pos);
        std::string line = piece.substr(pos, end - pos);
        pos = end;
        int lineWidth = LineWidth(line);
        while (lineWidth < width && pos < piece.size()) {
            end = WordEnd(piece, pos);
            const std::string word = piece.substr(pos, end - pos);
            const int wordWidth = LineWidth(word);
            if (lineWidth + wordWidth > width)
                break;
            line += word;
            // The whole line is measured again rather than adding wordWidth, so the next test
            // starts from the font's own width for the joined text.
            lineWidth = LineWidth(line);
            pos = end;
        }
        list.push_back(line);
    }
}

// What every drawing starts with: the position snapped, the font selected, the lines
// split and a negative separation replaced by the height of "M".
std::vector<std::string> Prepare(const std::string& text, int width, double& x, double& y, int& sep)
{
    x = SnapTextPosition(x);
    y = SnapTextPosition(y);
    std::vector<std::string> lines;
    // Must precede EnsureTexture and HeightOfM, since the split is what selects the font that both
    // of them use.
    Text_SplitLines(text, width, lines);
    EnsureTexture();
    if (sep < 0)
        sep = HeightOfM();
    return lines;
}

int HOffset(int lineWidth)
{
    // The halving is done in integers, so an odd width still moves the line by whole pixels: 15
    // gives -7.
    return Text_HAlign == 1 ? -(lineWidth / 2) : Text_HAlign == 2 ? -lineWidth : 0;
}

void DrawLines(const std::string& text, int sep, int width, double x, double y, const int* colors, double alpha)
{
    const std::vector<std::string> lines = Prepare(text, width, x, y, sep);
    const int64_t n = int64_t(lines.size());
    // The division is integral as well, which keeps y on whole pixels: three lines at a separation
    // of 15 move up by 45 / 2 = 22.
    if (Text_VAlign == 1)
        y -= double(n * sep / 2);
    else if (Text_VAlign == 2)
        y -= double(n * sep);
    for (const std::string& line : lines) {
        const double lx = x + HOffset(LineWidth(line));
        if (colors)
            Text_Font->Draw_String_Color(lx, y, line, colors[0], colors[1], colors[2], colors[3], alpha);
        else
            Text_Font->Draw_String(lx, y, line, Draw_GetColor(), Draw_GetAlpha());
        y += sep;
    }
}

void DrawLinesTransformed(const std::string& text, int sep, int width, double x, double y, double xscale, double yscale,
                          double angle, const int* colors, double alpha)
{
    const std::vector<std::string> lines = Prepare(text, width, x, y, sep);
    const double rad = angle * std::numbers::pi / 180.0, s = std::sin(rad), c = std::cos(rad);
    // The step from one line to the next, turned with the text. At angle 90 with yscale 1 and sep
    // 20, dx is 20 and dy about 0, so later lines go to the right of the first.
    const double dx = s * yscale * sep, dy = c * yscale * sep;
    const double n = double(lines.size());
    if (Text_VAlign == 1) {
        y -= double(Real_Round(n * dy / 2));
        x -= double(Real_Round(n * dx / 2));
    } else if (Text_VAlign == 2) {
        y -= double(Real_Round(n * dy));
        x -= double(Real_Round(n * dx));
    }
    for (const std::string& line : lines) {
        const double w = xscale * LineWidth(line);
        const double o = Text_HAlign == 1 ? -double(Real_Round(w / 2)) : Text_HAlign == 2 ? -double(Real_Round(w)) : 0.0;
        if (colors)
            Text_Font->Draw_String_Transformed_Color(x + c * o, y - s * o, line, xscale, yscale, angle, colors[0],
                                                     colors[1], colors[2], colors[3], alpha);
        else
            Text_Font->Draw_String_Transformed(x + c * o, y - s * o, line, xscale, yscale, angle, Draw_GetColor(),
                                               Draw_GetAlpha());
        x += dx;
        y += dy;
    }
}

}  // namespace

void Text_CreateDefaultFont()
{
    // Makes repeated calls cheap and keeps pointers to an existing default font valid.
    if (Text_DefaultFont)
        return;
    Text_DefaultFont = std::make_unique<CFont>();
    Text_DefaultFont->CreateFont("Arial", 12, false, false, 32, 127);
    Text_DefaultFont->InitTexture();
}

void Text_SelectFont()
{
    // Resolved again at each use, so a font resource deleted since Text_SetFont gives way to the
    // default font instead of leaving a stale pointer.
    if (Font_Exists(Text_FontIndex)) {
        Text_Font = Font_Get(Text_FontIndex);
        return;
    }
    Text_CreateDefaultFont();
    Text_Font = Text_DefaultFont.get();
}

CFont* Text_CurrentFont()
{
    Text_SelectFont();
    return Text_Font;
}

void Text_SetFont(int index)
{
    // Only the index changes here; Text_Font follows at the next Text_SelectFont. An unknown index
    // is stored as -1.
    if (Font_Exists(index)) {
        Text_FontIndex = index;
        return;
    }
    Text_CreateDefaultFont();
    Text_FontIndex = -1;
}

int Text_GetFont() { return Text_FontIndex; }
void Text_SetHAlign(int value) { Text_HAlign = value == 1 || value == 2 ? value : 0; }
void Text_SetVAlign(int value) { Text_VAlign = value == 1 || value == 2 ? value : 0; }
int Text_GetHAlign() { return Text_HAlign; }
int Text_GetVAlign() { return Text_VAlign; }

void Text_SplitLines(const std::string& text, int width, std::vector<std::string>& list)
{
    list.clear();
    Text_SelectFont();
    std::string t = Text_ExpandLineBreaks(text);
    std::string norm;
    norm.reserve(t.size());
    for (size_t i = 0; i < t.size(); ++i) {
        // Reduces every kind of break to a single '\r': "a\r\nb\nc" becomes "a\rb\rc". The '\n' of
        // a "\r\n" pair is dropped because its '\r' was already copied.
        if (t[i] != '\n')
            norm.push_back(t[i]);
        else if (i == 0 || t[i - 1] != '\r')
            norm.push_back('\r');
    }
    size_t start = 0;
    // A break at the very end adds no empty line, so "a\r" gives one line, while "a\r\rb" gives
    // three with an empty one between. Empty text gives none.
    while (start < norm.size()) {
        size_t cr = norm.find('\r', start);
        const std::string piece = norm.substr(start, cr == std::string::npos ? std::string::npos : cr - start);
        // Empty pieces bypass WrapPiece, which would add nothing for them and so lose blank lines.
        if (width < 0 || piece.empty())
            list.push_back(piece);
        else
            WrapPiece(piece, width, list);
        if (cr == std::string::npos)
            break;
        start = cr + 1;
    }
}

int Text_Width(const std::string& text, int width)
{
    std::vector<std::string> lines;
    Text_SplitLines(text, width, lines);
    // Starts at 1, so the width is at least 1 even for empty text.
    int w = 1;
    for (const std::string& line : lines)
        w = std::max(w, LineWidth(line));
    return w;
}

int Text_Height(const std::string& text, int sep, int width)
{
    std::vector<std::string> lines;
    Text_SplitLines(text, width, lines);
    if (lines.empty())
        return 1;
    const int m = HeightOfM();
    if (sep < 0)
        sep = m;
    // The last line counts with its full height and the others with the separation: three lines
    // with m 16 and sep 20 give 16 + 40 = 56.
    return m + sep * int(lines.size() - 1);
}

void Text_Draw(const std::string& text, int sep, int width, double x, double y)
{
    // The alpha of 1 is not used, since without colours the current draw alpha applies.
    DrawLines(text, sep, width, x, y, nullptr, 1);
}

void Text_DrawTransformed(const std::string& text, int sep, int width, double x, double y, double xscale, double yscale,
                          double angle)
{
    DrawLinesTransformed(text, sep, width, x, y, xscale, yscale, angle, nullptr, 1);
}

void Text_DrawColor(const std::string& text, int sep, int width, double x, double y, int c1, int c2, int c3, int c4,
                    double alpha)
{
    const int colors[4] = {c1, c2, c3, c4};
    DrawLines(text, sep, width, x, y, colors, alpha);
}

void Text_DrawTransformedColor(const std::string& text, int sep, int width, double x, double y, double xscale,
                               double yscale, double angle, int c1, int c2, int c3, int c4, double alpha)
{
    const int colors[4] = {c1, c2, c3, c4};
    DrawLinesTransformed(text, sep, width, x, y, xscale, yscale, angle, colors, alpha);
}

void Text_Reset()
{
    Text_DefaultFont.reset();
    // Cleared along with the default font, which it may have pointed to; the next Text_SelectFont
    // sets it again.
    Text_Font = nullptr;
    Text_FontIndex = -1;
    Text_HAlign = 0;
    Text_VAlign = 0;
}
