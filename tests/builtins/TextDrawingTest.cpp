// The text module: line splitting, wrapping, measuring, the shared font and alignment,
// and texts drawn through the built-ins with a sprite font.
#include <gtest/gtest.h>

#include "builtins/Placeholder.h"
#include "builtins/Registration.h"
#include "builtins/text_drawing/TextLayout.h"
#include "graphics/Font.h"
#include "graphics/ImageTexture.h"
#include "graphics/Sprite.h"
#include "script/Function.h"
#include "tests/graphics/DeviceFixture.h"
#include "tests/graphics/FontTestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// For tests of the module without its built-ins, on the fake font of the base class. The chosen
// font and the alignments are global, so they are reset after each test, before the base class
// takes down what it set up.
class TextModuleTest : public bvtest::FakeFontTest {
protected:
    void TearDown() override
    {
        Text_Reset();
        FakeFontTest::TearDown();
    }
    static Lines Split(const std::string& text, int width)
    {
        Lines l;
        Text_SplitLines(text, width, l);
        return l;
    }
    // Expected widths are measured with the font in use, so the tests do not depend on its pixel
    // sizes.
    static int W(const std::string& text) { return Text_CurrentFont()->TextWidth(text); }
};

TEST_F(TextModuleTest, LinesBreakAtHashesAndLineEnds)
{
    struct RCase {
        const char* text;
        Lines lines;
    };
    // An empty text has no lines at all, but an empty line before or between breaks is kept. A
    // backslash before the hash makes it a plain hash and disappears, and a carriage return with
    // its line feed is one break. The width of -1 used below turns wrapping off.
    const RCase cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"a#b", {"a", "b"}},
        {"a#", {"a"}},  // no empty last line
        {"#a", {"", "a"}},
        {"a##b", {"a", "", "b"}},
        {"a\\#b", {"a#b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Split(c.text, -1), c.lines) << c.text;
}

TEST_F(TextModuleTest, WrappingKeepsWholeWords)
{
    // Width 0 breaks at every place allowed, after a space or a hyphen, and that character stays
    // on the line it ends.
    EXPECT_EQ(Split("ab cd-ef gh", 0), (Lines{"ab ", "cd-", "ef ", "gh"}));
    EXPECT_EQ(Split("abcdefgh", 1), (Lines{"abcdefgh"}));  // never broken inside a word
    // A line may be exactly as wide as the limit, and one pixel less sends the last word to the
    // next line.
    const int exact = W("ab ") + W("cd");
    EXPECT_EQ(Split("ab cd", exact), (Lines{"ab cd"}));
    EXPECT_EQ(Split("ab cd", exact - 1), (Lines{"ab ", "cd"}));
    // A hash breaks the line even with plenty of room left.
    EXPECT_EQ(Split("ab cd#ef gh", 1000), (Lines{"ab cd", "ef gh"}));
}

TEST_F(TextModuleTest, WidthsAndHeights)
{
    const int m = Text_CurrentFont()->TextHeight("M");
    // An empty text measures 1 by 1, not 0, although it splits into no lines.
    EXPECT_EQ(Text_Width("", -1), 1);
    EXPECT_EQ(Text_Height("", -1, -1), 1);
    // The widest line counts, not the sum of the lines.
    EXPECT_EQ(Text_Width("ab#abcd", -1), W("abcd"));
    EXPECT_EQ(Text_Height("ab#cd", -1, -1), 2 * m);
    // A given separation applies between lines only: the first line has the height of "M" and each
    // further one adds 20. With -1 the font's own height is the step.
    EXPECT_EQ(Text_Height("ab#cd", 20, -1), m + 20);
    EXPECT_EQ(Text_Height("ab cd", 20, 0), m + 20);  // wrapped in two
    // The space left at the end of a wrapped line is part of its width.
    EXPECT_EQ(Text_Width("ab cd", 0), std::max(W("ab "), W("cd")));
}

TEST_F(TextModuleTest, FontAndAlignmentSettings)
{
    Text_SetHAlign(2);
    EXPECT_EQ(Text_GetHAlign(), 2);
    // Values outside the range fall back to 0, not to the nearest one. A valid value is set first,
    // so the fallback can be seen.
    Text_SetHAlign(5);
    EXPECT_EQ(Text_GetHAlign(), 0);
    Text_SetVAlign(1);
    EXPECT_EQ(Text_GetVAlign(), 1);
    Text_SetVAlign(-1);
    EXPECT_EQ(Text_GetVAlign(), 0);

    // With no font chosen there is still a default one. The pointer is kept to check that the same
    // font returns later.
    CFont* def = Text_CurrentFont();
    ASSERT_TRUE(def);
    EXPECT_EQ(def->s_name, "Arial");
    EXPECT_EQ(def->s_size, 12);
    EXPECT_EQ(def->s_last, 127);
    const int ind = Font_Add("Face", 20, false, false, 32, 127);
    Text_SetFont(ind);
    EXPECT_EQ(Text_GetFont(), ind);
    EXPECT_EQ(Text_CurrentFont(), Font_Get(ind));
    EXPECT_TRUE(Font_Delete(ind));  // the chosen font goes: the default font stands in
    EXPECT_EQ(Text_CurrentFont(), def);
    Text_SetFont(42);
    // An index that was never a font is not stored: the choice goes back to -1, the default.
    EXPECT_EQ(Text_GetFont(), -1);
}

TEST(TextShownValue, RealsShowWholeOrWithTwoDecimals)
{
    struct RCase {
        double v;
        const char* shown;
    };
    // Ties are not rounded as string_format does it: 0.125 shows as 0.12. The last value is too
    // large for the two-decimal form and shows its single decimal.
    const RCase cases[] = {{3, "3"}, {-7, "-7"}, {2.5, "2.50"}, {0.125, "0.12"}, {-1.006, "-1.01"}, {123456789.5, "123456789.5"}};
    for (const auto& c : cases) {
        RValue v;
        // A new RValue counts as a real, so only its number has to be set.
        v.val = c.v;
        EXPECT_EQ(Text_ShownValue(v), c.shown) << c.v;
    }
    RValue s;
    s.kind = kValueString;
    s.str = "2.5";
    // A string is shown as it is, even if it looks like a number: no second decimal is added.
    EXPECT_EQ(Text_ShownValue(s), "2.5");
}

// ---- Drawn through the built-ins ------------------------------------------------------

class TextBuiltinDrawTest : public bvtest::DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        // The rasterizer and the texture maker must be in place before the sprite below gets its
        // texture and the font is made from it.
        platform::Font_SetRasterizer(&fake);
        ImageTexture_SetMaker({[](const TBitmap32& b) { return GR_Texture_Create_From_Bitmap(&b); }, GR_Texture_Free});
        // The table is emptied so that it holds just the text built-ins, whatever earlier tests
        // registered.
        Function_ResetTable();
        EXPECT_TRUE(Builtins_RegisterTextDrawing());
        Draw_SetColor(0xFFFFFF);  // the frames' own colours
        // Characters 'A' and 'B' as solid 4 x 5 frames, advancing 6.
        auto spr = std::make_unique<CSprite>();
        // The colour's bytes run blue, green, red, alpha, so 'A' is red and 'B' is blue.
        spr->i_bitmap.emplace_back(4, 5, TColor32{0, 0, 255, 255});
        spr->i_bitmap.emplace_back(4, 5, TColor32{255, 0, 0, 255});
        spr->InitTexture();
        const int ind = Sprite_Append(std::move(spr), "glyphs");
        // The font starts at 'A' with a separation of 2, so each character advances 4 + 2 = 6.
        Call("draw_set_font", {Real(Font_AddSprite(ind, 'A', false, 2))});
    }
    void TearDown() override
    {
        // Users go before what they use: the text settings, then the fonts, then the sprites,
        // whose textures are freed while the maker and the device still exist. The rasterizer
        // pointer is cleared because it points at a member of this fixture.
        Text_Reset();
        Font_ClearAll();
        Sprite_ClearAll();
        Function_ResetTable();
        ImageTexture_SetMaker({});
        platform::Font_SetRasterizer(nullptr);
        DeviceFixture::TearDown();
    }
    static RValue Real(double v)
    {
        RValue r;
        r.val = v;
        return r;
    }
    static RValue Str(const std::string& s)
    {
        RValue r;
        r.kind = kValueString;
        r.str = s;
        return r;
    }
    static RValue Call(const std::string& name, std::vector<RValue> args)
    {
        int32_t id;
        EXPECT_TRUE(Function_Resolve(name, id)) << name;
        // The list is filled up with default values, so a routine that reads beyond the given
        // arguments stays inside the vector.
        args.resize(kMaxCallArguments);
        RValue result;
        // A failed lookup has already been reported above. The check keeps the test from indexing
        // outside the table, and a default value is returned.
        if (id >= 0 && size_t(id) < FunctionTable.size())
            FunctionTable[size_t(id)].f_routine(nullptr, nullptr, FunctionTable[size_t(id)].f_argnumb, args.data(), result);
        return result;
    }
    // The left column and top row of the ink, or -1.
    void InkBox(int& left, int& top)
    {
        Grab();
        // Both stay -1 if nothing was drawn, which no expected position matches.
        left = top = -1;
        // The break leaves only the inner loop, and the test of top in the outer one ends the
        // search at the first row with ink.
        for (int y = 0; y < screen.height && top < 0; ++y)
            for (int x = 0; x < screen.width; ++x)
                if ((Pixel(x, y) & 0xFFFFFF) != 0) {
                    top = y;
                    break;
                }
        // A second scan, by columns, is needed because the first ink found in the top row need not
        // be the leftmost of the whole text.
        for (int x = 0; x < screen.width && left < 0; ++x)
            for (int y = 0; y < screen.height; ++y)
                if ((Pixel(x, y) & 0xFFFFFF) != 0) {
                    left = x;
                    break;
                }
    }
    bvtest::FakeRasterizer fake;
};

