/*
 * Calls the string built-ins by name and compares their results with literal texts, with printf
 * output or with the same call on a related text. Two helpers read the results and check whether a
 * string or a real came back. The units differ between functions and matter throughout: lengths
 * count characters, searching, copying and deleting count UTF-16 units, and inserting counts
 * bytes, with positions starting at 1. The last error and the code page source are shared state,
 * so tests clear the one before expecting a message and put the other back after changing it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "builtins/Builtins.h"
#include "builtins/Registration.h"
#include "builtins/maths/StringBuiltins.h"
#include "core/Utf16.h"
#include "tests/builtins/BuiltinsTestSupport.h"

namespace bvtest {
namespace {

using StringBuiltinsTest = BuiltinsTest;

// Two-byte, three-byte and four-byte (two UTF-16 units) characters.
const std::string kE = "\xC3\xA9";          // é
const std::string kEuro = "\xE2\x82\xAC";   // €
const std::string kSmile = "\xF0\x9F\x98\x80";  // U+1F600

// The kind is checked as well as the text, because a built-in that returned a real would otherwise
// just look like one that gave an empty string.
std::string Text(const std::string& name, const std::vector<RValue>& args)
{
    RValue r = Call(name, args);
    EXPECT_TRUE(Value_IsString(r)) << name;
    return r.str;
}

// The counterpart for numbers: a string result fails here even if its unused number happens to
// match.
double StringNum(const std::string& name, const std::vector<RValue>& args)
{
    RValue r = Call(name, args);
    EXPECT_TRUE(Value_IsReal(r)) << name;
    return r.val;
}

// What no text built-in may give.
bool ValidUtf8(const std::string& s)
{
    for (size_t i = 0; i < s.size();) {
        char32_t cp;
        size_t n = Utf8_DecodeChar(s, i, cp);
        // The decoder answers U+FFFD both for broken bytes and for a genuine replacement
        // character. Comparing the three source bytes tells them apart: "\xEF\xBF\xBD" passes, a
        // lone "\xA9" does not.
        if (cp == 0xFFFD && s.compare(i, 3, "\xEF\xBF\xBD") != 0)
            return false;
        i += n;
    }
    return true;
}

TEST_F(StringBuiltinsTest, StringOfReals)
{
    struct RCase {
        double value;
        const char* text;
    };
    // Whole numbers print in full and others with two decimals. A zero result has no minus, so
    // -0.001 gives "0.00". 2.005 is stored slightly below its decimal value, where printf gives
    // 2.00, yet 2.01 is expected. 9007199254740993 is 2^53 + 1, which a double cannot hold, so the
    // even neighbour is what arrives. The last row is neither whole nor small enough for two
    // decimals and takes the exponent form.
    const RCase cases[] = {
        {7, "7"},           {-12, "-12"},       {0, "0"},          {-0.0, "0"},
        {1.0 / 3, "0.33"},  {-0.5, "-0.50"},    {2.005, "2.01"},   {123456.789, "123456.79"},
        {-0.001, "0.00"},   {1e15, "1000000000000000"}, {9007199254740993.0, "9007199254740992"},
        {12345678901.5, "1.23456789E10"},
    };
    for (const RCase& c : cases)
        EXPECT_EQ(Text("string", {R(c.value)}), c.text) << c.value;
    EXPECT_EQ(Text("string", {S("as is")}), "as is");
    // Not-a-number and infinity give the text "ERROR" as their result, and no error is reported.
    EXPECT_EQ(Text("string", {R(std::nan(""))}), "ERROR");
    EXPECT_EQ(Text("string", {R(HUGE_VAL)}), "ERROR");
    EXPECT_EQ(LastError(), "");
}

TEST_F(StringBuiltinsTest, StringFormatPadsToTheTotal)
{
    // The second argument is the least total length and the third the decimals: "3.14" has four
    // characters, so four spaces make eight.
    EXPECT_EQ(Text("string_format", {R(3.14159), R(8), R(2)}), "    3.14");
    // A total that is too small never cuts the number.
    EXPECT_EQ(Text("string_format", {R(3.14159), R(2), R(3)}), "3.142");
    EXPECT_EQ(Text("string_format", {R(-2), R(5), R(0)}), "   -2");
    // Negative decimals count as none, and 1.5 then rounds up to 2.
    EXPECT_EQ(Text("string_format", {R(1.5), R(0), R(-3)}), "2");
    EXPECT_EQ(Text("string_format", {R(0.1), R(0), R(5)}), "0.10000");
    EXPECT_EQ(Text("string_format", {R(99.996), R(0), R(2)}), "100.00");
    // -0.125 is an exact tie in binary. It goes away from zero, where rounding to even would give
    // -0.12.
    EXPECT_EQ(Text("string_format", {R(-0.125), R(0), R(2)}), "-0.13");
    // A string comes back untouched, without padding to the total of 10.
    EXPECT_EQ(Text("string_format", {S("text"), R(10), R(2)}), "text");
    EXPECT_EQ(Text("string_format", {R(std::nan("")), R(10), R(2)}), "ERROR");
    EXPECT_EQ(Text("string_format", {R(1), R(1e15), R(2)}), "ERROR");  // far too long to make
}

TEST_F(StringBuiltinsTest, RealReadsDecimalNumbers)
{
    struct RCase {
        const char* text;
        double value;
    };
    // Spaces around the number are ignored, and a digit is needed on only one side of the point.
    // An empty or blank text is a valid 0.
    const RCase cases[] = {
        {"42", 42},   {"  -3.5 ", -3.5}, {"+2", 2},   {"1e3", 1000}, {"2.5E-1", 0.25},
        {".5", 0.5},  {"5.", 5},         {"", 0},     {"   ", 0},
    };
    for (const RCase& c : cases) {
        EXPECT_EQ(StringNum("real", {S(c.text)}), c.value) << c.text;
        // The value alone cannot tell a 0 that was read from a 0 that stands for failure, so the
        // error is checked too.
        EXPECT_EQ(LastError(), "") << c.text;
    }
    EXPECT_EQ(StringNum("real", {R(-7.25)}), -7.25);
    // The whole text must be a plain decimal number. strtod alone would take "0x10", "inf" and
    // "nan" and would stop early in "1,5" and "1 000". "1e" lacks its exponent, and "1e999" is too
    // large for a double.
    for (const char* bad : {"abc", "1,5", "1 000", "0x10", "1e", "inf", "nan", "--1", "1e999", "."}) {
        ClearError();
        EXPECT_EQ(StringNum("real", {S(bad)}), 0) << bad;
        EXPECT_EQ(LastError(), "Error in function real().") << bad;
    }
}

TEST_F(StringBuiltinsTest, PositionsCountUtf16Units)
{
    const std::string s = "a" + kSmile + "b" + kE + "c";  // units: a, 2 for the smile, b, é, c
    // Three measures of one text: 5 characters, 6 UTF-16 units and 1 + 4 + 1 + 2 + 1 = 9 bytes.
    EXPECT_EQ(StringNum("string_length", {S(s)}), 5);           // characters
    EXPECT_EQ(StringNum("string_byte_length", {S(s)}), 9);
    // The smile takes units 2 and 3, so b is at 4 and é at 5. An empty or missing search text
    // gives 0.
    EXPECT_EQ(StringNum("string_pos", {S("b"), S(s)}), 4);
    EXPECT_EQ(StringNum("string_pos", {S(kE), S(s)}), 5);
    EXPECT_EQ(StringNum("string_pos", {S(""), S(s)}), 0);
    EXPECT_EQ(StringNum("string_pos", {S("x"), S("")}), 0);
    EXPECT_EQ(StringNum("string_pos", {S("z"), S(s)}), 0);
    // Starting at 2 and taking 2 units gets exactly the pair, so the smile survives whole.
    EXPECT_EQ(Text("string_copy", {S(s), R(2), R(2)}), kSmile);
    EXPECT_EQ(Text("string_copy", {S(s), R(5), R(10)}), kE + "c");
    EXPECT_EQ(Text("string_char_at", {S(s), R(5)}), kE);
    EXPECT_EQ(Text("string_delete", {S(s), R(2), R(2)}), "ab" + kE + "c");
    // A cut through the character pair gives the replacement character, never a broken byte.
    std::string half = Text("string_copy", {S(s), R(1), R(2)});
    // Units 1 and 2 are the letter and the first half of the smile. A half has no UTF-8 form of
    // its own, so it becomes U+FFFD.
    EXPECT_EQ(half, "a\xEF\xBF\xBD");
    // Unit 3 is the second half alone, and deleting it leaves the first half behind.
    EXPECT_TRUE(ValidUtf8(Text("string_char_at", {S(s), R(3)})));
    EXPECT_TRUE(ValidUtf8(Text("string_delete", {S(s), R(3), R(1)})));
}

TEST_F(StringBuiltinsTest, AnAsciiTextGivesWhatTheSameWordsBeforeALongerCharacterGive)
{
    // The ASCII text's positions are its bytes; the other text, the same words with a
    // longer character after them, is worked on by its UTF-16 units. Every position
    // inside the words must give the same answer.
    const std::string words = "The quick brown fox; the lazy dog";
    const std::string mixed = words + kEuro;
    const int64_t n = static_cast<int64_t>(words.size());
    // A copy from the mixed text that runs past the words also picks up the euro sign, which the
    // ASCII text cannot have, so it is taken off before comparing.
    auto strip = [&](std::string s) {
        if (s.ends_with(kEuro))
            s.resize(s.size() - kEuro.size());
        return s;
    };
    // The positions run from below the first to one past the last. At n + 1 the mixed text still
    // has its euro sign while the ASCII text has ended, so an empty result is expected there.
    for (int64_t i = -1; i <= n + 1; ++i) {
        const RValue at = R(double(i));
        EXPECT_EQ(Text("string_char_at", {S(words), at}), i <= n ? Text("string_char_at", {S(mixed), at}) : "") << i;
        for (int64_t count : {-1, 0, 1, 3, 100}) {
            const RValue many = R(double(count));
            EXPECT_EQ(Text("string_copy", {S(words), at, many}),
                      i <= n ? strip(Text("string_copy", {S(mixed), at, many})) : "")
                << i << " " << count;
            std::string kept = words;
            // A plain model of deleting: a start outside the text or a count below 1 changes
            // nothing, and a count past the end stops at the end.
            if (i >= 1 && i <= n && count > 0)
                kept.erase(static_cast<size_t>(i - 1), static_cast<size_t>(count));
            EXPECT_EQ(Text("string_delete", {S(words), at, many}), kept) << i << " " << count;
        }
        // Up to n + 1 the insertion lands before the euro sign in the mixed text, so adding the
        // sign to the ASCII result makes the two equal.
        EXPECT_EQ(Text("string_insert", {S("<>"), S(words), at}) + kEuro, Text("string_insert", {S("<>"), S(mixed), at}))
            << i;
    }
    for (const char* sought : {"The", "fox", "dog", "he", "; t", "cat", "g"})
        EXPECT_EQ(StringNum("string_pos", {S(sought), S(words)}), StringNum("string_pos", {S(sought), S(mixed)})) << sought;
    EXPECT_EQ(StringNum("string_pos", {S(kEuro), S(words)}), 0);
    EXPECT_EQ(StringNum("string_length", {S(words)}), n);
    EXPECT_EQ(Text("string_upper", {S(words)}), "THE QUICK BROWN FOX; THE LAZY DOG");
    // The signs next to the letter ranges, '@' and '[' around the capitals and '`' and '{' around
    // the small letters, would change if a range were one too wide.
    EXPECT_EQ(Text("string_lower", {S("ABC xyz [@]^`{}")}), "abc xyz [@]^`{}");
    // A zero byte is a character like any other.
    EXPECT_EQ(Text("string_char_at", {S(std::string("a\0b", 3)), R(2)}), std::string(1, '\0'));
}

TEST_F(StringBuiltinsTest, StringOfIntegersAndQuartersIsThePlainDecimalForm)
{
    char expected[64];
    for (int i = -2000; i <= 2000; ++i) {
        std::snprintf(expected, sizeof(expected), "%d", i);
        // An assertion, so that a broken conversion stops at the first number and does not report
        // thousands.
        ASSERT_EQ(Text("string", {R(i)}), expected);
        if (i % 4 != 0) {  // quarters are exact in binary, so no rounding differs
            std::snprintf(expected, sizeof(expected), "%.2f", i / 4.0);
            ASSERT_EQ(Text("string", {R(i / 4.0)}), expected);
        }
    }
    // Whole numbers at and beyond the 32-bit limits still print every digit and do not switch to
    // the exponent form. -9.1e18 is just inside the 64-bit range.
    for (double big : {123456789.0, -2147483648.0, 4294967296.0, 1e18, -9.1e18}) {
        std::snprintf(expected, sizeof(expected), "%.0f", big);
        EXPECT_EQ(Text("string", {R(big)}), expected);
    }
}

TEST_F(StringBuiltinsTest, CopyCharAtAndDeleteAtTheEdges)
{
    struct RCase {
        const char* name;
        std::vector<RValue> args;
        const char* expected;
    };
    // The functions differ below position 1: a copy starts at the first character and keeps its
    // full count, so -3 with 3 gives "abc", while deleting does nothing and string_char_at gives
    // an empty text. A number passed to string_char_at is not turned into text, so 123 has no
    // first character.
    const RCase cases[] = {
        {"string_copy", {S("abcdef"), R(0), R(2)}, "ab"},
        {"string_copy", {S("abcdef"), R(5), R(10)}, "ef"},
        {"string_copy", {S("abcdef"), R(7), R(1)}, ""},
        {"string_copy", {S("abcdef"), R(2), R(-1)}, ""},
        {"string_copy", {S("abcdef"), R(2), R(0)}, ""},
        {"string_copy", {S("abcdef"), R(-3), R(3)}, "abc"},
        {"string_char_at", {S("abc"), R(0)}, ""},
        {"string_char_at", {S("abc"), R(4)}, ""},
        {"string_char_at", {S("abc"), R(3)}, "c"},
        {"string_char_at", {R(123), R(1)}, ""},
        {"string_delete", {S("abcdef"), R(0), R(2)}, "abcdef"},
        {"string_delete", {S("abcdef"), R(7), R(2)}, "abcdef"},
        {"string_delete", {S("abcdef"), R(2), R(0)}, "abcdef"},
        {"string_delete", {S("abcdef"), R(2), R(2)}, "adef"},
        {"string_delete", {S("abcdef"), R(4), R(100)}, "abc"},
    };
    for (const RCase& c : cases)
        EXPECT_EQ(Text(c.name, c.args), c.expected) << c.name;
}

TEST_F(StringBuiltinsTest, InsertByBytesMovesToTheNearestCharacterBoundary)
{
    // The position names the byte to insert before: 0 is taken as the start, and anything past the
    // end as the end.
    EXPECT_EQ(Text("string_insert", {S("X"), S("ab"), R(0)}), "Xab");
    EXPECT_EQ(Text("string_insert", {S("X"), S("ab"), R(9)}), "abX");
    EXPECT_EQ(Text("string_insert", {S("X"), S("ab"), R(3)}), "abX");
    EXPECT_EQ(Text("string_insert", {S("X"), S("ab"), R(2)}), "aXb");
    // Byte 2 is inside é (bytes 1-2): the boundary before it is as near as the one after.
    EXPECT_EQ(Text("string_insert", {S("X"), S(kE + "z"), R(2)}), "X" + kE + "z");
    // Bytes 2-5 are the smile: byte 3 is nearer its start, byte 5 nearer its end.
    const std::string s = "a" + kSmile;
    // Position 3 is one byte after the start of the smile and three before its end, so the text
    // goes in front. Position 5 is the reverse.
    EXPECT_EQ(Text("string_insert", {S("X"), S(s), R(3)}), "aX" + kSmile);
    EXPECT_EQ(Text("string_insert", {S("X"), S(s), R(5)}), s + "X");
    // This also covers position 4, exactly in the middle, and both outer sides. Only the validity
    // matters here.
    for (int k = 0; k <= 7; ++k)
        EXPECT_TRUE(ValidUtf8(Text("string_insert", {S("X"), S(s), R(k)}))) << k;
}

TEST_F(StringBuiltinsTest, BytesAndCharacterCodes)
{
    EXPECT_EQ(StringNum("ord", {S("")}), 0);
    EXPECT_EQ(StringNum("ord", {S("A")}), 65);
    // ord gives the first byte, not the character's code: é starts with 0xC3.
    EXPECT_EQ(StringNum("ord", {S(kE + "x")}), 0xC3);
    EXPECT_EQ(StringNum("string_byte_at", {S(kE), R(2)}), 0xA9);
    // Positions outside the text give 0 and no other sign of failure.
    EXPECT_EQ(StringNum("string_byte_at", {S("abc"), R(0)}), 0);
    EXPECT_EQ(StringNum("string_byte_at", {S("abc"), R(4)}), 0);
    EXPECT_EQ(Text("chr", {R(65)}), "A");
    EXPECT_EQ(Text("chr", {R(65 + 256)}), "A");  // the low 8 bits
    EXPECT_EQ(Text("chr", {R(0xE9)}), kE);
    // In the font's code page 0x80 is the euro sign, so the byte goes through that page and is not
    // taken as a Unicode code.
    EXPECT_EQ(Text("chr", {R(0x80)}), kEuro);
    EXPECT_EQ(Text("ansi_char", {R(66)}), "B");
    EXPECT_EQ(Text("ansi_char", {R(0xE9)}), kE);
    // A page may leave some bytes unassigned, and those must still come out as valid UTF-8.
    for (int b = 0; b < 256; ++b) {
        EXPECT_TRUE(ValidUtf8(Text("chr", {R(b)}))) << b;
        EXPECT_TRUE(ValidUtf8(Text("ansi_char", {R(b)}))) << b;
    }
    // Another font code page goes through that page.
    Strings_SetCodePageSource([] { return int32_t(1251); });
    // The same byte would be a Latin letter in a western page, so this shows that the source set
    // above is the one asked.
    EXPECT_EQ(Text("chr", {R(0xC0)}), "\xD0\x90");  // Cyrillic capital A
    // The source is global and would otherwise stay Cyrillic for the tests that run after this
    // one.
    Builtins_RegisterAll();  // back to the drawing font's page
}

TEST_F(StringBuiltinsTest, CaseRepeatAndCharacterClasses)
{
    EXPECT_EQ(Text("string_upper", {S("abc" + kE + "z1")}), "ABC\xC3\x89Z1");
    EXPECT_EQ(Text("string_lower", {S("ABC\xC3\x89Z1")}), "abc" + kE + "z1");
    EXPECT_EQ(Text("string_upper", {S(kSmile)}), kSmile);
    EXPECT_EQ(Text("string_repeat", {S("ab"), R(3)}), "ababab");
    EXPECT_EQ(Text("string_repeat", {S("ab"), R(0)}), "");
    EXPECT_EQ(Text("string_repeat", {S("ab"), R(-2)}), "");
    // The count is rounded, not cut: 1.5 becomes 2.
    EXPECT_EQ(Text("string_repeat", {S("ab"), R(1.5)}), "abab");
    ClearError();
    // Two million million bytes are refused with an error before they are built. Only the text is
    // compared here, so the kind goes unchecked.
    EXPECT_EQ(Call("string_repeat", {S("ab"), R(1e12)}).str, "");
    EXPECT_EQ(LastError(), "Error in function string_repeat().");
    EXPECT_EQ(Text("string_letters", {S("a1-B")}), "aB");
    // Only ASCII letters count as letters, so é is dropped here although string_upper knows its
    // capital.
    EXPECT_EQ(Text("string_letters", {S(kE + "xY")}), "xY");
    EXPECT_EQ(Text("string_digits", {S("a1-B2" + kEuro + "3")}), "123");
    EXPECT_EQ(Text("string_lettersdigits", {S("a1-B_2 ")}), "a1B2");
}

TEST_F(StringBuiltinsTest, ReplaceAndCount)
{
    EXPECT_EQ(Text("string_replace", {S("a-b-c"), S("-"), S("+")}), "a+b-c");
    EXPECT_EQ(Text("string_replace_all", {S("a-b-c"), S("-"), S("+")}), "a+b+c");
    // Matches do not overlap: the search goes on after the pair just replaced.
    EXPECT_EQ(Text("string_replace_all", {S("aaaa"), S("aa"), S("b")}), "bb");
    // Inserted text is not searched again, or replacing "a" with "aa" would never end.
    EXPECT_EQ(Text("string_replace_all", {S("aXa"), S("a"), S("aa")}), "aaXaa");
    EXPECT_EQ(Text("string_replace", {S("Abc"), S("a"), S("x")}), "Abc");
    // An empty search text matches nowhere, so the text stays as it is.
    EXPECT_EQ(Text("string_replace_all", {S("abc"), S(""), S("x")}), "abc");
    EXPECT_EQ(Text("string_replace_all", {S(kE + "a" + kE), S(kE), S("e")}), "eae");
    // The sought text comes first here, while the replace functions take it second. Overlaps are
    // not counted, so "aaa" holds "aa" once.
    EXPECT_EQ(StringNum("string_count", {S("aa"), S("aaaa")}), 2);
    EXPECT_EQ(StringNum("string_count", {S("aa"), S("aaa")}), 1);
    EXPECT_EQ(StringNum("string_count", {S(""), S("abc")}), 0);
    EXPECT_EQ(StringNum("string_count", {S(kE), S("x" + kE + "y" + kE)}), 2);
    EXPECT_EQ(StringNum("string_count", {S("z"), S("abc")}), 0);
}

}  // namespace
}  // namespace bvtest
