// The message bytes as the network carries them, built by hand here, and the decoder
// against bytes that other players could send: everything that is not exactly one
// message is refused and leaves the message as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "multiplayer/MessageCodec.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The sender field is not filled in, because the encoded bytes have no place for it; tests that
// care set player themselves.
TMess Make(bool ismessage, int32_t messid, RValue val)
{
    TMess m;
    m.ismessage = ismessage;
    m.messid = messid;
    m.val = std::move(val);
    return m;
}

struct REncodeCase {
    const char* what;
    TMess message;
    Bytes bytes;
};

TEST(MessageCodecTest, EncodesByteForByte)
{
    // Layout checked here: flag byte, four-byte id, kind byte (0 real, 1 string), then eight bytes
    // of double or a four-byte count and the text, numbers low byte first. So 258, 0x0102, becomes
    // 02 01 00 00, and 1.5, 0x3FF8000000000000, ends in F8 3F. The count is of bytes, not
    // characters: C3 A9 is one character with count 2.
    const REncodeCase cases[] = {
        {"real 1.5 as message 5", Make(true, 5, Value_Real(1.5)),
         {1, 5, 0, 0, 0, 0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F}},
        {"real -2 as shared index 258", Make(false, 258, Value_Real(-2)),
         {0, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0xC0}},
        {"negative id", Make(true, -1, Value_Real(0)), {1, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"string hi", Make(true, 7, Value_String("hi")), {1, 7, 0, 0, 0, 1, 2, 0, 0, 0, 'h', 'i'}},
        {"empty string", Make(true, 7, Value_String("")), {1, 7, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"UTF-8 string", Make(false, 0, Value_String("\xC3\xA9")), {0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 0xC3, 0xA9}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MPlay_EncodeMessage(c.message), c.bytes) << c.what;
}

TEST(MessageCodecTest, LongStringsAreCutToTheLimitAndStillDecode)
{
    std::string text(kMessageMaxText + 500, 'x');
    // Marks the last byte that may survive, so a cut at the wrong place shows in the comparison
    // with substr below.
    text[kMessageMaxText - 1] = 'y';
    Bytes bytes = MPlay_EncodeMessage(Make(true, 1, Value_String(text)));
    // Asserted, not expected, since the next line indexes bytes 6 to 9.
    ASSERT_EQ(bytes.size(), kMessageMaxBytes);
    EXPECT_EQ(bytes[6] | bytes[7] << 8 | bytes[8] << 16 | bytes[9] << 24, kMessageMaxText);
    TMess out;
    ASSERT_TRUE(MPlay_DecodeMessage(bytes.data(), bytes.size(), out));
    EXPECT_EQ(out.val.str, text.substr(0, kMessageMaxText));
}

TEST(MessageCodecTest, DecodesWhatItEncodes)
{
    // The text with a zero inside must keep all three bytes, which holds only if its length comes
    // from the count and not from a terminator.
    const TMess cases[] = {Make(true, 5, Value_Real(1.5)), Make(false, 1000000, Value_Real(-0.25)),
                           Make(true, -7, Value_String("")), Make(true, 3, Value_String(std::string("a\0b", 3)))};
    for (const TMess& m : cases) {
        Bytes bytes = MPlay_EncodeMessage(m);
        TMess out;
        out.player = 42;
        ASSERT_TRUE(MPlay_DecodeMessage(bytes.data(), bytes.size(), out));
        EXPECT_EQ(out.ismessage, m.ismessage);
        EXPECT_EQ(out.messid, m.messid);
        EXPECT_EQ(out.val.kind, m.val.kind);
        // Number and text are both compared whatever the kind, so the decoder must leave the
        // unused one as Value_Real or Value_String does.
        EXPECT_EQ(out.val.val, m.val.val);
        EXPECT_EQ(out.val.str, m.val.str);
        EXPECT_EQ(out.player, 42u) << "the sender is the caller's to set";
    }
}

TEST(MessageCodecTest, AnyNonZeroFlagByteCounts)
{
    // The kind byte follows the same rule as the flag: 0x80 also means a string.
    const Bytes bytes = {9, 3, 0, 0, 0, 0x80, 1, 0, 0, 0, 'z'};
    TMess out;
    ASSERT_TRUE(MPlay_DecodeMessage(bytes.data(), bytes.size(), out));
    EXPECT_TRUE(out.ismessage);
    EXPECT_TRUE(Value_IsString(out.val));
    EXPECT_EQ(out.val.str, "z");
}

struct RDamagedCase {
    const char* what;
    Bytes bytes;
};

TEST(MessageCodecTest, RefusesEverythingThatIsNotExactlyOneMessage)
{
    Bytes longest = MPlay_EncodeMessage(Make(true, 1, Value_String(std::string(kMessageMaxText, 'q'))));
    Bytes overLimit = longest;
    // Only the two low bytes of the count are rewritten; bytes 8 and 9 stay as encoded, which
    // relies on the limit plus one not carrying into them.
    overLimit[6] = static_cast<uint8_t>((kMessageMaxText + 1) & 0xFF);
    overLimit[7] = static_cast<uint8_t>((kMessageMaxText + 1) >> 8);
    // Makes the text as long as its count says, so the limit is the one reason left to refuse it.
    overLimit.push_back('q');
    // The huge counts guard the length arithmetic: in 32 bits, 0x7FFFFFFF plus the 10 bytes before
    // the text overflows a signed sum, and 0xFFFFFFFF plus 10 wraps to 9, less than the 11 bytes
    // given.
    const RDamagedCase cases[] = {
        {"nothing", {}},
        {"head only", {1, 5, 0, 0, 0}},
        {"real cut short", {1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8}},
        {"real with a byte more", {1, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0}},
        {"string without its count", {1, 5, 0, 0, 0, 1, 2, 0, 0}},
        {"string count past the bytes", {1, 5, 0, 0, 0, 1, 3, 0, 0, 0, 'a', 'b'}},
        {"string count far past the bytes", {1, 5, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}},
        {"negative string count", {1, 5, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}},
        {"string with a byte more", {1, 5, 0, 0, 0, 1, 1, 0, 0, 0, 'a', 'b'}},
        {"string over the limit", overLimit},
    };
    for (const auto& c : cases) {
        // These values differ from those in the damaged bytes (flag 1, id 5 or 1), so a decoder
        // that writes fields before it has checked everything is caught.
        TMess out = Make(false, 77, Value_String("kept"));
        out.player = 9;
        EXPECT_FALSE(MPlay_DecodeMessage(c.bytes.data(), c.bytes.size(), out)) << c.what;
        EXPECT_FALSE(out.ismessage) << c.what;
        EXPECT_EQ(out.messid, 77) << c.what;
        EXPECT_EQ(out.val.str, "kept") << c.what;
        EXPECT_EQ(out.player, 9u) << c.what;
    }
    TMess out;
    // 14 is the right length for a real, so the length alone cannot cause the refusal.
    EXPECT_FALSE(MPlay_DecodeMessage(nullptr, 14, out));
    EXPECT_TRUE(MPlay_DecodeMessage(longest.data(), longest.size(), out)) << "the longest a sender makes is taken";
}

}  // namespace
