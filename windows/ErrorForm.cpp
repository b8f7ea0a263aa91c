/*
 * Keeps the state of the error message window and draws it into an image, without touching a real
 * window. SetMemo loads the text and chooses the buttons; cursor moves, scrolling and pointer
 * calls then change the state, and Compose paints whatever it is at that moment. Positions come
 * from one set of layout functions used by both drawing and hit testing, so the two agree. Text is
 * laid out in cells of equal width, which turns columns into pixels by multiplication. Code that
 * changes the lines or the scroll position must call SyncBar, or the bars show the old state.
 */
#include "windows/ErrorForm.h"

#include <algorithm>

#include "core/Utf16.h"

namespace {

constexpr int kMargin = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
constexpr int kTextPadding = 3;
// 12 pixels at the 96 pixels per inch the font sizes are given in.
constexpr int kFontPoints = TErrorForm::kFontPixels * 72 / 96;
// Both the scale asked of the rasterizer and the divisor when DrawText blends, so the two must
// stay equal.
constexpr int kCoverageLevels = 64;

struct RColour {
    uint8_t r, g, b;
};
constexpr RColour kFace{212, 208, 200};
constexpr RColour kPaper{255, 255, 255};
constexpr RColour kShadow{128, 128, 128};
constexpr RColour kInk{0, 0, 0};
constexpr RColour kHintPaper{255, 255, 225};  // the system's tool-tip colour
constexpr int kHintPadding = 3;

// Turns a line into one element per cell, so that sizes can be used as columns. A tab becomes four
// blanks wherever it stands, not a move to a tab stop, and line ends are dropped. The loop
// advances by the byte count the decoder returns.
std::u32string Utf32(const std::string& text)
{
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        i += Utf8_DecodeChar(text, i, cp);
        if (cp == '\t')
            out += U"    ";
        else if (cp != '\r' && cp != '\n')
            out += cp;
    }
    return out;
}

void Fill(platform::Image& image, int x, int y, int w, int h, RColour c)
{
    // The rectangle is cut to the image first, so one partly or wholly outside is harmless and an
    // empty one draws nothing.
    const int x0 = std::max(0, x), y0 = std::max(0, y);
    const int x1 = std::min(image.width, x + w), y1 = std::min(image.height, y + h);
    for (int j = y0; j < y1; ++j)
        for (int i = x0; i < x1; ++i) {
            uint8_t* p = &image.bgra[(size_t(j) * size_t(image.width) + size_t(i)) * 4];
            p[0] = c.b;
            p[1] = c.g;
            p[2] = c.r;
            p[3] = 255;
        }
}

void Frame(platform::Image& image, int x, int y, int w, int h, RColour topLeft, RColour bottomRight)
{
    // The right and bottom edges are drawn last and so own the top right and bottom left corners.
    Fill(image, x, y, w, 1, topLeft);
    Fill(image, x, y, 1, h, topLeft);
    Fill(image, x, y + h - 1, w, 1, bottomRight);
    Fill(image, x + w - 1, y, 1, h, bottomRight);
}

// The caption without its "&", and the place of the letter after it (npos for none).
std::u32string ErrorCaption_Text(const std::u32string& caption, size_t& underlined)
{
    underlined = std::u32string::npos;
    std::u32string text;
    for (size_t i = 0; i < caption.size(); ++i) {
        // "C&lear" gives "Clear" with place 1. A doubled "&" gives one plain "&" and no underline,
        // and an "&" at the very end is kept as text. The place counts letters already written, so
        // it fits the returned text and not the caption.
        if (caption[i] == U'&' && i + 1 < caption.size()) {
            ++i;
            if (caption[i] != U'&')
                underlined = text.size();
        }
        text += caption[i];
    }
    return text;
}

// Folds the basic Latin letters alone; others must match exactly.
char32_t Letter_Upper(char32_t c) { return c >= U'a' && c <= U'z' ? c - 32 : c; }

}  // namespace

const char* ErrorForm_ButtonCaption(EErrorButton button)
{
    switch (button) {
    case EErrorButton::Abort: return "&Abort";
    case EErrorButton::Ignore: return "&Ignore";
    case EErrorButton::Copy: return "&Copy";
    case EErrorButton::Clear: return "C&lear";
    }
    return "";
}

const char* ErrorForm_ButtonHint(EErrorButton button)
{
    switch (button) {
    case EErrorButton::Abort: return "Abort the execution of the game";
    case EErrorButton::Ignore: return "Ignore the error and continue the game";
    case EErrorButton::Copy: return "Copy the error messages to the clipboard";
    case EErrorButton::Clear: return "Clear the list of error messages";
    }
    return "";
}

