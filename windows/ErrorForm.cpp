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
constexpr int kCoverageLevels = 64;

struct RColour {
    uint8_t r, g, b;
};
constexpr RColour kFace{212, 208, 200};
constexpr RColour kPaper{255, 255, 255};
constexpr RColour kShadow{128, 128, 128};

const char* ButtonLabel(EErrorButton button)
{
    switch (button) {
    case EErrorButton::Abort: return "Abort";
    case EErrorButton::Ignore: return "Ignore";
    case EErrorButton::Copy: return "Copy";
    case EErrorButton::Clear: return "Clear";
    }
    return "";
}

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
    Fill(image, x, y, w, 1, topLeft);
    Fill(image, x, y, 1, h, topLeft);
    Fill(image, x, y + h - 1, w, 1, bottomRight);
    Fill(image, x + w - 1, y, 1, h, bottomRight);
}

}  // namespace

TErrorForm::TErrorForm()
{
    platform::FontRequest request;
    request.face = kFontFace;
    request.size = kFontPoints;
    m_face = platform::Font_Rasterizer().Open(request);
    if (m_face) {
        const platform::FontMetrics metrics = m_face->Metrics();
        platform::GlyphMetrics glyph;
        if (m_face->Glyph(U'M', glyph) && glyph.cellIncX > 0)
            m_charWidth = glyph.cellIncX;
        m_lineHeight = std::max(1, metrics.height);
        m_ascent = metrics.ascent;
    }
    m_buttons = {EErrorButton::Abort, EErrorButton::Copy, EErrorButton::Clear};
}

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
}

void TErrorForm::Scroll(int lines, int columns)
{
    const int lastTop = std::max(0, static_cast<int>(m_lines.size()) - VisibleLines());
    const int lastLeft = std::max(0, static_cast<int>(m_widestLine) - VisibleColumns());
    m_topLine = std::clamp(m_topLine + lines, 0, lastTop);
    m_leftColumn = std::clamp(m_leftColumn + columns, 0, lastLeft);
}

TErrorForm::RRect TErrorForm::TextArea() const
{
    return {kMargin, kMargin, kClientWidth - 2 * kMargin, kClientHeight - 3 * kMargin - kButtonHeight};
}

int TErrorForm::VisibleLines() const { return std::max(1, (TextArea().h - 2 * kTextPadding) / m_lineHeight); }
int TErrorForm::VisibleColumns() const { return std::max(1, (TextArea().w - 2 * kTextPadding) / m_charWidth); }

TErrorForm::RRect TErrorForm::ButtonRect(size_t index) const
{
    // The buttons stand together, centred under the text.
    const int count = static_cast<int>(m_buttons.size());
    const int total = count * kButtonWidth + (count - 1) * kButtonGap;
    const int left = (kClientWidth - total) / 2;
    return {left + static_cast<int>(index) * (kButtonWidth + kButtonGap), kClientHeight - kMargin - kButtonHeight,
            kButtonWidth, kButtonHeight};
}

bool TErrorForm::ButtonAt(int x, int y, EErrorButton& button) const
{
    for (size_t k = 0; k < m_buttons.size(); ++k) {
        const RRect r = ButtonRect(k);
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) {
            button = m_buttons[k];
            return true;
        }
    }
    return false;
}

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
        if (pen + m_charWidth > clipLeft && m_face->Render(ch, kCoverageLevels, glyph) && glyph.metrics.hasBitmap) {
            const int left = pen + glyph.metrics.originX, top = y + m_ascent - glyph.metrics.originY;
            for (int j = 0; j < glyph.metrics.blackBoxY; ++j)
                for (int i = 0; i < glyph.metrics.blackBoxX; ++i) {
                    const int px = left + i, py = top + j;
                    if (px < clipLeft || px >= clipRight || py < 0 || py >= image.height)
                        continue;
                    const int c = glyph.coverage[size_t(j) * size_t(glyph.pitch) + size_t(i)];
                    uint8_t* p = &image.bgra[(size_t(py) * size_t(image.width) + size_t(px)) * 4];
                    for (int k = 0; k < 3; ++k)
                        p[k] = static_cast<uint8_t>(p[k] - (p[k] * c) / kCoverageLevels);
                }
        }
        pen += m_charWidth;
    }
}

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
    const int clipLeft = area.x + kTextPadding, clipRight = area.x + area.w - kTextPadding;
    const int rows = VisibleLines();
    for (int row = 0; row < rows; ++row) {
        const size_t line = static_cast<size_t>(m_topLine + row);
        if (line >= m_lines.size())
            break;
        const std::u32string& text = m_lines[line];
        if (static_cast<size_t>(m_leftColumn) < text.size())
            DrawText(image, clipLeft, area.y + kTextPadding + row * m_lineHeight, text.substr(size_t(m_leftColumn)),
                     clipLeft, clipRight);
    }

    for (size_t k = 0; k < m_buttons.size(); ++k) {
        const RRect r = ButtonRect(k);
        Frame(image, r.x, r.y, r.w, r.h, kPaper, kShadow);  // raised
        const std::u32string label = Utf32(ButtonLabel(m_buttons[k]));
        const int width = static_cast<int>(label.size()) * m_charWidth;
        DrawText(image, r.x + (r.w - width) / 2, r.y + (r.h - m_lineHeight) / 2, label, r.x, r.x + r.w);
    }
    return image;
}
