// The error window keeps its size and face whatever it shows: long lines and long lists
// scroll inside the text, and every character is as wide as the next, so the caret
// under an error stands under its character.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/SystemFonts.h"
#include "windows/ErrorForm.h"

namespace {

uint32_t Pixel(const platform::Image& image, int x, int y)
{
    const uint8_t* p = &image.bgra[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
    return uint32_t(p[2]) | uint32_t(p[1]) << 8 | uint32_t(p[0]) << 16;
}

TEST(ErrorFormTest, ALongLineScrollsInsideTheWindow)
{
    TErrorForm form;
    const std::string longLine(3000, 'x');
    form.SetMemo({"", std::string(43, '_'), "Error in code at line 1:", "   " + longLine, "    ^"}, true);
    const platform::Image picture = form.Compose();
    EXPECT_EQ(picture.width, TErrorForm::kClientWidth);
    EXPECT_EQ(picture.height, TErrorForm::kClientHeight);
    ASSERT_LT(form.VisibleColumns(), 3000);

    form.Scroll(0, 100000);
    EXPECT_EQ(form.LeftColumn(), 3003 - form.VisibleColumns());
    form.Scroll(0, -100000);
    EXPECT_EQ(form.LeftColumn(), 0);
    EXPECT_EQ(form.Compose().width, TErrorForm::kClientWidth);
}

TEST(ErrorFormTest, TheListOpensAtItsEndAndScrollsWithinIt)
{
    TErrorForm form;
    std::vector<std::string> lines;
    for (int k = 0; k < 200; ++k)
        lines.push_back("line " + std::to_string(k));
    form.SetMemo(lines, false);
    EXPECT_EQ(form.TopLine(), 200 - form.VisibleLines());
    form.Scroll(-1000, 0);
    EXPECT_EQ(form.TopLine(), 0);
    form.Scroll(5, 0);
    EXPECT_EQ(form.TopLine(), 5);
    form.SetMemo({"one line"}, false);
    EXPECT_EQ(form.TopLine(), 0);
}

TEST(ErrorFormTest, TheTextIsInAFaceOfFixedWidthAtTwelvePixels)
{
    platform::FontRequest request;
    request.face = TErrorForm::kFontFace;
    request.size = TErrorForm::kFontPixels * 72 / 96;
    auto face = platform::Font_Rasterizer().Open(request);
    ASSERT_NE(face, nullptr);
    platform::GlyphMetrics narrow, wide, caret;
    ASSERT_TRUE(face->Glyph(U'i', narrow));
    ASSERT_TRUE(face->Glyph(U'W', wide));
    ASSERT_TRUE(face->Glyph(U'^', caret));
    EXPECT_EQ(narrow.cellIncX, wide.cellIncX);
    EXPECT_EQ(caret.cellIncX, wide.cellIncX);
    TErrorForm form;
    EXPECT_EQ(form.CharWidth(), wide.cellIncX);
    EXPECT_GE(form.LineHeight(), TErrorForm::kFontPixels);
    EXPECT_LE(form.LineHeight(), TErrorForm::kFontPixels + 4);
}

TEST(ErrorFormTest, ButtonsStandInTheirOrderWithIgnoreOnlyWhenAllowed)
{
    for (bool allowIgnore : {true, false}) {
        TErrorForm form;
        form.SetMemo({"text"}, allowIgnore);
        std::vector<EErrorButton> seen;
        const int y = TErrorForm::kClientHeight - 20;
        for (int x = 0; x < TErrorForm::kClientWidth; ++x) {
            EErrorButton b;
            if (form.ButtonAt(x, y, b) && (seen.empty() || seen.back() != b))
                seen.push_back(b);
        }
        std::vector<EErrorButton> expected = {EErrorButton::Abort, EErrorButton::Copy, EErrorButton::Clear};
        if (allowIgnore)
            expected.insert(expected.begin() + 1, EErrorButton::Ignore);
        EXPECT_EQ(seen, expected) << allowIgnore;
        EErrorButton none;
        EXPECT_FALSE(form.ButtonAt(TErrorForm::kClientWidth / 2, 40, none));
    }
}

// Each button's caption has its letter after "&" underlined, that letter (either case)
// chooses the button, and each has its hint.
TEST(ErrorFormTest, ButtonsUnderlineTheirLetterWhichChoosesThem)
{
    struct RCase {
        EErrorButton button;
        const char* caption;
        const char* hint;
        char32_t letter;
        size_t underlined;  // the character under which the line stands
    };
    const RCase cases[] = {
        {EErrorButton::Abort, "&Abort", "Abort the execution of the game", U'a', 0},
        {EErrorButton::Ignore, "&Ignore", "Ignore the error and continue the game", U'I', 0},
        {EErrorButton::Copy, "&Copy", "Copy the error messages to the clipboard", U'c', 0},
        {EErrorButton::Clear, "C&lear", "Clear the list of error messages", U'L', 1},
    };
    TErrorForm form;
    form.SetMemo({"an error"}, true);
    const platform::Image image = form.Compose();
    for (const RCase& c : cases) {
        EXPECT_STREQ(ErrorForm_ButtonCaption(c.button), c.caption);
        EXPECT_STREQ(ErrorForm_ButtonHint(c.button), c.hint);
        EErrorButton chosen = EErrorButton::Abort;
        EXPECT_TRUE(form.ButtonForLetter(c.letter, chosen)) << c.caption;
        EXPECT_EQ(chosen, c.button) << c.caption;

        int left = 0, top = 0, width = 0, height = 0;
        ASSERT_TRUE(form.ButtonBounds(c.button, left, top, width, height));
        const std::string text = std::string(c.caption).erase(c.underlined, 1);
        const int textWidth = static_cast<int>(text.size()) * form.CharWidth();
        const int textLeft = left + (width - textWidth) / 2;
        const int lineY = top + (height - form.LineHeight()) / 2 + form.Ascent() + 1;
        // Below the baseline the row is black under the underlined letter only.
        for (size_t k = 0; k < text.size(); ++k) {
            int black = 0;
            for (int x = 0; x < form.CharWidth(); ++x)
                black += Pixel(image, textLeft + int(k) * form.CharWidth() + x, lineY) == 0;
            if (k == c.underlined)
                EXPECT_EQ(black, form.CharWidth()) << c.caption;
            else
                EXPECT_LT(black, form.CharWidth()) << c.caption << " letter " << k;
        }
    }
    EErrorButton none;
    EXPECT_FALSE(form.ButtonForLetter(U'x', none));
    EXPECT_FALSE(form.ButtonForLetter(U'o', none));
    // Without Ignore its letter chooses nothing.
    form.SetMemo({"a fatal error"}, false);
    EXPECT_FALSE(form.ButtonForLetter(U'i', none));
}

// The pointer resting on a button shows that button's hint in the tool-tip colour, inside
// the window; moving onto another button or away hides it.
TEST(ErrorFormTest, APointerRestingOnAButtonShowsItsHint)
{
    TErrorForm form;
    form.SetMemo({"an error"}, true);
    auto hintPaper = [](const platform::Image& image) {
        int n = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                n += Pixel(image, x, y) == 0xE1FFFF;
        return n;
    };
    EXPECT_EQ(hintPaper(form.Compose()), 0);
    int left = 0, top = 0, width = 0, height = 0;
    ASSERT_TRUE(form.ButtonBounds(EErrorButton::Ignore, left, top, width, height));
    form.PointerAt(left + width / 2, top + height / 2);
    EXPECT_FALSE(form.HintShown());  // it has not rested yet
    EXPECT_TRUE(form.ShowHint());
    EXPECT_TRUE(form.HintShown());
    EXPECT_FALSE(form.ShowHint());  // shown already
    const platform::Image shown = form.Compose();
    int x = 0, y = 0, w = 0, h = 0;
    form.HintRect(x, y, w, h);
    EXPECT_GE(x, 0);
    EXPECT_GE(y, 0);
    EXPECT_LE(x + w, TErrorForm::kClientWidth);
    EXPECT_LE(y + h, top);  // above the button, which stays readable
    const int length = static_cast<int>(std::string(ErrorForm_ButtonHint(EErrorButton::Ignore)).size());
    EXPECT_GE(w, length * form.CharWidth());
    EXPECT_GT(hintPaper(shown), w * h / 2);
    int ink = 0;
    for (int j = y + 1; j < y + h - 1; ++j)
        for (int i = x + 1; i < x + w - 1; ++i)
            ink += (Pixel(shown, i, j) & 0x808080) == 0;  // dark in every channel
    EXPECT_GT(ink, 50);  // its text

    form.PointerAt(left + width / 2 + 1, top + height / 2);  // still on the button
    EXPECT_TRUE(form.HintShown());
    ASSERT_TRUE(form.ButtonBounds(EErrorButton::Copy, left, top, width, height));
    form.PointerAt(left + width / 2, top + height / 2);
    EXPECT_FALSE(form.HintShown());
    form.PointerAt(10, 10);
    EXPECT_FALSE(form.ShowHint());  // no button there
    EXPECT_EQ(hintPaper(form.Compose()), 0);
}

// The memo has a vertical scroll bar: it opens at the end with the text, and its arrows,
// its track and a drag of its thumb scroll the lines.
TEST(ErrorFormTest, TheMemoHasAScrollBarThatFollowsAndScrollsTheLines)
{
    TErrorForm form;
    std::vector<std::string> lines;
    for (int k = 0; k < 200; ++k)
        lines.push_back("line " + std::to_string(k));
    form.SetMemo(lines, true);
    const TVScrollBar& bar = form.ScrollBar();
    const RFormRect r = bar.Rect();
    EXPECT_EQ(r.w, TVScrollBar::kWidth);
    EXPECT_GT(r.x, TErrorForm::kClientWidth / 2);
    const int last = 200 - form.VisibleLines();
    EXPECT_EQ(bar.Position(), last);
    EXPECT_EQ(bar.ThumbTop() + bar.ThumbHeight(), r.y + r.h - r.w);  // at the end
    const int mid = r.x + r.w / 2;
    const platform::Image image = form.Compose();
    EXPECT_NE(Pixel(image, mid, r.y + r.h / 3), 0xFFFFFF);  // drawn over the paper

    EXPECT_TRUE(form.MouseDown(mid, r.y + 2));  // the up arrow
    form.MouseUp();
    EXPECT_EQ(form.TopLine(), last - 1);
    EXPECT_TRUE(form.MouseDown(mid, r.y + r.w + 2));  // the track above the thumb: a page
    EXPECT_EQ(form.TopLine(), last - 1 - form.VisibleLines());
    form.Scroll(1000, 0);  // the keys move the thumb too
    EXPECT_EQ(bar.Position(), last);
    EXPECT_FALSE(form.MouseDown(mid, r.y + r.h - 2));  // the down arrow at the end: nothing changes
    EXPECT_EQ(form.TopLine(), last);
    EXPECT_FALSE(form.MouseDown(r.x - 20, r.y + 20));  // the text is not the bar

    EXPECT_FALSE(form.MouseDown(mid, bar.ThumbTop() + 1));  // the thumb: a drag begins
    EXPECT_TRUE(bar.Dragging());
    EXPECT_TRUE(form.MouseMove(mid, -100));
    EXPECT_EQ(form.TopLine(), 0);
    EXPECT_TRUE(form.MouseMove(mid, TErrorForm::kClientHeight));
    EXPECT_EQ(form.TopLine(), last);
    form.MouseUp();
    EXPECT_FALSE(form.MouseMove(mid, 0));
    EXPECT_EQ(form.TopLine(), last);
    // The text leaves the bar's room: a line as wide as the window stops before it.
    EXPECT_LE(form.VisibleColumns() * form.CharWidth(), r.x);
}

// A line wider than the text gets a scroll bar along the bottom: its arrows move a column,
// its track a page, and its thumb dragged to the right shows the line's end and the caret
// under the error's position, drawn where the line's characters stand.
TEST(ErrorFormTest, AWideLineHasABarAlongTheBottomThatReachesItsEnd)
{
    TErrorForm form;
    const std::string code = "   " + std::string(648, 'x') + " END";  // 655 characters
    const std::string caret = std::string(652, ' ') + "^";           // under the E
    form.SetMemo({"Error in code at line 1:", code, caret}, true);
    ASSERT_TRUE(form.ShowsColumnBar());
    const THScrollBar& bar = form.ColumnBar();
    const RFormRect r = bar.Rect();
    EXPECT_EQ(r.h, THScrollBar::kHeight);
    EXPECT_GT(r.w, TErrorForm::kClientWidth / 2);
    EXPECT_LT(r.x + r.w, form.ScrollBar().Rect().x + 1);  // beside the vertical bar, not over it
    // The lines stop above the bar.
    EXPECT_LE(form.ScrollBar().Rect().y + form.VisibleLines() * form.LineHeight(), r.y);
    const int mid = r.y + r.h / 2;
    EXPECT_NE(Pixel(form.Compose(), r.x + r.w / 2, mid), 0xFFFFFFu);  // drawn over the paper

    EXPECT_TRUE(form.MouseDown(r.x + r.w - 2, mid));  // the right arrow
    form.MouseUp();
    EXPECT_EQ(form.LeftColumn(), 1);
    EXPECT_TRUE(form.MouseDown(r.x + 2, mid));  // the left arrow
    EXPECT_EQ(form.LeftColumn(), 0);
    EXPECT_TRUE(form.MouseDown(r.x + r.w - r.h - 2, mid));  // the track right of the thumb: a page
    EXPECT_EQ(form.LeftColumn(), form.VisibleColumns());
    EXPECT_FALSE(form.MouseDown(bar.ThumbLeft() + 1, mid));  // the thumb: a drag begins
    EXPECT_TRUE(bar.Dragging());
    EXPECT_TRUE(form.MouseMove(TErrorForm::kClientWidth, mid));
    form.MouseUp();
    const int last = 655 - form.VisibleColumns();
    EXPECT_EQ(form.LeftColumn(), last);

    // The caret's row shows ink in the cell of column 652 and the line's row in that of
    // the E above it.
    const platform::Image image = form.Compose();
    const int textLeft = r.x + 2, textTop = form.ScrollBar().Rect().y + 2;
    auto inkIn = [&](int column, int row) {
        int ink = 0;
        const int x0 = textLeft + (column - last) * form.CharWidth();
        for (int y = textTop + row * form.LineHeight(); y < textTop + (row + 1) * form.LineHeight(); ++y)
            for (int x = x0; x < x0 + form.CharWidth(); ++x)
                ink += Pixel(image, x, y) != 0xFFFFFFu;
        return ink;
    };
    EXPECT_GT(inkIn(652, 2), 0);  // the caret
    EXPECT_GT(inkIn(652, 1), 0);  // the E
    EXPECT_GT(inkIn(654, 1), 0);  // the D, the line's last character
    EXPECT_EQ(inkIn(651, 2), 0);  // before the caret: nothing
    EXPECT_EQ(inkIn(651, 1), 0);  // the space before END

    // Lines that fit leave the bar away and the text its full height.
    form.SetMemo({"short"}, true);
    EXPECT_FALSE(form.ShowsColumnBar());
}

// The text's cursor moves as in a text field, and the text scrolls as little as shows it:
// End takes it to the end of a line of 603 characters, the line's end in view.
TEST(ErrorFormTest, TheCursorMovesAsInATextField)
{
    TErrorForm form;
    const std::string code = "   " + std::string(600, 'x');
    const std::vector<std::string> memo = {"Error in code at line 1:", code, "    ^", "at position 1: a message"};
    std::vector<std::string> lines;
    for (int k = 0; k < 40; ++k)
        lines.push_back("line " + std::to_string(k));
    lines.insert(lines.end(), memo.begin(), memo.end());
    form.SetMemo(lines, true);
    const int last = static_cast<int>(lines.size()) - 1;
    EXPECT_EQ(form.CursorLine(), last);
    EXPECT_EQ(form.CursorColumn(), 0);
    const int columns = form.VisibleColumns(), rows = form.VisibleLines();
    ASSERT_LT(columns, 600);
    ASSERT_LT(rows, 40);
    const int endTop = form.TopLine();

    struct RStep {
        ECursorMove move;
        int line, column, top, left;  // the cursor and the first line and column shown after it
    };
    const int codeLine = last - 2;
    const RStep steps[] = {
        {ECursorMove::Up, last - 1, 0, endTop, 0},
        {ECursorMove::Up, codeLine, 0, endTop, 0},
        {ECursorMove::LineEnd, codeLine, 603, endTop, 603 - columns},
        {ECursorMove::Right, codeLine + 1, 0, endTop, 0},           // on at a line's end: the next line's start
        {ECursorMove::Left, codeLine, 603, endTop, 603 - columns},  // back at a line's start: the end before
        {ECursorMove::Left, codeLine, 602, endTop, 603 - columns},
        {ECursorMove::Down, codeLine + 1, 5, endTop, 5},          // as far as the shorter line goes
        {ECursorMove::Up, codeLine, 602, endTop, 602 - columns},  // the column it was moved to last
        {ECursorMove::LineStart, codeLine, 0, endTop, 0},
        {ECursorMove::TextStart, 0, 0, 0, 0},
        {ECursorMove::Left, 0, 0, 0, 0},  // nowhere before the start
        {ECursorMove::Right, 0, 1, 0, 0},
        {ECursorMove::PageDown, rows, 1, rows, 0},
        {ECursorMove::PageUp, 0, 1, 0, 0},
        {ECursorMove::TextEnd, last, 24, endTop, 0},
        {ECursorMove::Right, last, 24, endTop, 0},  // nowhere after the end
    };
    for (const RStep& step : steps) {
        SCOPED_TRACE(testing::Message() << "move " << static_cast<int>(step.move) << " to line " << step.line);
        form.MoveCursor(step.move);
        EXPECT_EQ(form.CursorLine(), step.line);
        EXPECT_EQ(form.CursorColumn(), step.column);
        EXPECT_EQ(form.TopLine(), step.top);
        EXPECT_EQ(form.LeftColumn(), step.left);
    }
}

// The cursor shows as an upright line at the left of its column, as high as a line.
TEST(ErrorFormTest, TheCursorShowsWhereItStands)
{
    TErrorForm form;
    form.SetMemo({"abc", "defgh"}, true);
    // The text stands as far in from the left as from the top, inside the scroll bar's frame.
    const int textLeft = form.ScrollBar().Rect().y + 2, lineTop = textLeft + form.LineHeight();
    auto blackAt = [&](const platform::Image& image, int column) {
        int black = 0;
        for (int y = lineTop; y < lineTop + form.LineHeight(); ++y)
            black += Pixel(image, textLeft + column * form.CharWidth(), y) == 0;
        return black;
    };
    form.MoveCursor(ECursorMove::LineEnd);
    EXPECT_EQ(blackAt(form.Compose(), 5), form.LineHeight());
    form.MoveCursor(ECursorMove::LineStart);
    EXPECT_EQ(blackAt(form.Compose(), 5), 0);
    EXPECT_EQ(blackAt(form.Compose(), 0), form.LineHeight());
}

}  // namespace