// If the font cannot be opened, the default cell sizes from the class stay in force: layout,
// cursor and buttons work as before, but no text is drawn.
TErrorForm::TErrorForm()
{
    platform::FontRequest request;
    request.face = kFontFace;
    request.size = kFontPoints;
    m_face = platform::Font_Rasterizer().Open(request);
    if (m_face) {
        const platform::FontMetrics metrics = m_face->Metrics();
        platform::GlyphMetrics glyph;
        // One glyph is enough to measure, as the face has a fixed width. A zero width is refused
        // here and the height is kept at 1 or more, because both divide the text area later.
        if (m_face->Glyph(U'M', glyph) && glyph.cellIncX > 0)
            m_charWidth = glyph.cellIncX;
        m_lineHeight = std::max(1, metrics.height);
        m_ascent = metrics.ascent;
    }
    m_buttons = {EErrorButton::Abort, EErrorButton::Copy, EErrorButton::Clear};
    SyncBar();
}

// The widest line must be known before the top line is worked out: it decides whether the bottom
// bar takes room, and with that how many lines fit.
void TErrorForm::SetMemo(const std::vector<std::string>& lines, bool allowIgnore)
{
    m_lines.clear();
    m_widestLine = 0;
    for (const std::string& line : lines) {
        m_lines.push_back(Utf32(line));
        m_widestLine = std::max(m_widestLine, m_lines.back().size());
    }
    m_buttons = {EErrorButton::Abort};
    if (allowIgnore)
        m_buttons.push_back(EErrorButton::Ignore);
    m_buttons.insert(m_buttons.end(), {EErrorButton::Copy, EErrorButton::Clear});
    m_leftColumn = 0;
    m_topLine = std::max(0, static_cast<int>(m_lines.size()) - VisibleLines());
    m_cursorLine = std::max(0, static_cast<int>(m_lines.size()) - 1);
    m_cursorColumn = m_cursorWanted = 0;
    m_hintShown = false;
    SyncBar();
}

int TErrorForm::LineLength(int line) const
{
    return line >= 0 && static_cast<size_t>(line) < m_lines.size() ? static_cast<int>(m_lines[size_t(line)].size()) : 0;
}

// Moves the cursor inside the text, then scrolls to show it. Sideways moves and jumps set the
// wanted column, while moves across lines read it: from column 20, Down onto a line of 5
// characters gives column 5, and Down again onto one of 30 gives 20.
void TErrorForm::MoveCursor(ECursorMove move)
{
    const int last = std::max(0, static_cast<int>(m_lines.size()) - 1);
    int& line = m_cursorLine;
    int& column = m_cursorColumn;
    bool across = false;  // Up and Down keep the wanted column
    switch (move) {
    case ECursorMove::Left:
        if (column > 0)
            --column;
        else if (line > 0)
            column = LineLength(--line);
        break;
    case ECursorMove::Right:
        if (column < LineLength(line))
            ++column;
        else if (line < last)
            ++line, column = 0;
        break;
    case ECursorMove::Up: line = std::max(0, line - 1), across = true; break;
    case ECursorMove::Down: line = std::min(last, line + 1), across = true; break;
    case ECursorMove::PageUp:
    case ECursorMove::PageDown: {
        const int page = move == ECursorMove::PageUp ? -VisibleLines() : VisibleLines();
        line = std::clamp(line + page, 0, last);
        // The text scrolls by the same page as the cursor, so the cursor keeps its row in the view
        // except near the ends, where both are clamped.
        Scroll(page, 0);
        across = true;
        break;
    }
    case ECursorMove::LineStart: column = 0; break;
    case ECursorMove::LineEnd: column = LineLength(line); break;
    case ECursorMove::TextStart: line = column = 0; break;
    case ECursorMove::TextEnd: line = last, column = LineLength(last); break;
    }
    if (across)
        column = std::min(m_cursorWanted, LineLength(line));
    else
        m_cursorWanted = column;
    ScrollToCursor();
}

