// The error window keeps its size and face whatever it shows: long lines and long lists
// scroll inside the text, and every character is as wide as the next, so the caret
// under an error stands under its character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/SystemFonts.h"
#include "windows/ErrorForm.h"

namespace {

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

}  // namespace
