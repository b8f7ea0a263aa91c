/*
 * Pins down three text helpers: expanding # into line breaks, counting UTF-8 characters even in
 * malformed bytes, and splitting a comma-separated font description into typed fields.
 */
#include <gtest/gtest.h>

#include "core/Text.h"

namespace {

TEST(TextTest, LineBreakConvention)
{
    // A backslash escapes only the # right after it. In \\# the first backslash stays and the
    // second makes the # literal, giving \#.
    struct { const char* in; const char* out; } cases[] = {
        {"a#b", "a\rb"}, {"a\\#b", "a#b"}, {"#start", "\rstart"}, {"##", "\r\r"}, {"\\\\#", "\\#"},
        {"plain", "plain"}, {"", ""}, {"end\\", "end\\"},
    };
    for (auto c : cases)
        EXPECT_EQ(Text_ExpandLineBreaks(c.in), c.out) << c.in;
}

TEST(TextTest, Utf8LengthCountsCharactersAndStrayBytes)
{
    struct { std::string text; int64_t length; } cases[] = {
        {"", 0},
        {"abc", 3},
        {"\xC3\xA9t\xC3\xA9", 3},
        {"\xE2\x82\xAC", 1},
        {"\xF0\x9F\x98\x80!", 2},
        {"\x80\x80", 2},          // stray continuation bytes count one each
        {"\xC0\xC1\xFE\xFF", 4},  // bytes that never lead
        {"\xE2\x82", 1},          // a sequence cut short at the end is one character
    };
    for (const auto& c : cases)
        EXPECT_EQ(Text_Utf8Length(c.text), c.length) << c.text;
}

TEST(TextTest, FontTexts)
{
    RFontText f;
    ASSERT_TRUE(Text_ParseFont("Arial,12,255,1,0,1,0", f));
    EXPECT_EQ(f.name, "Arial");
    EXPECT_EQ(f.size, 12);
    EXPECT_EQ(f.color, 255);
    EXPECT_TRUE(f.bold);
    EXPECT_FALSE(f.italic);
    EXPECT_TRUE(f.underline);
    EXPECT_FALSE(f.strikeout);
    // Six fields are one short of the seven needed; a word in place of the size or colour number
    // fails as well.
    EXPECT_FALSE(Text_ParseFont("Arial,12,255,1,0,1", f));
    EXPECT_FALSE(Text_ParseFont("Arial,big,255,1,0,1,0", f));
    EXPECT_FALSE(Text_ParseFont("Arial,12,red,1,0,1,0", f));
}

}  // namespace
