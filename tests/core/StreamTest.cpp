#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/CStream.h"
#include "platform/Files.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> list)
{
    std::vector<uint8_t> v;
    for (int b : list)
        v.push_back(static_cast<uint8_t>(b));
    return v;
}

struct BytesCase {
    const char* name;
    std::function<void(CStream&)> write;
    std::vector<uint8_t> expected;
};

TEST(StreamTest, WritersProduceTheStoredBytes)
{
    const BytesCase cases[] = {
        {"true", [](CStream& s) { s.WriteBoolean(true); }, Bytes({1, 0, 0, 0})},
        {"false", [](CStream& s) { s.WriteBoolean(false); }, Bytes({0, 0, 0, 0})},
        {"integer -2", [](CStream& s) { s.WriteInteger(-2); }, Bytes({0xFE, 0xFF, 0xFF, 0xFF})},
        {"empty string", [](CStream& s) { s.WriteString(""); }, Bytes({0, 0, 0, 0})},
        // "é" is two bytes of UTF-8: the count is in bytes, not characters.
        {"utf-8 string", [](CStream& s) { s.WriteString("\xC3\xA9t"); }, Bytes({3, 0, 0, 0, 0xC3, 0xA9, 't'})},
        {"real 1.0", [](CStream& s) { s.WriteReal(1.0); }, Bytes({0, 0, 0, 0, 0, 0, 0xF0, 0x3F})},
        {"stream", [](CStream& s) { s.WriteStream(CStream("ab", 2)); }, Bytes({2, 0, 0, 0, 'a', 'b'})},
    };
    for (const auto& c : cases) {
        CStream s;
        c.write(s);
        EXPECT_EQ(s.Bytes(), c.expected) << c.name;
    }
}

struct ReadCase {
    const char* name;
    std::vector<uint8_t> stored;
    std::function<void(CStream&)> check;
    size_t positionAfter;
};

TEST(StreamTest, ReadersInterpretTheStoredBytes)
{
    const ReadCase cases[] = {
        {"-1 reads as false", Bytes({0xFF, 0xFF, 0xFF, 0xFF}), [](CStream& s) { EXPECT_FALSE(s.ReadBoolean()); }, 4},
        {"2 reads as true", Bytes({2, 0, 0, 0}), [](CStream& s) { EXPECT_TRUE(s.ReadBoolean()); }, 4},
        {"count -5 is empty", Bytes({0xFB, 0xFF, 0xFF, 0xFF, 'x'}), [](CStream& s) { EXPECT_EQ(s.ReadString(), ""); }, 4},
        {"count 0 is empty", Bytes({0, 0, 0, 0, 'x'}), [](CStream& s) { EXPECT_EQ(s.ReadString(), ""); }, 4},
        {"string", Bytes({2, 0, 0, 0, 'h', 'i'}), [](CStream& s) { EXPECT_EQ(s.ReadString(), "hi"); }, 6},
    };
    for (const auto& c : cases) {
        CStream s(c.stored);
        c.check(s);
        EXPECT_EQ(s.Position(), c.positionAfter) << c.name;
    }
}

TEST(StreamTest, EveryFieldFormRoundTrips)
{
    CStream inner("payload", 7);
    platform::Image image;
    image.width = 2;
    image.height = 3;
    for (int i = 0; i < 2 * 3 * 4; ++i)
        image.bgra.push_back(static_cast<uint8_t>(i * 10));

    CStream s;
    s.WriteInteger(INT32_MIN);
    s.WriteReal(-0.125);
    s.WriteBoolean(true);
    s.WriteString("a\xE2\x82\xAC z");
    s.WriteStream(inner);
    s.WriteStreamC(inner);
    s.WriteBitmap(&image);
    s.WriteBitmap(nullptr);
    s.WriteStreamE(inner, 1234);

    s.Seek(0);
    EXPECT_EQ(s.ReadInteger(), INT32_MIN);
    EXPECT_EQ(s.ReadReal(), -0.125);
    EXPECT_TRUE(s.ReadBoolean());
    EXPECT_EQ(s.ReadString(), "a\xE2\x82\xAC z");
    EXPECT_EQ(s.ReadStream()->Bytes(), inner.Bytes());
    EXPECT_EQ(s.ReadStreamC()->Bytes(), inner.Bytes());
    auto bitmap = s.ReadBitmap();
    ASSERT_TRUE(bitmap.has_value());
    EXPECT_EQ(bitmap->width, 2);
    EXPECT_EQ(bitmap->height, 3);
    EXPECT_EQ(bitmap->bgra, image.bgra);
    EXPECT_FALSE(s.ReadBitmap().has_value());
    EXPECT_EQ(s.ReadStreamE()->Bytes(), inner.Bytes());
    EXPECT_EQ(s.Remaining(), 0u);
}