TEST_F(TextBuiltinDrawTest, TheBuiltinsAreRegisteredInTheirOrder)
{
    const char* names[] = {"draw_set_font", "draw_set_halign", "draw_set_valign", "string_width", "string_height",
                           "string_width_ext", "string_height_ext", "draw_text", "draw_text_ext",
                           "draw_text_transformed", "draw_text_ext_transformed", "draw_text_color",
                           "draw_text_transformed_color", "draw_text_ext_color", "draw_text_ext_transformed_color"};
    const int counts[] = {1, 1, 1, 1, 1, 3, 3, 3, 5, 6, 8, 8, 11, 10, 13};
    const auto first = size_t(BuiltinArea_First(BuiltinArea::TextDrawing));
    // Asserted, so the loop below cannot run past the area's entries.
    ASSERT_EQ(size_t(BuiltinArea_Count(BuiltinArea::TextDrawing)), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(FunctionTable[first + i].f_name, names[i]);
        EXPECT_EQ(FunctionTable[first + i].f_argnumb, counts[i]) << names[i];
        EXPECT_FALSE(Placeholder_Is(int32_t(first + i))) << names[i];
    }
    // Two characters of 6 make 12, and two lines of 5 make 10. With a separation of 20 the height
    // is 5 + 20 = 25.
    EXPECT_EQ(Call("string_width", {Str("AB")}).val, 12);
    EXPECT_EQ(Call("string_height", {Str("A#B")}).val, 10);
    EXPECT_EQ(Call("string_height_ext", {Str("A#B"), Real(20), Real(-1)}).val, 25);
    EXPECT_EQ(Call("string_width", {Str("")}).val, 1);
}