void TErrorForm::ScrollToCursor()
{
    const int lines = VisibleLines(), columns = VisibleColumns();
    int down = 0, right = 0;
    if (m_cursorLine < m_topLine)
        down = m_cursorLine - m_topLine;
    else if (m_cursorLine >= m_topLine + lines)
        down = m_cursorLine - (m_topLine + lines - 1);
    // The cursor after a line's last character stands at the text's right edge.
    if (m_cursorColumn < m_leftColumn)
        right = m_cursorColumn - m_leftColumn;
    else if (m_cursorColumn > m_leftColumn + columns)
        right = m_cursorColumn - (m_leftColumn + columns);
    Scroll(down, right);
}

bool TErrorForm::ShowsIgnore() const
{
    return std::find(m_buttons.begin(), m_buttons.end(), EErrorButton::Ignore) != m_buttons.end();
}

void TErrorForm::Scroll(int lines, int columns)
{
    // The last positions at which the text still fills the area; a text that fits entirely has 0
    // and cannot scroll.
    const int lastTop = std::max(0, static_cast<int>(m_lines.size()) - VisibleLines());
    const int lastLeft = std::max(0, static_cast<int>(m_widestLine) - VisibleColumns());
    m_topLine = std::clamp(m_topLine + lines, 0, lastTop);
    m_leftColumn = std::clamp(m_leftColumn + columns, 0, lastLeft);
    SyncBar();
}

bool TErrorForm::ShowsColumnBar() const { return static_cast<int>(m_widestLine) > VisibleColumns(); }

// Gives both bars their place, range and position, one pixel inside the text area's frame. The
// vertical bar is shortened by the height of the bottom bar when that one shows; otherwise the
// bottom bar gets an empty rectangle.
void TErrorForm::SyncBar()
{
    const RRect area = TextArea();
    const int below = ShowsColumnBar() ? THScrollBar::kHeight : 0;
    m_bar.Set({area.x + area.w - 1 - TVScrollBar::kWidth, area.y + 1, TVScrollBar::kWidth, area.h - 2 - below},
              static_cast<int>(m_lines.size()), VisibleLines(), m_topLine, 1);
    m_columnBar.Set({area.x + 1, area.y + area.h - 1 - below, below ? area.w - 2 - TVScrollBar::kWidth : 0, below},
                    static_cast<int>(m_widestLine), VisibleColumns(), m_leftColumn, 1);
}

bool TErrorForm::MouseDown(int x, int y)
{
    // The bottom bar is tried when the vertical one reports no change, so one press is not handled
    // by both.
    if (m_bar.MouseDown(x, y, m_topLine))
        return true;
    if (ShowsColumnBar() && m_columnBar.MouseDown(x, y, m_leftColumn)) {
        SyncBar();
        return true;
    }
    return false;
}

bool TErrorForm::MouseMove(int x, int y)
{
    if (m_bar.MouseMove(x, y, m_topLine))
        return true;
    if (m_columnBar.MouseMove(x, y, m_leftColumn)) {
        SyncBar();
        return true;
    }
    return false;
}

bool TErrorForm::ButtonForLetter(char32_t letter, EErrorButton& button) const
{
    for (EErrorButton b : m_buttons) {
        size_t at = 0;
        const std::u32string text = ErrorCaption_Text(Utf32(ErrorForm_ButtonCaption(b)), at);
        if (at != std::u32string::npos && Letter_Upper(text[at]) == Letter_Upper(letter)) {
            button = b;
            return true;
        }
    }
    return false;
}

void TErrorForm::PointerAt(int x, int y)
{
    EErrorButton before{}, now{};
    // The old position is tested before the new one replaces it. Moving within one button keeps
    // the hint; leaving it, or crossing to another, hides it.
    const bool wasOn = ButtonAt(m_pointerX, m_pointerY, before);
    const bool isOn = ButtonAt(x, y, now);
    if (!isOn || !wasOn || before != now)
        m_hintShown = false;
    m_pointerX = x;
    m_pointerY = y;
}

bool TErrorForm::ShowHint()
{
    EErrorButton button{};
    if (m_hintShown || !ButtonAt(m_pointerX, m_pointerY, button))
        return false;
    m_hintShown = true;
    return true;
}

