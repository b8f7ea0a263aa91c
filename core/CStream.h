#pragma once
// The typed little-endian memory stream in which the game data, every resource
// record, every saved game and the text form of the data structures are stored.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Image.h"

// A read past the end, or a count that cannot fit in what is left. Loaders catch it
// and report the data as corrupt.
class EStreamError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A compressed field whose zlib data does not inflate.
class EDecompressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A text that is not hexadecimal where a hexadecimal byte is expected.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An allocator whose new elements are left as they are instead of cleared: a stream's
// room is always written before it is read (by a file read, an inflate, an unscrambling
// copy), so clearing it first would be a pass over the whole buffer for nothing.
template <typename T> class CUnclearedAllocator : public std::allocator<T> {
public:
    template <typename U> struct rebind {
        using other = CUnclearedAllocator<U>;
    };
    CUnclearedAllocator() = default;
    template <typename U> CUnclearedAllocator(const CUnclearedAllocator<U>&) noexcept {}
    template <typename U> void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <typename U, typename... A> void construct(U* p, A&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<A>(args)...);
    }
};
using CStreamBytes = std::vector<uint8_t, CUnclearedAllocator<uint8_t>>;

class CStream {
public:
    CStream() = default;
    explicit CStream(CStreamBytes bytes) : m_data(std::move(bytes)) {}
    explicit CStream(const std::vector<uint8_t>& bytes) : CStream(bytes.data(), bytes.size()) {}
    CStream(const void* data, size_t size);
    // A copy of a field read in parts goes on inflating on its own.
    CStream(const CStream& other);
    CStream& operator=(const CStream& other);
    CStream(CStream&&) noexcept = default;
    CStream& operator=(CStream&&) noexcept = default;
    ~CStream() = default;

    // Replaces the contents with those of a regular file of at most `bound` bytes, read
    // straight into the stream's room; false (and the stream empty) otherwise.
    [[nodiscard]] bool LoadFromFile(const std::string& path, uint64_t bound);

    // Raw access.
    size_t Size() const { return m_data.size(); }
    size_t Position() const { return m_pos; }
    size_t Remaining() const { return m_pos < m_data.size() ? m_data.size() - m_pos : 0; }
    void Seek(size_t pos) { m_pos = pos; }
    void Clear();
    const uint8_t* Data() const { return m_data.data(); }
    uint8_t* Data() { return m_data.data(); }
    // A copy of the contents.
    std::vector<uint8_t> Bytes() const { return {m_data.begin(), m_data.end()}; }
    void Read(void* out, size_t n);
    void Write(const void* data, size_t n);
    // Throws EStreamError unless n more bytes can be read.
    void Require(size_t n);

    // Field forms. A saved game is mostly these, one after another: a field that the bytes
    // held (or the room reserved) can take is read or written in line.
    int32_t ReadInteger() { return ReadRaw<int32_t>(); }
    void WriteInteger(int32_t value) { WriteRaw(value); }
    double ReadReal() { return ReadRaw<double>(); }
    void WriteReal(double value) { WriteRaw(value); }
    bool ReadBoolean();
    void WriteBoolean(bool value);
    std::string ReadString();
    void WriteString(std::string_view value);
    std::unique_ptr<CStream> ReadStream();
    void WriteStream(const CStream& source);
    // Inflated and checked against its Adler-32, unless this stream's bytes are checked
    // ones (see ReadStreamE).
    std::unique_ptr<CStream> ReadStreamC();
    void WriteStreamC(const CStream& source);
    // The same field inflated as it is read, for a record whose bulk is one run of bytes
    // read with Read: reads inflate what they need, a run of at least kStraightLeast
    // bytes is inflated straight into where it is read to, and then only what follows it
    // is held (Size, Remaining, Data and Position count from there). Size and Remaining
    // count only what has been inflated so far. This stream must outlive the result and
    // stay as it is.
    std::unique_ptr<CStream> ReadStreamCInParts();
    static constexpr size_t kStraightLeast = 64 * 1024;
    bool InParts() const { return m_rest != nullptr; }
    // Inflates the rest of a field read in parts, so that damage after what was read is
    // still found; nothing for any other stream.
    void FinishField();
    // A missing or undecodable bitmap reads as nothing; the position is past the field either way.
    std::optional<platform::Image> ReadBitmap();
    void WriteBitmap(const platform::Image* bitmap);

