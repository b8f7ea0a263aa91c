#pragma once
// The "Error Messages" window as the program draws it: a fixed client area of 499 by 361
// pixels, the messages in a read-only text in a face of fixed width at 12 pixels (so the
// caret under an error points at its character), and the buttons along the bottom. Long
// lines and long lists scroll inside the text, by the keys and by a scroll bar at the
// right and, while a line is wider than the text, one along the bottom; they never widen
// the window.
#include <memory>
#include <string>
#include <vector>

#include "platform/SystemFonts.h"
#include "platform/Image.h"
#include "windows/ScrollBar.h"

// The buttons in the order shown, for the choice the window makes.
enum class EErrorButton { Abort, Ignore, Copy, Clear };

// A button's caption, its "&" before the letter that is underlined and pressed with Alt.
const char* ErrorForm_ButtonCaption(EErrorButton button);
// The hint the button shows while the pointer rests on it.
const char* ErrorForm_ButtonHint(EErrorButton button);

// The moves of the text cursor, as the keys of a text field make them.
enum class ECursorMove {
    Left,       // a character back, at a line's start to the end of the line before
    Right,      // a character on, at a line's end to the start of the next
    Up,         // a line up, in the column it was moved to last across lines
    Down,       // a line down, likewise
    PageUp,     // a page up, the text scrolling by a page with it
    PageDown,   // a page down, likewise
    LineStart,  // Home
    LineEnd,    // End
    TextStart,  // Ctrl+Home
    TextEnd,    // Ctrl+End
};

class TErrorForm {
public:
    static constexpr int kClientWidth = 499;
    static constexpr int kClientHeight = 361;
    static constexpr int kFontPixels = 12;
    static constexpr const char* kFontFace = "Courier New";

    TErrorForm();

    // The text shown, a line each, scrolled to its end; the Ignore button shown or not.
    void SetMemo(const std::vector<std::string>& lines, bool allowIgnore);
    // Scrolls by whole lines and columns, kept inside the text; the cursor stays.
    void Scroll(int lines, int columns);
    int TopLine() const { return m_topLine; }
    int LeftColumn() const { return m_leftColumn; }
    // The text is read only, but its cursor moves as in a text field, and the text scrolls
    // as little as shows it. A new text puts it at the start of its last line.
    void MoveCursor(ECursorMove move);
    int CursorLine() const { return m_cursorLine; }
    int CursorColumn() const { return m_cursorColumn; }
    bool ShowsIgnore() const;
    // Lines and columns the text area shows at once.
    int VisibleLines() const;
    int VisibleColumns() const;

    // The button under a client point, in the order shown; false when there is none.
    bool ButtonAt(int x, int y, EErrorButton& button) const;
    // The rectangle of a shown button; false when it is not shown.
    bool ButtonBounds(EErrorButton button, int& x, int& y, int& w, int& h) const;
    // The shown button whose underlined letter this is (either case); false when none.
    bool ButtonForLetter(char32_t letter, EErrorButton& button) const;

    // The pointer over the client area (outside: any negative point). It hides the hint
    // when it moves onto another button or off the buttons.
    void PointerAt(int x, int y);
    // The pointer has rested: the hint of the button under it shows; false when there is
    // no button under it (or the hint shows already).
    bool ShowHint();
    void HideHint() { m_hintShown = false; }
    bool HintShown() const { return m_hintShown; }
    // Where the hint stands while it shows.
    void HintRect(int& x, int& y, int& w, int& h) const;

    // The memo's scroll bars: a left press, the pointer's moves and the release. True
    // when the lines or columns shown changed.
    bool MouseDown(int x, int y);
    bool MouseMove(int x, int y);
    void MouseUp()
    {
        m_bar.MouseUp();
        m_columnBar.MouseUp();
    }
    const TVScrollBar& ScrollBar() const { return m_bar; }
    // The bar along the bottom, shown while a line is wider than the text.
    const THScrollBar& ColumnBar() const { return m_columnBar; }
    bool ShowsColumnBar() const;
    const std::vector<EErrorButton>& Buttons() const { return m_buttons; }

    // The client area as it is drawn now.
    platform::Image Compose() const;
    // The width of one character of the text (every character has it).
    int CharWidth() const { return m_charWidth; }
    int LineHeight() const { return m_lineHeight; }
    // The baseline below the top of a line of text.
    int Ascent() const { return m_ascent; }

private:
    struct RRect {
        int x, y, w, h;
    };
    RRect TextArea() const;
    RRect ButtonRect(size_t index) const;
    void SyncBar();
    void DrawText(platform::Image& image, int x, int y, const std::u32string& text, int clipLeft, int clipRight) const;
    int LineLength(int line) const;
    void ScrollToCursor();

    std::unique_ptr<platform::FontFace> m_face;
    int m_charWidth = 7;
    int m_lineHeight = 14;
    int m_ascent = 11;
    std::vector<std::u32string> m_lines;
    std::vector<EErrorButton> m_buttons;
    int m_topLine = 0;
    int m_leftColumn = 0;
    int m_cursorLine = 0, m_cursorColumn = 0;
    // The column Up and Down keep to, as far as each line reaches.
    int m_cursorWanted = 0;
    size_t m_widestLine = 0;
    TVScrollBar m_bar;
    THScrollBar m_columnBar;
    int m_pointerX = -1, m_pointerY = -1;
    bool m_hintShown = false;
};
