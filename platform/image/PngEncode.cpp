// PNG written with zlib alone, in the program itself: the pictures a game saves (F9, the
// screen, sprites, surfaces) need none of the codecs' module's libraries.
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <new>

#include "platform/Image.h"

namespace platform {
namespace {

void PutBigEndian(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// Ends the chunk whose length field starts at `start`: its length and its CRC (over the
// type and the data).
void CloseChunk(std::vector<uint8_t>& out, size_t start)
{
    const size_t length = out.size() - start - 8;
    for (int k = 0; k < 4; ++k)
        out[start + size_t(k)] = static_cast<uint8_t>(length >> (24 - 8 * k));
    uLong crc = crc32(0, nullptr, 0);
    const uint8_t* p = out.data() + start + 4;
    for (size_t left = length + 4; left > 0;) {
        const uInt n = left > 0x40000000u ? 0x40000000u : uInt(left);
        crc = crc32(crc, p, n);
        p += n;
        left -= n;
    }
    PutBigEndian(out, uint32_t(crc));
}

size_t OpenChunk(std::vector<uint8_t>& out, const char* type)
{
    const size_t start = out.size();
    PutBigEndian(out, 0);
    out.insert(out.end(), type, type + 4);
    return start;
}

// The rows, each after its filter byte (none), through one zlib stream appended to `out`.
bool Deflate(const uint8_t* bgra, int width, int height, std::vector<uint8_t>& out)
{
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    const size_t rowBytes = size_t(width) * 4;
    std::vector<uint8_t> row(1 + rowBytes);
    // Room for the whole stream at once, so that the output never moves while zlib writes.
    out.reserve(out.size() + deflateBound(&z, uLong(height) * uLong(row.size())) + 16);
    bool ok = true;
    for (int y = 0; ok && y < height; ++y) {
        row[0] = 0;
        const uint8_t* from = bgra + size_t(y) * rowBytes;
        for (size_t x = 0; x < rowBytes; x += 4) {
            row[1 + x] = from[x + 2];
            row[2 + x] = from[x + 1];
            row[3 + x] = from[x];
            row[4 + x] = from[x + 3];
        }
        z.next_in = row.data();
        z.avail_in = uInt(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        do {
            const size_t at = out.size();
            out.resize(at + 65536);
            z.next_out = out.data() + at;
            z.avail_out = 65536;
            result = deflate(&z, flush);
            out.resize(out.size() - z.avail_out);
        } while (result == Z_OK && (z.avail_in > 0 || (flush == Z_FINISH)));
        ok = flush == Z_FINISH ? result == Z_STREAM_END : (result == Z_OK || result == Z_BUF_ERROR);
    }
    deflateEnd(&z);
    return ok;
}

}  // namespace

bool Image_EncodePng(const uint8_t* bgra, int width, int height, std::vector<uint8_t>& out)
{
    out.clear();
    if (!bgra || width <= 0 || height <= 0 || size_t(width) > (std::numeric_limits<uInt>::max() - 1) / 4) {
        errno = EINVAL;
        return false;
    }
    try {
        static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        out.assign(kSignature, kSignature + 8);
        size_t chunk = OpenChunk(out, "IHDR");
        PutBigEndian(out, uint32_t(width));
        PutBigEndian(out, uint32_t(height));
        const uint8_t header[5] = {8, 6, 0, 0, 0};  // 8 bits, RGBA, deflate, filter set 0, no interlace
        out.insert(out.end(), header, header + 5);
        CloseChunk(out, chunk);
        chunk = OpenChunk(out, "IDAT");
        if (Deflate(bgra, width, height, out) && out.size() - chunk - 8 <= 0x7FFFFFFFu) {
            CloseChunk(out, chunk);
            CloseChunk(out, OpenChunk(out, "IEND"));
            return true;
        }
    } catch (const std::bad_alloc&) {
    }
    // What zlib and the buffers fail on is memory (a stream past the format's bound aside).
    out.clear();
    errno = ENOMEM;
    return false;
}

}  // namespace platform