    // Sum of all bytes, kept modulo 1,000,000; detects damage only.
    int32_t CheckSum() const;
    // Two upper-case hexadecimal digits per byte, from the start of the stream.
    std::string ConvertToString() const;
    // Replaces the contents with the bytes of a hexadecimal text; an odd last character
    // is ignored. Throws EConvertError for a pair that is not hexadecimal.
    void ConvertFromString(std::string_view text);

    // Scrambled stream field: the payload as a new stream, unscrambled and checked. The
    // check value covers every byte of it, so the fields read from it, and theirs, are
    // taken as checked.
    std::unique_ptr<CStream> ReadStreamE();
    void WriteStreamE(const CStream& source, uint32_t seed);

    // In-place scrambling of the byte range [from, to) under a key. Encrypt/Decrypt
    // mix each byte with a key stream; Encrypt2/Decrypt2 also chain each byte to the
    // one before it, so that damage spreads to the rest of the range.
    void Encrypt(uint32_t key, size_t from, size_t to);
    void Decrypt(uint32_t key, size_t from, size_t to);
    void Encrypt2(uint32_t key, size_t from, size_t to);
    void Decrypt2(uint32_t key, size_t from, size_t to);
    // Unscrambles the appended game data that starts at `base`: its key is the
    // Integer stored in clear at `base`; the rest up to `end` is unscrambled.
    void DecryptWad(size_t base, size_t end);
    // The writer's side of DecryptWad.
    void EncryptWad(size_t base, size_t end);

    // The standard CRC-32 check value of a byte range (reflected 0xEDB88320, starting
    // and ending with all bits set).
    static void InitFastCRC();
    static uint32_t CalcCRC(const uint8_t* data, size_t n);

private:
    struct RFieldInflater;
    struct RFieldInflaterEnd {
        void operator()(RFieldInflater* inflater) const noexcept;
    };

    template <typename T> T ReadRaw()
    {
        T value;
        if (m_pos <= m_data.size() && m_data.size() - m_pos >= sizeof value) [[likely]] {
            std::memcpy(&value, m_data.data() + m_pos, sizeof value);
            m_pos += sizeof value;
        } else {
            Read(&value, sizeof value);
        }
        return value;
    }
    // At the end, within the room the bytes have, the bytes grow by the field's size
    // without a call (their new elements are left uncleared, so no store is made) and the
    // field is copied in.
    template <typename T> void WriteRaw(T value)
    {
        const size_t pos = m_pos;
        if (pos == m_data.size() && m_data.capacity() - pos >= sizeof value) [[likely]] {
            m_checked = false;
            for (size_t k = 0; k < sizeof value; ++k)
                m_data.emplace_back();
            std::memcpy(m_data.data() + pos, &value, sizeof value);
            m_pos = pos + sizeof value;
        } else {
            Write(&value, sizeof value);
        }
    }
    // Inflates more of a field read in parts until n more bytes are held or the field
    // ends; whether they are.
    bool Pull(size_t n);
    void ReadStraight(uint8_t* out, size_t n);

    CStreamBytes m_data;
    size_t m_pos = 0;
    // The bytes came from a scrambled field whose check value they matched, and so did
    // every field read from them: their compressed fields are not checked again.
    bool m_checked = false;
    // What is left to inflate of a field read in parts.
    std::unique_ptr<RFieldInflater, RFieldInflaterEnd> m_rest;
};

// The small generator of two 32-bit states behind the key streams.
class LocalRandom {
public:
    explicit LocalRandom(uint32_t seed);
    uint32_t Next();
    // Moves the generator `k` draws on at the cost of a few multiplications, when its
    // states are past the start-up values that lie outside their cycle; false (and
    // nothing changed) otherwise.
    bool Skip(uint64_t k);
    // What `k` draws multiply each state by, worked out once for many generators.
    struct Leap {
        uint64_t a;
        uint64_t b;
    };
    static Leap LeapOf(uint64_t k);
    bool Skip(const Leap& leap);

    // The kSideBySide generators at `gens` run side by side, each `draws` times, generator
    // j mixing the top bytes of its draws into the j-th of as many runs of `draws` bytes
    // laid end to end: out[j * draws + t] = in[j * draws + t] ^ the top byte of draw t of
    // generator j. `out` may be `in`.
    static constexpr size_t kSideBySide = 64;
    static void MixTopBytes(LocalRandom* gens, size_t draws, const uint8_t* in, uint8_t* out);

private:
    uint32_t m_a;
    uint32_t m_b;
};