TEST(StreamTest, WritingAStreamLeavesTheSourcePositionAlone)
{
    CStream source("abcdef", 6);
    source.Seek(4);
    CStream s;
    s.WriteStream(source);
    s.WriteStreamC(source);
    EXPECT_EQ(source.Position(), 4u);
    s.Seek(0);
    EXPECT_EQ(s.ReadStream()->Size(), 6u);
    EXPECT_EQ(s.ReadStreamC()->Size(), 6u);
}

TEST(StreamTest, EmptyCompressedStreamIsAValidZlibStream)
{
    CStream s;
    s.WriteStreamC(CStream());
    ASSERT_GE(s.Size(), 4u + 8u);  // header, an empty deflate block and the Adler-32 trailer
    EXPECT_EQ(s.Data()[4], 0x78);
    s.Seek(0);
    EXPECT_EQ(s.ReadStreamC()->Size(), 0u);
}

TEST(StreamTest, ReadsPastTheEndThrowAndNeverReturnPartialValues)
{
    CStream three(Bytes({1, 2, 3}));
    EXPECT_THROW(three.ReadInteger(), EStreamError);
    // A count larger than what is left fails before anything is allocated.
    CStream huge(Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a'}));
    EXPECT_THROW(huge.ReadString(), EStreamError);
    CStream huge2(Bytes({0xFF, 0xFF, 0xFF, 0x7F, 'a'}));
    EXPECT_THROW(huge2.ReadStream(), EStreamError);
    CStream negative(Bytes({0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_THROW(negative.ReadStreamC(), EStreamError);
    CStream realShort(Bytes({0, 0, 0, 0, 0, 0, 0}));
    EXPECT_THROW(realShort.ReadReal(), EStreamError);
}

TEST(StreamTest, DamagedCompressedDataThrowsTheDecompressionError)
{
    CStream good;
    good.WriteStreamC(CStream("some payload that compresses", 28));
    std::vector<uint8_t> damaged = good.Bytes();
    damaged[8] ^= 0x55;
    CStream s(damaged);
    EXPECT_THROW(s.ReadStreamC(), EDecompressionError);

    std::vector<uint8_t> truncated = good.Bytes();
    truncated.erase(truncated.end() - 6, truncated.end());
    int32_t n = static_cast<int32_t>(truncated.size() - 4);
    std::memcpy(truncated.data(), &n, 4);
    CStream t(truncated);
    EXPECT_THROW(t.ReadStreamC(), EDecompressionError);
}

// A compressed field is checked against its Adler-32 unless it lies in a scrambled field
// whose check value has already covered its bytes, and the fields within it likewise; a
// field cut short is an error either way.
TEST(StreamTest, CompressedFieldsAreCheckedOnceUnlessTheirBytesWereCheckedBefore)
{
    CStream inner;
    inner.WriteStreamC(CStream("some payload that compresses", 28));
    std::vector<uint8_t> damaged = inner.Bytes();
    damaged.back() ^= 0x01;  // the last byte of the Adler-32 trailer
    CStream plain(damaged);
    EXPECT_THROW(plain.ReadStreamC(), EDecompressionError);

    CStream nested;
    nested.WriteStream(CStream(damaged));
    CStream s;
    s.WriteStreamE(CStream(damaged), 7);
    s.WriteStreamE(nested, 8);
    s.Seek(0);
    EXPECT_EQ(s.ReadStreamE()->ReadStreamC()->Bytes(), CStream("some payload that compresses", 28).Bytes());
    EXPECT_EQ(s.ReadStreamE()->ReadStream()->ReadStreamC()->Size(), 28u);

    std::vector<uint8_t> cut = inner.Bytes();
    cut.pop_back();
    const int32_t n = static_cast<int32_t>(cut.size() - 4);
    std::memcpy(cut.data(), &n, 4);
    CStream t;
    t.WriteStreamE(CStream(cut), 9);
    t.Seek(0);
    EXPECT_THROW(t.ReadStreamE()->ReadStreamC(), EDecompressionError);
}

// A field read in parts gives what the whole field gives: small reads inflate what they
// need, a long run is inflated straight into its target, what follows it is read after
// it, and a copy goes on by itself. A run longer than the field is a read error, and
// damage or a cut after what was read is found when the field is finished.
TEST(StreamTest, FieldsReadInPartsGiveWhatTheWholeFieldGives)
{
    std::vector<uint8_t> run(CStream::kStraightLeast * 3 + 5);
    for (size_t i = 0; i < run.size(); ++i)
        run[i] = static_cast<uint8_t>(i * 7 + i / 300);
    CStream record;
    record.WriteInteger(41);
    record.WriteString("name");
    record.Write(run.data(), run.size());
    record.WriteInteger(42);
    CStream field;
    field.WriteStreamC(record);
    field.Seek(0);
    std::unique_ptr<CStream> s = field.ReadStreamCInParts();
    EXPECT_EQ(field.Remaining(), 0u);
    ASSERT_TRUE(s->InParts());
    EXPECT_EQ(s->ReadInteger(), 41);
    EXPECT_EQ(s->ReadString(), "name");
    CStream copy(*s);
    std::vector<uint8_t> got(run.size());
    s->Read(got.data(), got.size());
    EXPECT_EQ(got, run);
    EXPECT_EQ(s->ReadInteger(), 42);
    EXPECT_THROW(s->ReadInteger(), EStreamError);
    s->FinishField();
    EXPECT_FALSE(s->InParts());
    std::vector<uint8_t> again(run.size());
    copy.Read(again.data(), again.size());
    EXPECT_EQ(again, run);
    EXPECT_EQ(copy.ReadInteger(), 42);

    // The run asked for is longer than what the field holds.
    field.Seek(0);
    s = field.ReadStreamCInParts();
    s->ReadInteger();
    s->ReadString();
    std::vector<uint8_t> longer(run.size() + 5);
    EXPECT_THROW(s->Read(longer.data(), longer.size()), EStreamError);

    // A damaged check value, and a field cut short, after the part that was read.
    std::vector<uint8_t> damaged = field.Bytes();
    damaged.back() ^= 0x01;
    std::vector<uint8_t> cut = field.Bytes();
    cut.resize(cut.size() - 3);
    const int32_t n = static_cast<int32_t>(cut.size() - 4);
    std::memcpy(cut.data(), &n, 4);
    for (const auto* bytes : {&damaged, &cut}) {
        CStream bad(*bytes);
        s = bad.ReadStreamCInParts();
        EXPECT_EQ(s->ReadInteger(), 41);
        EXPECT_THROW(s->FinishField(), EDecompressionError);
    }
}

// Fields that inflate to far more, about as much and far less than a few times their
// packed size, so that the result grows several times, fits at once or gives room back;
// each comes back whole, and cut short anywhere it is an error, never a shorter field.
TEST(StreamTest, CompressedFieldsOfEveryRateComeBackWholeAndCutShortAreAnError)
{
    std::vector<uint8_t> zeros(3 << 20, 0);
    std::vector<uint8_t> noise(300000);
    uint32_t seed = 99;
    for (auto& b : noise) {
        seed = seed * 1103515245u + 12345u;
        b = static_cast<uint8_t>(seed >> 24);
    }
    std::vector<uint8_t> mixed;
    for (size_t i = 0; i < 400000; ++i)
        mixed.push_back(static_cast<uint8_t>(i % 7 == 0 ? noise[i % noise.size()] : i / 1000));
    const std::pair<const char*, const std::vector<uint8_t>*> cases[] = {
        {"zeros", &zeros}, {"noise", &noise}, {"mixed", &mixed}};
    for (const auto& [name, plain] : cases) {
        CStream s;
        s.WriteStreamC(CStream(*plain));
        s.Seek(0);
        EXPECT_EQ(s.ReadStreamC()->Bytes(), *plain) << name;

        const size_t packed = s.Size() - 4;
        for (size_t keep : {packed / 3, packed - 5}) {
            std::vector<uint8_t> cut(s.Data(), s.Data() + 4 + keep);
            const int32_t n = static_cast<int32_t>(keep);
            std::memcpy(cut.data(), &n, 4);
            CStream t(cut);
            EXPECT_THROW(t.ReadStreamC(), EDecompressionError) << name << " cut to " << keep;
        }
    }
}

TEST(StreamTest, BitmapThatDoesNotDecodeReadsAsNothingPastTheField)
{
    CStream s;
    s.WriteBoolean(true);
    s.WriteStreamC(CStream("not a bitmap", 12));
    s.WriteInteger(77);
    s.Seek(0);
    EXPECT_FALSE(s.ReadBitmap().has_value());
    EXPECT_EQ(s.ReadInteger(), 77);
}

TEST(StreamTest, HexTextForms)
{
    CStream abc("abc", 3);
    EXPECT_EQ(abc.ConvertToString(), "616263");
    CStream s;
    s.ConvertFromString("4A0");
    EXPECT_EQ(s.Bytes(), Bytes({0x4A}));
    EXPECT_EQ(s.Position(), 0u);
    s.ConvertFromString("ff00Ab");
    EXPECT_EQ(s.Bytes(), Bytes({0xFF, 0x00, 0xAB}));
    EXPECT_THROW(s.ConvertFromString("12G4"), EConvertError);
}

TEST(StreamTest, CheckSumSumsEveryByteModuloAMillion)
{
    EXPECT_EQ(CStream().CheckSum(), 0);
    CStream s(std::vector<uint8_t>(5000, 255));  // 1,275,000
    s.Seek(100);
    EXPECT_EQ(s.CheckSum(), 275000);
}

TEST(StreamTest, ScrambledFieldDetectsDamage)
{
    CStream s;
    s.WriteStreamE(CStream("the resources of a game", 23), 99);
    std::vector<uint8_t> bytes = s.Bytes();
    // The payload is not stored in clear.
    EXPECT_EQ(std::search(bytes.begin(), bytes.end(), std::begin("resources"), std::end("resources") - 1),
              bytes.end());
    bytes[12] ^= 1;
    CStream damaged(bytes);
    EXPECT_THROW(damaged.ReadStreamE(), EStreamError);
}

TEST(StreamTest, ScramblingALongRangeMatchesTheKeyStreamDrawnOneByOne)
{
    // Long ranges are scrambled by generators skipped ahead; the bytes must be those
    // of the one generator drawn in order, for seeds whose start lies off the cycle too.
    for (uint32_t seed : {0u, 1u, 99u, 0xFFFFFFFFu, 0x9E3779B9u, 2422800383u, 1179647999u}) {
        for (size_t n : {size_t(255), size_t(256), size_t(1000), size_t(1024), size_t(2063), size_t(4096),
                         size_t(4485), size_t(40003)}) {
            std::vector<uint8_t> plain(n);
            for (size_t i = 0; i < n; ++i)
                plain[i] = static_cast<uint8_t>(i * 31 + seed);
            CStream s(plain);
            s.Encrypt(seed, 0, n);
            LocalRandom rng(seed);
            size_t wrong = 0;
            for (size_t i = 0; i < n; ++i)
                wrong += s.Data()[i] != static_cast<uint8_t>(plain[i] ^ (rng.Next() >> 24));
            EXPECT_EQ(wrong, 0u) << seed << " " << n;
        }
        LocalRandom skipped(seed), stepped(seed);
        skipped.Next(), skipped.Next(), stepped.Next(), stepped.Next();
        ASSERT_TRUE(skipped.Skip(5000)) << seed;
        for (int i = 0; i < 5000; ++i)
            stepped.Next();
        EXPECT_EQ(skipped.Next(), stepped.Next()) << seed;
    }
}

TEST(StreamTest, WadScramblingIsUndoneByItsInverse)
{
    // The scrambling draws its key stream one byte at a time and chains byte to byte; the
    // unscrambling draws it ahead, side by side, over long ranges and in pieces, and undoes
    // the chain sixteen bytes at a time, so ranges that start at an odd place and end
    // short of a whole vector are among them.
    for (size_t base : {size_t(0), size_t(3)})
        for (size_t n : {size_t(9), size_t(21), size_t(300), size_t(64 * 1024 + 5), size_t(100003)}) {
            std::vector<uint8_t> plain(n);
            for (size_t i = 0; i < plain.size(); ++i)
                plain[i] = static_cast<uint8_t>(i * 7 + i / 251);
            plain[base] = 0x11;  // the key, kept in clear
            CStream s(plain);
            s.EncryptWad(base, s.Size());
            EXPECT_NE(s.Bytes(), plain);
            EXPECT_EQ(s.Data()[base], 0x11);
            s.DecryptWad(base, s.Size());
            EXPECT_EQ(s.Bytes(), plain) << base << " " << n;
        }
}

TEST(StreamTest, CheckValueIsTheStandardCrc32)
{
    const char* text = "123456789";
    EXPECT_EQ(CStream::CalcCRC(reinterpret_cast<const uint8_t*>(text), 9), 0xCBF43926u);
    EXPECT_EQ(CStream::CalcCRC(nullptr, 0), 0u);

    // Against the plain bit-at-a-time form over data of every length up to a few
    // machine words and past a few folds of 64 and 16 bytes, and a long run, so that
    // any fast path and its tail are covered.
    auto slow = [](const uint8_t* data, size_t n) {
        uint32_t c = 0xFFFFFFFFu;
        for (size_t i = 0; i < n; ++i) {
            c ^= data[i];
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        }
        return c ^ 0xFFFFFFFFu;
    };
    std::vector<uint8_t> data(100003);
    uint32_t x = 2463534242u;
    for (uint8_t& b : data) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = static_cast<uint8_t>(x >> 11);
    }
    for (size_t n = 0; n <= 200; ++n)
        EXPECT_EQ(CStream::CalcCRC(data.data() + 3, n), slow(data.data() + 3, n)) << n;
    EXPECT_EQ(CStream::CalcCRC(data.data(), data.size()), slow(data.data(), data.size()));
}

TEST(StreamTest, AWritePastTheEndLeavesZerosBefore)
{
    // The stream's room is not cleared when it grows; the gap a write leaves must be.
    CStream s;
    s.WriteInteger(-1);
    s.Clear();
    s.Seek(6);
    s.WriteInteger(0x04030201);
    EXPECT_EQ(s.Bytes(), Bytes({0, 0, 0, 0, 0, 0, 1, 2, 3, 4}));
}

TEST(StreamTest, ReadsARegularFileWithinItsBound)
{
    bvtest::TempDir dir;
    const std::string path = dir.File("data.bin");
    std::vector<uint8_t> bytes(70000);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t>(i * 13 + i / 256);
    ASSERT_TRUE(platform::File_WriteAll(path, bytes.data(), bytes.size()));
    CStream s;
    ASSERT_TRUE(s.LoadFromFile(path, bytes.size()));
    EXPECT_EQ(s.Bytes(), bytes);
    EXPECT_EQ(s.Position(), 0u);
    // A larger file than the bound, a folder and nothing at all leave the stream empty.
    EXPECT_FALSE(s.LoadFromFile(path, bytes.size() - 1));
    EXPECT_EQ(s.Size(), 0u);
    EXPECT_FALSE(s.LoadFromFile(dir.path(), 1 << 20));
    EXPECT_FALSE(s.LoadFromFile(dir.File("missing"), 1 << 20));
    EXPECT_EQ(s.Size(), 0u);
}

}  // namespace