TEST_F(TextBuiltinDrawTest, PositionsSnapAndAlignmentsMoveTheText)
{
    struct RCase {
        const char* what;
        double x, y;
        int halign, valign;
        const char* text;
        int left, top;
    };
    // Coordinates go down to a whole number after a small allowance, so 10.9995 becomes 11 while
    // 20.4 stays 20. Vertical alignment counts each line at the full separation: 3 * 15 = 45, so
    // the bottom case starts at 60 - 45 = 15, and the middle one at 60 - 22 = 38.
    const RCase cases[] = {
        {"a hair below a whole number", 10.9995, 20, 0, 0, "A", 11, 20},
        {"a fraction is cut off", 30, 20.4, 0, 0, "A", 30, 20},
        {"centred: half the width to the left", 50, 20, 1, 0, "AB", 44, 20},
        {"right: the whole width", 50, 20, 2, 0, "AB", 38, 20},
        {"middle: three lines of 15 start 22 above", 50, 60, 0, 1, "A#A#A", 50, 38},
        {"bottom: all the lines above", 50, 60, 0, 2, "A#A#A", 50, 15},
    };
    for (const auto& c : cases) {
        // Ink from the row before would otherwise be found by the search.
        Draw_Clear(0);
        Call("draw_set_halign", {Real(c.halign)});
        Call("draw_set_valign", {Real(c.valign)});
        if (c.valign != 0)
            Call("draw_text_ext", {Real(c.x), Real(c.y), Str(c.text), Real(15), Real(-1)});
        else
            Call("draw_text", {Real(c.x), Real(c.y), Str(c.text)});
        int left, top;
        InkBox(left, top);
        EXPECT_EQ(left, c.left) << c.what;
        EXPECT_EQ(top, c.top) << c.what;
    }
    // -0.5 lies below 0, so it goes to -1: the frame's first column is cut off.
    Draw_Clear(0);
    // The last row left the bottom alignment set, which would move this text off the top.
    Call("draw_set_halign", {Real(0)});
    Call("draw_set_valign", {Real(0)});
    Call("draw_text", {Real(-0.5), Real(0), Str("A")});
    Grab();
    // Drawn at -1, the 4 pixels cover columns -1 to 2. If -0.5 had gone to 0, column 3 would have
    // ink.
    EXPECT_NE(Pixel(2, 0) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixel(3, 0) & 0xFFFFFF, 0u);
}

TEST_F(TextBuiltinDrawTest, ColouredAndTurnedTextUseTheirArguments)
{
    Call("draw_text_color", {Real(10), Real(10), Str("AA"), Real(0x0000FF), Real(0x0000FF), Real(0x0000FF), Real(0x0000FF), Real(1)});
    Grab();
    // The tint multiplies the frame's colour, and the low byte of a colour argument is its red
    // part.
    EXPECT_EQ(Pixel(11, 11), bvtest::Argb(255, 0, 0));  // the red frame keeps its colour under a red tint
    Draw_Clear(0);
    // Turned by 90 degrees, the second line is drawn 15 further right.
    Call("draw_text_ext_transformed", {Real(40), Real(60), Str("A#A"), Real(15), Real(-1), Real(1), Real(1), Real(90)});
    Grab();
    // After the turn each line's height of 5 runs to the right and its width upward: the first
    // covers columns 40 to 44, the second 55 to 59, and column 50 lies in the gap.
    EXPECT_NE(Pixel(41, 58) & 0xFFFFFF, 0u);
    EXPECT_NE(Pixel(56, 58) & 0xFFFFFF, 0u);
    EXPECT_EQ(Pixel(50, 58) & 0xFFFFFF, 0u);
}

}  // namespace
