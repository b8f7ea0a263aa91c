#include "core/CStream.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/Files.h"

namespace {

constexpr size_t kZlibChunk = 32 * 1024;
// The least and the most room a compressed field is first given to inflate into: a
// large field starts no larger than this and grows by what it turns out to hold.
constexpr size_t kInflateFirst = 4 * 1024;
constexpr size_t kInflateFirstMost = 64 * 1024 * 1024;
// No stored field can describe more than this; it bounds what a damaged or hostile
// compressed field can make us allocate.
constexpr size_t kMaxInflatedSize = size_t(1) << 31;

// The room a field that has filled `produced` bytes from `used` of its `n` packed bytes
// is given next: what the rate so far makes of the whole, a little more, kept between a
// quarter more than now (so that growth stays geometric) and twice as much (so that a
// field whose start packs far better than its rest never asks for more than twice what
// it has shown).
size_t InflateRoom(size_t produced, size_t used, size_t n)
{
    const double now = double(produced);
    const double whole = used ? now * double(n) / double(used) : 2.0 * now;
    const double next = std::clamp(whole * 1.0625 + double(kZlibChunk), now * 1.25, now * 2.0);
    return next >= double(kMaxInflatedSize) ? kMaxInflatedSize : static_cast<size_t>(next);
}

}  // namespace

// A field's inflating, from its packed bytes (which must outlive it). A field within
// bytes that have passed a check value of their own is not checked again: zlib's
// Adler-32 of the result is a second pass over every inflated byte that could only find
// what the check of the packed bytes has already ruled out. Its data is still read to
// its end.
struct CStream::RFieldInflater {
    z_stream zs{};
    size_t packed = 0;
    bool ended = false;

    RFieldInflater(const uint8_t* data, size_t n, bool checked) : packed(n)
    {
        if (inflateInit(&zs) != Z_OK)
            throw EDecompressionError("zlib: cannot start inflating");
        if (checked)
            (void)inflateValidate(&zs, 0);
        zs.next_in = const_cast<Bytef*>(data);
        zs.avail_in = static_cast<uInt>(n);
    }
    RFieldInflater(const RFieldInflater& other) : packed(other.packed), ended(other.ended)
    {
        if (inflateCopy(&zs, const_cast<z_stream*>(&other.zs)) != Z_OK)
            throw EDecompressionError("zlib: cannot copy an inflate");
    }
    RFieldInflater& operator=(const RFieldInflater&) = delete;
    ~RFieldInflater() { inflateEnd(&zs); }

    size_t Used() const { return packed - zs.avail_in; }

    // Inflates into the `room` bytes at `out` until they are full or the field ends;
    // returns the bytes written. Damaged or cut-short data throws.
    size_t Into(uint8_t* out, size_t room)
    {
        size_t produced = 0;
        while (!ended && produced < room) {
            // zlib counts in 32 bits; a larger room is offered a piece at a time.
            const size_t piece = std::min<size_t>(room - produced, UINT32_MAX);
            zs.next_out = out + produced;
            zs.avail_out = static_cast<uInt>(piece);
            const int rc = inflate(&zs, Z_NO_FLUSH);
            // Z_BUF_ERROR only says that no progress was possible: the input ran out.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                throw EDecompressionError("zlib: compressed data is damaged");
            const size_t step = piece - zs.avail_out;
            produced += step;
            ended = rc == Z_STREAM_END;
            if (!ended && step == 0 && (zs.avail_in == 0 || rc == Z_BUF_ERROR))
                throw EDecompressionError("zlib: compressed data is truncated");
        }
        return produced;
    }
};

void CStream::RFieldInflaterEnd::operator()(RFieldInflater* inflater) const noexcept { delete inflater; }

