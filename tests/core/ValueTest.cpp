#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/CStream.h"
#include "core/Utf16.h"
#include "core/Value.h"

namespace {

static_assert(sizeof(CText) == sizeof(void*));
static_assert(sizeof(RValue) <= 24);
static_assert(std::is_nothrow_copy_constructible_v<CText>);
static_assert(std::is_nothrow_move_constructible_v<RValue> && std::is_nothrow_move_assignable_v<RValue>);

const std::string kLong(40, 'x');  // longer than any string keeps in place

TEST(ValueTest, CopiesShareOneTextAndAChangedCopyGetsItsOwn)
{
    RValue a = Value_String(kLong);
    RValue b = a;
    RValue c;
    Value_Copy(c, a);
    EXPECT_TRUE(b.str.SharesWith(a.str));
    EXPECT_TRUE(c.str.SharesWith(a.str));
    EXPECT_EQ(a.str.UseCount(), 3u);
    EXPECT_EQ(b.str.data(), a.str.data());  // the same characters, not a copy of them

    b.str += "y";
    EXPECT_FALSE(b.str.SharesWith(a.str));
    EXPECT_EQ(a.str, kLong);
    EXPECT_EQ(c.str, kLong);
    EXPECT_EQ(b.str, kLong + "y");
    EXPECT_EQ(a.str.UseCount(), 2u);
    EXPECT_EQ(b.str.UseCount(), 1u);

    // Values let go of the text as they are overwritten or end.
    Value_SetReal(c, 1);
    EXPECT_EQ(a.str.UseCount(), 1u);
    {
        RValue d = a;
        EXPECT_EQ(a.str.UseCount(), 2u);
    }
    EXPECT_EQ(a.str.UseCount(), 1u);

    // A move takes the text over and leaves the empty one behind.
    RValue e = std::move(a);
    EXPECT_TRUE(a.str.empty());  // NOLINT: the moved-from state is specified
    EXPECT_EQ(e.str, kLong);
    EXPECT_EQ(e.str.UseCount(), 1u);
}

TEST(ValueTest, ATextKnowsWhetherItIsAllAsciiAsItGrows)
{
    struct RCase {
        std::string text;
        bool ascii;
    };
    const RCase cases[] = {
        {"", true},
        {kLong, true},
        {std::string(1, '\x7F') + "abc", true},
        {"abc\xC3\xA9", false},                    // a two-byte character at the end
        {kLong + "\xF0\x9F\x98\x80" + kLong, false},  // a four-byte one in the middle of words
        {std::string(17, 'a') + "\x80", false},       // a stray byte past the first words
    };
    for (const RCase& c : cases) {
        CText text(c.text);
        EXPECT_EQ(text.IsAscii(), c.ascii) << c.text;
        EXPECT_EQ(text.IsAscii(), c.ascii) << c.text;  // asked again, kept
        EXPECT_EQ(CText::Bytes_AreAscii(c.text), c.ascii) << c.text;
    }

    // Extended in place, the text keeps a true answer; a shared text is left as it was.
    CText grown(kLong);
    ASSERT_TRUE(grown.IsAscii());
    grown += "tail";
    EXPECT_TRUE(grown.IsAscii());
    CText shared = grown;
    grown += "\xC3\xA9";
    EXPECT_FALSE(grown.IsAscii());
    EXPECT_TRUE(shared.IsAscii());
    grown += "more";
    EXPECT_FALSE(grown.IsAscii());

    // Asked first after growing as well.
    CText late(kLong);
    late += "\xE2\x82\xAC";
    EXPECT_FALSE(late.IsAscii());
    EXPECT_TRUE(CText::FromAscii(std::string(kLong)).IsAscii());
}

TEST(ValueTest, ATextJoinedToAnEmptyOneIsShared)
{
    RValue tail = Value_String(kLong);
    RValue text = Value_String("");
    text.str += tail.str;
    EXPECT_TRUE(text.str.SharesWith(tail.str));
    text.str += "";
    EXPECT_TRUE(text.str.SharesWith(tail.str));
    // A text appended to itself, shared or not.
    text.str += text.str;
    EXPECT_EQ(text.str, kLong + kLong);
    EXPECT_EQ(tail.str, kLong);
    text.str += text.str;
    EXPECT_EQ(text.str, kLong + kLong + kLong + kLong);
}

TEST(ValueTest, TheEmptyTextAndRealsHoldNoText)
{
    const CText empties[] = {CText(), CText(""), CText(std::string()), CText(std::string_view()),
                             CText(std::string_view("abc", 0))};
    for (const CText& t : empties) {
        EXPECT_TRUE(t.empty());
        EXPECT_EQ(t.UseCount(), 0u);
        EXPECT_EQ(t.size(), 0u);
        EXPECT_STREQ(t.c_str(), "");
        EXPECT_EQ(t, "");
        EXPECT_EQ(static_cast<const std::string&>(t), std::string());
        EXPECT_FALSE(t.SharesWith(CText()));
    }
    RValue real = Value_Real(2.5);
    EXPECT_EQ(real.str.UseCount(), 0u);
    CText cleared("abc");
    cleared.clear();
    EXPECT_EQ(cleared.UseCount(), 0u);
}

// Results clear the field that is not theirs; a copy takes both fields as they are.
TEST(ValueTest, ResultsClearTheOtherFieldAndCopiesKeepBoth)
{
    RValue v = Value_String("text");
    v.val = 7;
    Value_SetReal(v, 1.5);
    EXPECT_EQ(v.kind, kValueReal);
    EXPECT_EQ(v.val, 1.5);
    EXPECT_TRUE(v.str.empty());

    Value_SetString(v, "abc");
    EXPECT_EQ(v.kind, kValueString);
    EXPECT_EQ(v.val, 0.0);
    EXPECT_EQ(v.str, "abc");
    v.val = 3;
    Value_SetString(v, CText("shared"));
    EXPECT_EQ(v.val, 0.0);
    Value_SetString(v, std::string("moved"));
    EXPECT_EQ(v.val, 0.0);
    EXPECT_EQ(v.str, "moved");
    Value_SetString(v, v.str);  // its own text
    EXPECT_EQ(v.str, "moved");

    // A value as loaded may carry any kind and both fields; a copy keeps all three.
    RValue odd{7, 1.5, "kept"};
    RValue copy = Value_Real(9);
    Value_Copy(copy, odd);
    EXPECT_EQ(copy.kind, 7);
    EXPECT_EQ(copy.val, 1.5);
    EXPECT_EQ(copy.str, "kept");
    RValue realWithText{kValueReal, 2.0, "old"};
    Value_Copy(copy, realWithText);
    EXPECT_EQ(copy.kind, kValueReal);
    EXPECT_EQ(copy.str, "old");
    Value_Copy(copy, copy);
    EXPECT_EQ(copy.str, "old");
    EXPECT_EQ(copy.val, 2.0);
}

TEST(ValueTest, TheStreamFormIsKindRealAndText)
{
    const RValue cases[] = {Value_Real(0), Value_Real(-2.25), Value_String(""), Value_String("t\xC3\xA9xt"),
                            RValue{7, 1.5, "kept"}, RValue{-1, 0, ""}};
    for (const RValue& v : cases) {
        SCOPED_TRACE(v.str);
        CStream s;
        Value_SaveToStream(v, s);
        CStream expected;
        expected.WriteInteger(v.kind);
        expected.WriteReal(v.val);
        expected.WriteString(std::string(v.str));
        EXPECT_EQ(s.Bytes(), expected.Bytes());

        s.Seek(0);
        RValue back = Value_String("something before");
        Value_LoadFromStream(back, s);
        EXPECT_EQ(back.kind, v.kind);
        EXPECT_EQ(back.val, v.val);
        EXPECT_EQ(back.str, v.str);
        EXPECT_EQ(back.str.empty(), back.str.UseCount() == 0);
    }
}

TEST(ValueTest, ATextReadsAsAString)
{
    RValue v = Value_String(kLong + "!");
    const std::string& asString = v.str;
    std::string_view asView = v.str;
    EXPECT_EQ(asString.data(), v.str.data());
    EXPECT_EQ(asView.data(), v.str.data());
    EXPECT_EQ(asView.size(), kLong.size() + 1);
    EXPECT_EQ(v.str.back(), '!');
    EXPECT_EQ(v.str[0], 'x');
    EXPECT_EQ(v.str.find('!'), kLong.size());
    EXPECT_EQ(v.str.substr(kLong.size()), "!");

    CText a("ab"), b("abc");
    EXPECT_TRUE(a < b);
    EXPECT_TRUE(a == std::string("ab"));
    EXPECT_TRUE("ab" == a);
    EXPECT_TRUE(a != b);
    EXPECT_EQ(a.compare(b), std::string("ab").compare("abc"));
    EXPECT_EQ(a + b, "ababc");
    EXPECT_EQ("<" + a + ">", "<ab>");
    EXPECT_EQ(a + std::string("!"), "ab!");
    EXPECT_EQ(std::string("!") + a, "!ab");
    std::ostringstream out;
    out << a;
    EXPECT_EQ(out.str(), "ab");

    CText assigned;
    assigned = std::string("s");
    EXPECT_EQ(assigned, "s");
    assigned = std::string_view("v");
    EXPECT_EQ(assigned, "v");
    assigned = "c";
    EXPECT_EQ(assigned, "c");
}

// The UTF-16 order worked out from the UTF-16 forms themselves.
int Reference(std::string_view a, std::string_view b)
{
    const int c = Utf8_ToUtf16(a).compare(Utf8_ToUtf16(b));
    return (c > 0) - (c < 0);
}

TEST(ValueTest, TextOrderIsTheUtf16OrderOfEveryText)
{
    const char* cases[][2] = {
        {"", ""}, {"", "a"}, {"abc", "abd"}, {"abcdefghij", "abcdefghik"}, {"abcdefghij", "abcdefghi"},
        {"a\xC3\xA9", "a\xC3\xA8"}, {"\xC3\xA9", "\xC3"}, {"ab\xC3", "ab\xC3\xA9"}, {"\xFF", "\xFE"},
        {"\xFF", "\xEF\xBF\xBD"}, {"x\xEF\xBF\xBD", "x\xF0\x9F\x98\x80"}, {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x81"},
        {"\xEE\x80\x80", "\xF0\x90\x80\x80"}, {"abcdefgh\xE2\x82\xAC", "abcdefgh\xE2\x82\xAD"},
        {"abcdefg\xE2\x82\xAC", "abcdefg\xE2\x82"}, {"aaaaaaaaaaaaaaaaZ", "aaaaaaaaaaaaaaaa\xC3\xA9"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c[0]) + " | " + c[1]);
        EXPECT_EQ(Utf16_Compare(c[0], c[1]), Reference(c[0], c[1]));
        EXPECT_EQ(Utf16_Compare(c[1], c[0]), Reference(c[1], c[0]));
    }
    // Texts from a few bytes that make every kind of character and fault, mostly sharing
    // a long prefix.
    const unsigned char bytes[] = {'a', 'b', 0x7F, 0x80, 0xBF, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xED, 0xEE, 0xF0, 0x9F, 0x98, 0xFF};
    std::mt19937 random(7);
    auto Make = [&](size_t n) {
        std::string s;
        for (size_t k = 0; k < n; ++k)
            s += static_cast<char>(bytes[random() % std::size(bytes)]);
        return s;
    };
    for (int round = 0; round < 20000; ++round) {
        const std::string prefix = Make(random() % 12);
        const std::string a = prefix + Make(random() % 4), b = prefix + Make(random() % 4);
        ASSERT_EQ(Utf16_Compare(a, b), Reference(a, b)) << a << " | " << b;
    }
}

}  // namespace