// Sizes and places the hint for the button under the pointer. With no button there, the first
// button's hint text is measured and the place is taken from the pointer's height instead.
void TErrorForm::HintRect(int& x, int& y, int& w, int& h) const
{
    EErrorButton button{};
    size_t index = 0;
    for (; index < m_buttons.size(); ++index)
        if (ButtonAt(m_pointerX, m_pointerY, button) && m_buttons[index] == button)
            break;
    const int length = static_cast<int>(Utf32(ErrorForm_ButtonHint(button)).size());
    // The width is the text, the padding at both sides and a border pixel at each: 32 characters
    // of 7 pixels give 224 + 6 + 2 = 232.
    w = length * m_charWidth + 2 * kHintPadding + 2;
    h = m_lineHeight + 2 * kHintPadding;
    // At the pointer, just above its button (the buttons stand at the bottom, and the
    // button stays readable), inside the window.
    const int buttonTop = index < m_buttons.size() ? ButtonRect(index).y : m_pointerY;
    // Near the right edge the hint is moved left until it fits: one 232 wide starts at 499 - 232 =
    // 267 at the latest.
    x = std::clamp(m_pointerX, 0, std::max(0, kClientWidth - w));
    y = std::max(0, buttonTop - h - 2);
}

TErrorForm::RRect TErrorForm::TextArea() const
{
    // Leaves a margin at each side, with three stacked vertically: above the text, between text
    // and buttons, and below them. The result is 483 by 312 pixels at 8, 8.
    return {kMargin, kMargin, kClientWidth - 2 * kMargin, kClientHeight - 3 * kMargin - kButtonHeight};
}

int TErrorForm::VisibleLines() const
{
    const int below = ShowsColumnBar() ? THScrollBar::kHeight : 0;
    return std::max(1, (TextArea().h - 2 * kTextPadding - below) / m_lineHeight);
}
int TErrorForm::VisibleColumns() const
{
    // The vertical bar's width is taken off even when nothing needs scrolling. The column count
    // therefore does not depend on the line count, and asking whether the bottom bar shows cannot
    // go round in a circle.
    return std::max(1, (TextArea().w - 2 * kTextPadding - TVScrollBar::kWidth) / m_charWidth);
}

TErrorForm::RRect TErrorForm::ButtonRect(size_t index) const
{
    // The buttons stand together, centred under the text.
    const int count = static_cast<int>(m_buttons.size());
    // Three buttons take 3 * 75 + 2 * 8 = 241 pixels and start at 129; with Ignore, four take 324
    // and start at 87. A button's place thus depends on which ones are shown.
    const int total = count * kButtonWidth + (count - 1) * kButtonGap;
    const int left = (kClientWidth - total) / 2;
    return {left + static_cast<int>(index) * (kButtonWidth + kButtonGap), kClientHeight - kMargin - kButtonHeight,
            kButtonWidth, kButtonHeight};
}

bool TErrorForm::ButtonBounds(EErrorButton button, int& x, int& y, int& w, int& h) const
{
    for (size_t k = 0; k < m_buttons.size(); ++k)
        if (m_buttons[k] == button) {
            const RRect r = ButtonRect(k);
            x = r.x, y = r.y, w = r.w, h = r.h;
            return true;
        }
    return false;
}

bool TErrorForm::ButtonAt(int x, int y, EErrorButton& button) const
{
    for (size_t k = 0; k < m_buttons.size(); ++k) {
        // The right and bottom edges are outside, and the gaps between buttons belong to none. On
        // a miss the caller's variable keeps its value.
        const RRect r = ButtonRect(k);
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) {
            button = m_buttons[k];
            return true;
        }
    }
    return false;
}

// Draws black text, cell by cell, between two clip columns. The clip range must lie inside the
// image's width, as only rows are checked against the image.
void TErrorForm::DrawText(platform::Image& image, int x, int y, const std::u32string& text, int clipLeft,
                          int clipRight) const
{
    if (!m_face)
        return;
    int pen = x;
    for (char32_t ch : text) {
        if (pen >= clipRight)
            break;
        platform::GlyphBitmap glyph;
        // A cell wholly left of the clip is not rendered, but the pen still moves past it.
        if (pen + m_charWidth > clipLeft && m_face->Render(ch, kCoverageLevels, glyph) && glyph.metrics.hasBitmap) {
            const int left = pen + glyph.metrics.originX, top = y + m_ascent - glyph.metrics.originY;
            for (int j = 0; j < glyph.metrics.blackBoxY; ++j)
                for (int i = 0; i < glyph.metrics.blackBoxX; ++i) {
                    const int px = left + i, py = top + j;
                    if (px < clipLeft || px >= clipRight || py < 0 || py >= image.height)
                        continue;
                    const int c = glyph.coverage[size_t(j) * size_t(glyph.pitch) + size_t(i)];
                    uint8_t* p = &image.bgra[(size_t(py) * size_t(image.width) + size_t(px)) * 4];
                    // Darkens the background by the coverage: 64 of 64 turns 255 into 0, and 32
                    // turns it into 128. The alpha byte is left alone.
                    for (int k = 0; k < 3; ++k)
                        p[k] = static_cast<uint8_t>(p[k] - (p[k] * c) / kCoverageLevels);
                }
        }
        // The pen advances by the common cell width and not by the glyph's own, so characters stay
        // aligned with the cursor and underline positions worked out elsewhere.
        pen += m_charWidth;
    }
}