namespace {

// Inflates straight into the result, every byte written once. It starts at a few times
// the packed size and grows by the rate seen so far, so a large field is moved at most a
// few times on its way to its size, never appended piece by piece. (A template only
// because the inflater is the stream's own type.)
template <typename Inflater> CStreamBytes Inflate(Inflater& z)
{
    CStreamBytes out(std::clamp(z.packed * 4, kInflateFirst, kInflateFirstMost));
    size_t produced = 0;
    while (!z.ended) {
        if (produced == out.size()) {
            if (out.size() == kMaxInflatedSize)
                throw EDecompressionError("zlib: compressed data is too large");
            out.resize(InflateRoom(produced, z.Used(), z.packed));
        }
        produced += z.Into(out.data() + produced, out.size() - produced);
    }
    out.resize(produced);
    // Most fields live only while their record is read, so spare room is given back (a
    // copy) only when it is more than the field itself: data that hardly packed.
    if (out.capacity() - produced > produced + kInflateFirst)
        out.shrink_to_fit();
    return out;
}

std::vector<uint8_t> Deflate(const uint8_t* data, size_t n)
{
    z_stream zs{};
    if (deflateInit(&zs, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw EDecompressionError("zlib: cannot start deflating");
    std::vector<uint8_t> out;
    zs.next_in = const_cast<Bytef*>(data);
    zs.avail_in = static_cast<uInt>(n);
    uint8_t chunk[kZlibChunk];
    int rc;
    do {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = deflate(&zs, Z_FINISH);
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
    } while (rc == Z_OK);
    deflateEnd(&zs);
    if (rc != Z_STREAM_END)
        throw EDecompressionError("zlib: deflating failed");
    return out;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Each key-stream byte is the top byte of the next draw: the low bits of these
// generators are the weakest.
inline uint8_t KeyByte(LocalRandom& rng) { return static_cast<uint8_t>(rng.Next() >> 24); }

// LocalRandom's steps over the states of its generators side by side, held as vectors
// for the run so that each step is one operation over all of them. Processors with wide
// vectors do it in an instruction or two; the plain build needs a few for each, so the
// wider forms are built beside it and the one the processor has is chosen when the
// program starts. Sixteen steps' top bytes (one generator to a column) are turned into
// sixteen bytes for each generator and mixed into its run sixteen at a time, so the key
// stream never goes through memory. A step waits on the multiplication of the one
// before it, so the generators are held as several groups of sixteen whose steps are
// interleaved: while one group's multiplications run, the next group's start.
__attribute__((target_clones("avx512f", "avx2", "default"))) void MixSideBySide(
    uint32_t* statesA, uint32_t* statesB, size_t draws, const uint8_t* in, uint8_t* out)
{
    constexpr size_t kLanes = 16;
    constexpr size_t kGroups = LocalRandom::kSideBySide / kLanes;
    static_assert(kGroups * kLanes == LocalRandom::kSideBySide, "the generators come in groups of sixteen");
    typedef uint32_t States __attribute__((vector_size(4 * kLanes)));
    typedef uint8_t Bytes __attribute__((vector_size(kLanes)));
    States a[kGroups], b[kGroups];
    std::memcpy(a, statesA, sizeof a);
    std::memcpy(b, statesB, sizeof b);
    for (size_t t = 0; t < draws; t += kLanes) {
        const size_t steps = std::min(kLanes, draws - t);
        Bytes rows[kGroups][kLanes];
        for (size_t k = 0; k < steps; ++k)
            for (size_t g = 0; g < kGroups; ++g) {
                a[g] = 36969u * (a[g] & 0xFFFFu) + (a[g] >> 16);
                b[g] = 18000u * (b[g] & 0xFFFFu) + (b[g] >> 16);
                rows[g][k] = __builtin_convertvector(((a[g] << 16) + b[g]) >> 24, Bytes);
            }
        for (size_t g = 0; g < kGroups; ++g) {
            const uint8_t* const gin = in + g * kLanes * draws;
            uint8_t* const gout = out + g * kLanes * draws;
            if (steps < kLanes) {
                for (size_t j = 0; j < kLanes; ++j)
                    for (size_t k = 0; k < steps; ++k)
                        gout[j * draws + t + k] = static_cast<uint8_t>(gin[j * draws + t + k] ^ rows[g][k][j]);
                continue;
            }
            // Four perfect shuffles of sixteen rows of sixteen turn rows into columns.
            Bytes* r = rows[g];
            for (int pass = 0; pass < 4; ++pass) {
                Bytes next[kLanes];
                for (size_t i = 0; i < kLanes / 2; ++i) {
                    next[2 * i] = __builtin_shufflevector(r[i], r[i + 8], 0, 16, 1, 17, 2, 18, 3, 19, 4, 20,
                                                          5, 21, 6, 22, 7, 23);
                    next[2 * i + 1] = __builtin_shufflevector(r[i], r[i + 8], 8, 24, 9, 25, 10, 26, 11, 27,
                                                              12, 28, 13, 29, 14, 30, 15, 31);
                }
                std::memcpy(r, next, sizeof next);
            }
            for (size_t j = 0; j < kLanes; ++j) {
                Bytes data;
                std::memcpy(&data, gin + j * draws + t, sizeof data);
                data ^= r[j];
                std::memcpy(gout + j * draws + t, &data, sizeof data);
            }
        }
    }
    std::memcpy(statesA, a, sizeof a);
    std::memcpy(statesB, b, sizeof b);
}

// Writes `in` mixed with the key stream of `rng` to `out` (which may be `in`). The range
// is cut in as many lanes as generators run side by side, each generator skipped to the
// start of its lane: one generator's draws wait on each other, many do not, and their
// steps are the same operations on many values at once.
void MixKey(LocalRandom& rng, const uint8_t* in, uint8_t* out, size_t n)
{
    constexpr size_t kLanes = LocalRandom::kSideBySide;
    // Below this many bytes a lane, skipping the generators costs more than it saves.
    constexpr size_t kLeast = 64;
    size_t i = 0;
    const size_t lane = n / kLanes;
    if (lane >= kLeast) {
        std::vector<LocalRandom> gens(kLanes, rng);
        const LocalRandom::Leap leap = LocalRandom::LeapOf(lane);
        bool skipped = true;
        for (size_t j = 1; j < kLanes && skipped; ++j) {
            gens[j] = gens[j - 1];
            skipped = gens[j].Skip(leap);
        }
        if (skipped) {
            LocalRandom::MixTopBytes(gens.data(), lane, in, out);
            rng = gens[kLanes - 1];
            i = kLanes * lane;
        }
    }
    for (; i < n; ++i)
        out[i] = static_cast<uint8_t>(in[i] ^ KeyByte(rng));
}

// Undoes the chaining of `n` bytes at `q` in place, the key stream `key` beside them:
// plain[i] = q[i] - key[i] - plain[i - 1], the byte before the first being `previous`.
// Returns the last plain byte. Each byte waits on the one before it, so it is worked
// out sixteen at a time as a running sum instead: with every other byte negated the
// chain is plain sums, whose running total a vector builds in four shifted adds, the
// total so far carried from one vector to the next in one add.
uint8_t Unchain(const uint8_t* key, uint8_t* q, size_t n, uint8_t previous)
{
    typedef uint8_t Bytes __attribute__((vector_size(16)));
    const Bytes odd = {0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF};
    const Bytes zero = {};
    // Negates the bytes at odd places.
    auto alternate = [&odd](Bytes v) { return (v ^ odd) - odd; };
    // The running sum from place 0 to place i, negated at odd places, of the run so far:
    // one vector's sum, its last byte carried (the runs are even, so the signs line up).
    Bytes total = zero - previous;
    size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        Bytes c, k;
        std::memcpy(&c, q + i, 16);
        std::memcpy(&k, key + i, 16);
        Bytes e = alternate(c - k);
        e += __builtin_shufflevector(zero, e, 0, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30);
        e += __builtin_shufflevector(zero, e, 0, 0, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29);
        e += __builtin_shufflevector(zero, e, 0, 0, 0, 0, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27);
        e += __builtin_shufflevector(zero, e, 0, 0, 0, 0, 0, 0, 0, 0, 16, 17, 18, 19, 20, 21, 22, 23);
        e += total;
        total = __builtin_shufflevector(e, e, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15);
        const Bytes plain = alternate(e);
        std::memcpy(q + i, &plain, 16);
    }
    if (i)
        previous = q[i - 1];
    for (; i < n; ++i) {
        q[i] = static_cast<uint8_t>(q[i] - key[i] - previous);
        previous = q[i];
    }
    return previous;
}

// The check value over long runs, by folding: the running remainder is kept as 512 bits
// in four 128-bit parts, each multiplied on (carry-less) past the next 64 bytes and
// added to them, so that four products run at once and the division by the polynomial
// is done only at the end. The constants are x^k mod P for the distances folded over,
// bit-reflected as the check value is. `crc` is the running value before its final
// inversion; `n` is a multiple of 16 and at least 64.
typedef long long Bits128 __attribute__((vector_size(16)));
typedef uint32_t Words128 __attribute__((vector_size(16)));

inline Bits128 Load128(const uint8_t* at)
{
    Bits128 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

// The carry-less product of the halves of `a` and `b` that `which` picks (bit 0 for
// `a`, bit 4 for `b`: 0 the low, 1 the high half).
template <int which> __attribute__((target("pclmul"))) inline Bits128 Clmul(Bits128 a, Bits128 b)
{
    return __builtin_ia32_pclmulqdq128(a, b, which);
}

// One part carried 128 bits on by `k` (its two halves' distances), onto `next`.
__attribute__((target("pclmul"))) inline Bits128 Fold128(Bits128 part, Bits128 k, Bits128 next)
{
    return Clmul<0x00>(part, k) ^ Clmul<0x11>(part, k) ^ next;
}

__attribute__((target("pclmul"))) uint32_t FoldCrc(uint32_t crc, const uint8_t* data, size_t n)
{
    const Bits128 k512 = {0x0154442bd4, 0x01c6e41596};
    const Bits128 k128 = {0x01751997d0, 0x00ccaa009e};
    const Bits128 k64 = {0x0163cd6124, 0};
    const Bits128 barrett = {0x01db710641, 0x01f7011641};
    const Bits128 low32 = {0xFFFFFFFF, 0xFFFFFFFF};
    const Words128 none = {};
    Bits128 x1 = Load128(data) ^ Bits128{static_cast<long long>(crc), 0};
    Bits128 x2 = Load128(data + 16), x3 = Load128(data + 32), x4 = Load128(data + 48);
    data += 64;
    n -= 64;
    for (; n >= 64; data += 64, n -= 64) {
        x1 = Fold128(x1, k512, Load128(data));
        x2 = Fold128(x2, k512, Load128(data + 16));
        x3 = Fold128(x3, k512, Load128(data + 32));
        x4 = Fold128(x4, k512, Load128(data + 48));
    }
    x1 = Fold128(x1, k128, x2);
    x1 = Fold128(x1, k128, x3);
    x1 = Fold128(x1, k128, x4);
    for (; n >= 16; data += 16, n -= 16)
        x1 = Fold128(x1, k128, Load128(data));
    // 128 bits to 64 (the high half moved down onto the low one carried on), then to 32
    // by Barrett reduction.
    x1 = Bits128{x1[1], 0} ^ Clmul<0x10>(x1, k128);
    const Bits128 down32 = reinterpret_cast<Bits128>(__builtin_shufflevector(reinterpret_cast<Words128>(x1), none, 1, 2, 3, 4));
    x1 = down32 ^ Clmul<0x00>(x1 & low32, k64);
    Bits128 q = Clmul<0x10>(x1 & low32, barrett);
    q = Clmul<0x00>(q & low32, barrett);
    return reinterpret_cast<Words128>(x1 ^ q)[1];
}

// The check value of `n` more bytes on a value so far, as crc32_z gives it: long runs
// by folding where the processor multiplies without carries, the rest by zlib.
uint32_t Crc32(uint32_t crc, const uint8_t* data, size_t n)
{
    static const bool kFolds = __builtin_cpu_supports("pclmul");
    if (kFolds && n >= 64) {
        const size_t bulk = n & ~size_t(15);
        crc = ~FoldCrc(~crc, data, bulk);
        data += bulk;
        n -= bulk;
    }
    return static_cast<uint32_t>(crc32_z(crc, data, n));
}

// The bytes a scrambled block is unscrambled and checked in at a time: the check value
// then runs over bytes that are still in the cache.
constexpr size_t kMixChunk = 64 * 1024;

}  // namespace

LocalRandom::LocalRandom(uint32_t seed)
    : m_a(seed * 1664525u + 1013904223u), m_b(seed ^ 0x6C078965u)
{
    // A multiply-with-carry state of 0 would stay 0.
    if ((m_a & 0xFFFFu) == 0) m_a |= 0x1234u;
    if ((m_b & 0xFFFFu) == 0) m_b |= 0x4321u;
}

uint32_t LocalRandom::Next()
{
    m_a = 36969u * (m_a & 0xFFFFu) + (m_a >> 16);
    m_b = 18000u * (m_b & 0xFFFFu) + (m_b >> 16);
    return (m_a << 16) + m_b;
}

// A multiply-with-carry step by `a` in base 2^16 is, for a state s in [1, a*2^16 - 2],
// s -> s * a mod (a*2^16 - 1), and it stays in that range; k steps multiply by a^k.
namespace {

constexpr uint64_t kMultiplierA = 36969u, kMultiplierB = 18000u;
constexpr uint64_t kModulusA = (kMultiplierA << 16) - 1, kModulusB = (kMultiplierB << 16) - 1;

uint64_t PowerMod(uint64_t base, uint64_t e, uint64_t m)
{
    uint64_t r = 1;
    for (base %= m; e; e >>= 1) {
        if (e & 1) r = r * base % m;
        base = base * base % m;
    }
    return r;
}

}  // namespace

LocalRandom::Leap LocalRandom::LeapOf(uint64_t k)
{
    return {PowerMod(kMultiplierA, k, kModulusA), PowerMod(kMultiplierB, k, kModulusB)};
}

bool LocalRandom::Skip(const Leap& leap)
{
    if (m_a == 0 || m_a >= kModulusA || m_b == 0 || m_b >= kModulusB)
        return false;
    m_a = static_cast<uint32_t>(uint64_t(m_a) * leap.a % kModulusA);
    m_b = static_cast<uint32_t>(uint64_t(m_b) * leap.b % kModulusB);
    return true;
}

bool LocalRandom::Skip(uint64_t k) { return Skip(LeapOf(k)); }

void LocalRandom::MixTopBytes(LocalRandom* gens, size_t draws, const uint8_t* in, uint8_t* out)
{
    uint32_t a[kSideBySide], b[kSideBySide];
    for (size_t j = 0; j < kSideBySide; ++j) {
        a[j] = gens[j].m_a;
        b[j] = gens[j].m_b;
    }
    MixSideBySide(a, b, draws, in, out);
    for (size_t j = 0; j < kSideBySide; ++j) {
        gens[j].m_a = a[j];
        gens[j].m_b = b[j];
    }
}

CStream::CStream(const void* data, size_t size)
    : m_data(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size)
{
}

CStream::CStream(const CStream& other)
    : m_data(other.m_data), m_pos(other.m_pos), m_checked(other.m_checked),
      m_rest(other.m_rest ? new RFieldInflater(*other.m_rest) : nullptr)
{
}

CStream& CStream::operator=(const CStream& other)
{
    if (this != &other)
        *this = CStream(other);
    return *this;
}

bool CStream::LoadFromFile(const std::string& path, uint64_t bound)
{
    Clear();
    platform::FileReader reader;
    if (!reader.Open(path) || reader.Size() > bound)
        return false;
    m_data.resize(static_cast<size_t>(reader.Size()));
    if (!reader.ReadAt(0, m_data.data(), m_data.size())) {
        Clear();
        return false;
    }
    return true;
}

void CStream::Clear()
{
    m_data.clear();
    m_pos = 0;
    m_checked = false;
    m_rest.reset();
}

void CStream::Require(size_t n)
{
    if (n > Remaining() && !(m_rest && Pull(n)))
        throw EStreamError("Stream read error");
}

bool CStream::Pull(size_t n)
{
    // Grown by at most twice what has come out so far, so a count in damaged data never
    // has more asked for it than the field turns out to hold.
    const size_t want = m_pos + n;
    while (m_data.size() < want && !m_rest->ended) {
        const size_t held = m_data.size();
        if (held >= kMaxInflatedSize)
            throw EDecompressionError("zlib: compressed data is too large");
        const size_t room = std::min({std::max({want, held * 2, kInflateFirst}), held * 2 + kInflateFirst,
                                      kMaxInflatedSize});
        m_data.resize(room);
        m_data.resize(held + m_rest->Into(m_data.data() + held, room - held));
    }
    if (m_rest->ended)
        m_rest.reset();
    return n <= Remaining();
}

void CStream::Read(void* out, size_t n)
{
    if (m_rest && n > Remaining() && n >= kStraightLeast) {
        ReadStraight(static_cast<uint8_t*>(out), n);
        return;
    }
    Require(n);
    if (n)
        std::memcpy(out, m_data.data() + m_pos, n);
    m_pos += n;
}

void CStream::ReadStraight(uint8_t* out, size_t n)
{
    const size_t held = Remaining();
    if (held)
        std::memcpy(out, m_data.data() + m_pos, held);
    if (m_rest->Into(out + held, n - held) != n - held)
        throw EStreamError("Stream read error");
    // The bytes before the run went with it; what is held from now on follows it.
    m_data.clear();
    m_pos = 0;
}

void CStream::FinishField()
{
    if (m_rest)
        Pull(std::numeric_limits<size_t>::max() - m_pos);
}

void CStream::Write(const void* data, size_t n)
{
    // Bytes written here have passed no check.
    m_checked = false;
    // A write past the end leaves zeros between the old end and the position.
    if (m_pos > m_data.size())
        m_data.insert(m_data.end(), m_pos - m_data.size(), uint8_t(0));
    if (m_pos + n > m_data.size())
        m_data.resize(m_pos + n);
    if (n)
        std::memcpy(m_data.data() + m_pos, data, n);
    m_pos += n;
}

// Little-endian on every host this runs on; the byte copies keep reads unaligned-safe.
static_assert(std::endian::native == std::endian::little, "the stream format is little-endian");

bool CStream::ReadBoolean() { return ReadInteger() > 0; }
void CStream::WriteBoolean(bool value) { WriteInteger(value ? 1 : 0); }

std::string CStream::ReadString()
{
    int32_t n = ReadInteger();
    if (n <= 0)
        return {};
    Require(static_cast<size_t>(n));
    std::string s(reinterpret_cast<const char*>(m_data.data() + m_pos), static_cast<size_t>(n));
    m_pos += static_cast<size_t>(n);
    return s;
}

void CStream::WriteString(std::string_view value)
{
    WriteInteger(static_cast<int32_t>(value.size()));
    // Most texts saved are empty: the count alone is the field.
    if (!value.empty())
        Write(value.data(), value.size());
}

std::unique_ptr<CStream> CStream::ReadStream()
{
    int32_t n = ReadInteger();
    if (n < 0)
        throw EStreamError("Stream read error");
    Require(static_cast<size_t>(n));
    auto s = std::make_unique<CStream>(m_data.data() + m_pos, static_cast<size_t>(n));
    s->m_checked = m_checked;
    m_pos += static_cast<size_t>(n);
    return s;
}

void CStream::WriteStream(const CStream& source)
{
    WriteInteger(static_cast<int32_t>(source.Size()));
    Write(source.Data(), source.Size());
}

std::unique_ptr<CStream> CStream::ReadStreamC()
{
    int32_t n = ReadInteger();
    if (n < 0)
        throw EStreamError("Stream read error");
    Require(static_cast<size_t>(n));
    RFieldInflater z(m_data.data() + m_pos, static_cast<size_t>(n), m_checked);
    auto s = std::make_unique<CStream>(Inflate(z));
    s->m_checked = m_checked;
    m_pos += static_cast<size_t>(n);
    return s;
}

std::unique_ptr<CStream> CStream::ReadStreamCInParts()
{
    int32_t n = ReadInteger();
    if (n < 0)
        throw EStreamError("Stream read error");
    Require(static_cast<size_t>(n));
    auto s = std::make_unique<CStream>();
    s->m_rest.reset(new RFieldInflater(m_data.data() + m_pos, static_cast<size_t>(n), m_checked));
    s->m_checked = m_checked;
    m_pos += static_cast<size_t>(n);
    return s;
}

void CStream::WriteStreamC(const CStream& source)
{
    std::vector<uint8_t> packed = Deflate(source.Data(), source.Size());
    WriteInteger(static_cast<int32_t>(packed.size()));
    Write(packed.data(), packed.size());
}

std::optional<platform::Image> CStream::ReadBitmap()
{
    if (!ReadBoolean())
        return std::nullopt;
    std::unique_ptr<CStream> file = ReadStreamC();
    platform::Image image;
    if (!platform::Image_DecodeBmp(file->Data(), file->Size(), image))
        return std::nullopt;
    return image;
}

void CStream::WriteBitmap(const platform::Image* bitmap)
{
    WriteBoolean(bitmap != nullptr);
    if (bitmap)
        WriteStreamC(CStream(platform::Image_EncodeBmp(*bitmap)));
}

int32_t CStream::CheckSum() const
{
    int32_t sum = 0;
    for (uint8_t b : m_data)
        sum = (sum + b) % 1000000;
    return sum;
}

std::string CStream::ConvertToString() const
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(m_data.size() * 2);
    for (uint8_t b : m_data) {
        text.push_back(kDigits[b >> 4]);
        text.push_back(kDigits[b & 15]);
    }
    return text;
}

void CStream::ConvertFromString(std::string_view text)
{
    Clear();
    m_data.reserve(text.size() / 2);
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            throw EConvertError(std::string("'").append(text.substr(i, 2)) + "' is not a valid hexadecimal byte");
        m_data.push_back(static_cast<uint8_t>(hi * 16 + lo));
    }
    m_pos = 0;
}

// Stored form: I seed in clear, I n, n scrambled bytes, I check value of the plain bytes.
std::unique_ptr<CStream> CStream::ReadStreamE()
{
    uint32_t seed = static_cast<uint32_t>(ReadInteger());
    int32_t n = ReadInteger();
    if (n < 0)
        throw EStreamError("Stream read error");
    Require(static_cast<size_t>(n) + 4);
    // Unscrambled while copied, and checked a piece at a time behind the copy.
    CStreamBytes plain(static_cast<size_t>(n));
    LocalRandom rng(seed);
    uint32_t crc = static_cast<uint32_t>(crc32_z(0, nullptr, 0));
    const uint8_t* in = m_data.data() + m_pos;
    for (size_t at = 0; at < plain.size(); at += kMixChunk) {
        const size_t piece = std::min(kMixChunk, plain.size() - at);
        MixKey(rng, in + at, plain.data() + at, piece);
        crc = Crc32(crc, plain.data() + at, piece);
    }
    m_pos += static_cast<size_t>(n);
    uint32_t check = static_cast<uint32_t>(ReadInteger());
    if (crc != check)
        throw EStreamError("Scrambled data is damaged");
    auto s = std::make_unique<CStream>(std::move(plain));
    s->m_checked = true;
    return s;
}

void CStream::WriteStreamE(const CStream& source, uint32_t seed)
{
    CStream scrambled(source.Data(), source.Size());
    scrambled.Encrypt(seed, 0, scrambled.Size());
    WriteInteger(static_cast<int32_t>(seed));
    WriteStream(scrambled);
    WriteInteger(static_cast<int32_t>(CalcCRC(source.Data(), source.Size())));
}

void CStream::Encrypt(uint32_t key, size_t from, size_t to)
{
    LocalRandom rng(key);
    to = std::min(to, m_data.size());
    if (from < to)
        MixKey(rng, m_data.data() + from, m_data.data() + from, to - from);
}

void CStream::Decrypt(uint32_t key, size_t from, size_t to) { Encrypt(key, from, to); }

void CStream::Encrypt2(uint32_t key, size_t from, size_t to)
{
    LocalRandom rng(key);
    to = std::min(to, m_data.size());
    uint8_t previous = 0;
    uint8_t* const p = m_data.data();
    for (size_t i = from; i < to; ++i) {
        const uint8_t plain = p[i];
        p[i] = static_cast<uint8_t>(plain + KeyByte(rng) + previous);
        previous = plain;
    }
}

void CStream::Decrypt2(uint32_t key, size_t from, size_t to)
{
    LocalRandom rng(key);
    to = std::min(to, m_data.size());
    // The key stream is drawn a piece ahead by MixKey's side-by-side generators; the
    // chaining to the byte before is what stays one byte after the other.
    static constexpr uint8_t zeros[kMixChunk] = {};
    std::vector<uint8_t> stream(kMixChunk);
    uint8_t previous = 0;
    uint8_t* const p = m_data.data();
    for (size_t at = from; at < to; at += kMixChunk) {
        const size_t piece = std::min(kMixChunk, to - at);
        MixKey(rng, zeros, stream.data(), piece);
        previous = Unchain(stream.data(), p + at, piece, previous);
    }
}

void CStream::DecryptWad(size_t base, size_t end)
{
    if (base + 4 > end || end > m_data.size())
        throw EStreamError("Stream read error");
    uint32_t key;
    std::memcpy(&key, m_data.data() + base, 4);
    Decrypt2(key, base + 4, end);
}

void CStream::EncryptWad(size_t base, size_t end)
{
    if (base + 4 > end || end > m_data.size())
        throw EStreamError("Stream write error");
    uint32_t key;
    std::memcpy(&key, m_data.data() + base, 4);
    Encrypt2(key, base + 4, end);
}

// zlib's tables are built when it is compiled; nothing is left to set up.
void CStream::InitFastCRC() { (void)crc32_z(0, nullptr, 0); }

uint32_t CStream::CalcCRC(const uint8_t* data, size_t n)
{
    return Crc32(0, data, n);
}
