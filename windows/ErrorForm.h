#pragma once
// The "Error Messages" window as the program draws it: a fixed client area of 499 by 361
// pixels, the messages in a read-only text in a face of fixed width at 12 pixels (so the
// caret under an error points at its character), and the buttons along the bottom. Long
// lines and long lists scroll inside the text; they never widen the window.
#include <memory>
#include <string>
#include <vector>

#include "platform/SystemFonts.h"
#include "platform/Image.h"
#include "windows/ErrorWindow.h"

class TErrorForm {
public:
    static constexpr int kClientWidth = 499;
    static constexpr int kClientHeight = 361;
    static constexpr int kFontPixels = 12;
    static constexpr const char* kFontFace = "Courier New";

    TErrorForm();

    // The text shown, a line each, scrolled to its end; the Ignore button shown or not.
    void SetMemo(const std::vector<std::string>& lines, bool allowIgnore);
    // Scrolls by whole lines and columns, kept inside the text.
    void Scroll(int lines, int columns);
    int TopLine() const { return m_topLine; }
    int LeftColumn() const { return m_leftColumn; }
    // Lines and columns the text area shows at once.
    int VisibleLines() const;
    int VisibleColumns() const;

    // The button under a client point, in the order shown; false when there is none.
    bool ButtonAt(int x, int y, EErrorButton& button) const;
    const std::vector<EErrorButton>& Buttons() const { return m_buttons; }

    // The client area as it is drawn now.
    platform::Image Compose() const;
    // The width of one character of the text (every character has it).
    int CharWidth() const { return m_charWidth; }
    int LineHeight() const { return m_lineHeight; }

private:
    struct RRect {
        int x, y, w, h;
    };
    RRect TextArea() const;
    RRect ButtonRect(size_t index) const;
    void DrawText(platform::Image& image, int x, int y, const std::u32string& text, int clipLeft, int clipRight) const;

    std::unique_ptr<platform::FontFace> m_face;
    int m_charWidth = 7;
    int m_lineHeight = 14;
    int m_ascent = 11;
    std::vector<std::u32string> m_lines;
    std::vector<EErrorButton> m_buttons;
    int m_topLine = 0;
    int m_leftColumn = 0;
    size_t m_widestLine = 0;
};