// Paints from back to front: face, text area, cursor, bars, buttons, and last the hint, which may
// cover the text.
platform::Image TErrorForm::Compose() const
{
    platform::Image image;
    image.width = kClientWidth;
    image.height = kClientHeight;
    image.bgra.assign(size_t(kClientWidth) * kClientHeight * 4, 255);
    Fill(image, 0, 0, kClientWidth, kClientHeight, kFace);

    const RRect area = TextArea();
    Fill(image, area.x, area.y, area.w, area.h, kPaper);
    Frame(image, area.x, area.y, area.w, area.h, kShadow, kPaper);  // sunken
    const int clipLeft = area.x + kTextPadding, clipRight = area.x + area.w - kTextPadding - TVScrollBar::kWidth;
    const int rows = VisibleLines();
    for (int row = 0; row < rows; ++row) {
        const size_t line = static_cast<size_t>(m_topLine + row);
        if (line >= m_lines.size())
            break;
        const std::u32string& text = m_lines[line];
        // A line that ends left of the first visible column is skipped, which also keeps substr
        // within its range.
        if (static_cast<size_t>(m_leftColumn) < text.size())
            DrawText(image, clipLeft, area.y + kTextPadding + row * m_lineHeight, text.substr(size_t(m_leftColumn)),
                     clipLeft, clipRight);
    }

    // The cursor: a line as high as the text's, before the character it stands at.
    if (m_cursorLine >= m_topLine && m_cursorLine < m_topLine + rows && m_cursorColumn >= m_leftColumn &&
        m_cursorColumn <= m_leftColumn + VisibleColumns()) {
        // A cursor just after the last visible column can fall on the clip edge; it is pulled back
        // one pixel to stay inside the text.
        const int x = std::min(clipLeft + (m_cursorColumn - m_leftColumn) * m_charWidth, clipRight - 1);
        Fill(image, x, area.y + kTextPadding + (m_cursorLine - m_topLine) * m_lineHeight, 1, m_lineHeight, kInk);
    }

    m_bar.Draw(image);
    if (ShowsColumnBar()) {
        m_columnBar.Draw(image);
        // The square where the two bars meet belongs to neither, so it is filled with the window's
        // colour.
        const RFormRect corner{m_bar.Rect().x, m_columnBar.Rect().y, TVScrollBar::kWidth, THScrollBar::kHeight};
        Fill(image, corner.x, corner.y, corner.w, corner.h, kFace);
    }

    for (size_t k = 0; k < m_buttons.size(); ++k) {
        const RRect r = ButtonRect(k);
        Frame(image, r.x, r.y, r.w, r.h, kPaper, kShadow);  // raised
        size_t underlined = 0;
        const std::u32string label = ErrorCaption_Text(Utf32(ErrorForm_ButtonCaption(m_buttons[k])), underlined);
        const int width = static_cast<int>(label.size()) * m_charWidth;
        // Centres the label: "Abort" in cells of 7 is 35 pixels wide and starts 20 pixels into its
        // 75-pixel button.
        const int left = r.x + (r.w - width) / 2, top = r.y + (r.h - m_lineHeight) / 2;
        DrawText(image, left, top, label, r.x, r.x + r.w);
        if (underlined != std::u32string::npos)
            Fill(image, left + static_cast<int>(underlined) * m_charWidth, top + m_ascent + 1, m_charWidth, 1, kInk);
    }

    if (m_hintShown) {
        // The result is ignored because PointerAt hides the hint once the pointer leaves its
        // button; the button is needed here for its text.
        EErrorButton button{};
        (void)ButtonAt(m_pointerX, m_pointerY, button);
        int x = 0, y = 0, w = 0, h = 0;
        HintRect(x, y, w, h);
        Fill(image, x, y, w, h, kHintPaper);
        Frame(image, x, y, w, h, kInk, kInk);
        DrawText(image, x + 1 + kHintPadding, y + kHintPadding, Utf32(ErrorForm_ButtonHint(button)), x + 1,
                 x + w - 1);
    }
    return image;
}
