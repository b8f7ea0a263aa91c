// Text of the Windows code pages into UTF-8: one byte a character, or one or two in the
// East Asian code pages, with '?' for what a code page does not have.
#include <gtest/gtest.h>

#include <string>

#include "platform/SystemFonts.h"

namespace {

TEST(CodePageTest, BytesOfACodePageBecomeUtf8)
{
    const struct {
        int codepage;
        std::string bytes;
        std::string utf8;
    } cases[] = {
        {1252, "caf\xE9", "café"},
        {1252, "\x80", "€"},
        {1251, "\xC0\xE1", "Аб"},
        {1253, "\xE1", "α"},
        {932, "\x82\xA0" "a", "あa"},
        {936, "\xC4\xE3", "你"},
        {932, "x\x82", "x?"},    // a lead byte without its trail byte
        {1252, "\x81", "?"},     // a byte the code page leaves undefined
        {9999, "\xE9", "é"},     // an unknown code page reads as 1252
        {1252, "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::CodePage_ToUtf8(c.bytes, c.codepage), c.utf8) << c.codepage;
    // What is written in a code page reads back.
    EXPECT_EQ(platform::CodePage_ToUtf8(platform::CodePage_FromUtf8("Grüße", 1252), 1252), "Grüße");
}

// The runner closes the kept converters at its end; a conversion after that (or after a
// second close) opens them again and converts as before, in both directions.
TEST(CodePageTest, ConversionsAfterTheConvertersAreClosedConvertAsBefore)
{
    const struct {
        int codepage;
        std::string utf8;
        std::string bytes;
        uint8_t high;       // a byte beyond ASCII
        char32_t highChar;  // what it stands for alone (0: nothing, in a two-byte code page)
    } cases[] = {
        {1252, "café €", "caf\xE9 \x80", 0x80, U'€'},
        {1251, "Аб", "\xC0\xE1", 0xC0, U'А'},
        {1253, "α", "\xE1", 0xE1, U'α'},
        {932, "あ", "\x82\xA0", 0x82, 0},
        {9999, "é", "\xE9", 0xE9, U'é'},  // an unknown code page converts as 1252
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        for (const auto& c : cases) {
            EXPECT_EQ(platform::CodePage_FromUtf8(c.utf8, c.codepage), c.bytes) << c.codepage;
            EXPECT_EQ(platform::CodePage_ToUtf8(c.bytes, c.codepage), c.utf8) << c.codepage;
            EXPECT_EQ(platform::CodePage_DecodeByte(c.codepage, c.high), c.highChar) << c.codepage;
        }
        platform::CodePage_CloseConverters();
        if (round == 1)
            platform::CodePage_CloseConverters();
    }
}

}  // namespace
