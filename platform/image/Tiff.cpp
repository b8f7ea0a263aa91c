/*
 * Decodes a TIFF held in memory into b, g, r, a pixels. Image_DecodeTiff gives libtiff a set of
 * callbacks that share one RTiffSource as their file, lets it render the whole picture into a
 * raster of packed pixels, and then converts that raster. RTiffCloser closes the handle on every
 * return.
 */
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/Image.h"

// TIFF through libtiff's RGBA interface, read from memory. libtiff hands back alpha
// premultiplied into the colour, which is undone so the colours match the file.

namespace platform {
namespace {

struct RTiffSource {
    const uint8_t* data;
    size_t size;
    toff_t pos;
};

tsize_t ReadProc(thandle_t h, tdata_t buf, tsize_t n)
{
    auto* s = static_cast<RTiffSource*>(h);
    // SeekProc lets the position go past the end; such a read yields nothing, and the subtraction
    // below cannot wrap.
    if (n <= 0 || s->pos >= s->size)
        return 0;
    const size_t take = std::min<size_t>(size_t(n), s->size - size_t(s->pos));
    std::memcpy(buf, s->data + s->pos, take);
    s->pos += take;
    return static_cast<tsize_t>(take);
}

tsize_t WriteProc(thandle_t, tdata_t, tsize_t) { return -1; }

// toff_t is unsigned, so a backward step relies on wrapping: from 100, an offset of -20 still
// lands on 80.
toff_t SeekProc(thandle_t h, toff_t off, int whence)
{
    auto* s = static_cast<RTiffSource*>(h);
    toff_t base = whence == SEEK_CUR ? s->pos : whence == SEEK_END ? toff_t(s->size) : 0;
    s->pos = base + off;
    return s->pos;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t h) { return static_cast<RTiffSource*>(h)->size; }
// Returning 0 declines memory mapping, so libtiff goes through ReadProc and SeekProc.
int MapProc(thandle_t, tdata_t*, toff_t*) { return 0; }
void UnmapProc(thandle_t, tdata_t, toff_t) {}

// The handlers are global to libtiff, so this mutes its messages for the whole process.
void Silence()
{
    static std::once_flag once;
    std::call_once(once, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
}

struct RTiffCloser {
    TIFF* tif;
    ~RTiffCloser()
    {
        if (tif)
            TIFFClose(tif);
    }
};

// An extra sample of unspecified kind does not count as alpha. The kinds array belongs to libtiff
// and is not freed here.
bool HasAlpha(TIFF* tif)
{
    uint16_t count = 0;
    uint16_t* kinds = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &count, &kinds))
        return false;
    for (uint16_t i = 0; i < count; ++i)
        if (kinds[i] == EXTRASAMPLE_ASSOCALPHA || kinds[i] == EXTRASAMPLE_UNASSALPHA)
            return true;
    return false;
}

}  // namespace

bool Image_DecodeTiff(const uint8_t* data, size_t size, Image& out)
{
    if (!data || size < 8)
        return false;
    Silence();
    // Declared before the closer so that it outlives TIFFClose, which may still use the callbacks.
    RTiffSource source{data, size, 0};
    RTiffCloser closer{TIFFClientOpen("memory", "rm", &source, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                      MapProc, UnmapProc)};
    TIFF* tif = closer.tif;
    if (!tif)
        return false;
    uint32_t w = 0, h = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
    Image image;
    if (!Image_Allocate(image, w, h))
        return false;
    std::vector<uint32_t> raster(size_t(w) * size_t(h));
    if (!TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 1))
        return false;
    image.hasAlpha = HasAlpha(tif);
    for (size_t i = 0; i < raster.size(); ++i) {
        const uint32_t px = raster[i];
        const int a = int(TIFFGetA(px));
        // Divides alpha back out, rounded: 64 at a = 128 gives (16320 + 64) / 128 = 128. A colour
        // larger than its alpha would pass 255, hence the min.
        auto unmul = [&](uint32_t c) {
            if (!image.hasAlpha || a == 255)
                return uint8_t(c);
            return a == 0 ? uint8_t(0) : uint8_t(std::min(255, (int(c) * 255 + a / 2) / a));
        };
        uint8_t* p = image.bgra.data() + i * 4;
        p[0] = unmul(TIFFGetB(px));
        p[1] = unmul(TIFFGetG(px));
        p[2] = unmul(TIFFGetR(px));
        p[3] = image.hasAlpha ? uint8_t(a) : 255;
    }
    out = std::move(image);
    return true;
}

}  // namespace platform
