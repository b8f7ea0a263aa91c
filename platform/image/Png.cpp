#include <png.h>
#include <zlib.h>

#include <cstring>
#include <new>

#include "platform/Image.h"

// PNG through libpng, both ways. libpng reports errors by longjmp, so every call that can
// fail runs inside a function that holds no C++ object with a destructor; the structures
// and the pixel memory belong to the caller and are released on every path.

namespace platform {
namespace {

struct RPngSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

void ReadPngFromMemory(png_structp png, png_bytep out, png_size_t n)
{
    auto* src = static_cast<RPngSource*>(png_get_io_ptr(png));
    if (n > src->size - src->pos)
        png_error(png, "truncated");
    std::memcpy(out, src->data + src->pos, n);
    src->pos += n;
}

// libpng's error handler must not return: it leaves for the setjmp of the running step.
void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

struct RPngInfo {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool alpha = false;
};

// Reads the header and sets the transforms that give 8-bit b, g, r, a.
bool ReadInfo(png_structp png, png_infop info, RPngInfo& out)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    int depth, colorType;
    png_get_IHDR(png, info, &out.width, &out.height, &depth, &colorType, nullptr, nullptr, nullptr);
    out.alpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && depth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (depth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_bgr(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    return png_get_rowbytes(png, info) == size_t(out.width) * 4;
}

bool ReadRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

class CPngReader {
public:
    CPngReader()
    {
        m_png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (m_png)
            m_info = png_create_info_struct(m_png);
    }
    ~CPngReader() { png_destroy_read_struct(&m_png, m_info ? &m_info : nullptr, nullptr); }
    CPngReader(const CPngReader&) = delete;
    CPngReader& operator=(const CPngReader&) = delete;

    bool Decode(const uint8_t* data, size_t size, Image& out)
    {
        if (!m_png || !m_info || size < 8 || png_sig_cmp(data, 0, 8) != 0)
            return false;
        RPngSource source{data, size, 0};
        png_set_read_fn(m_png, &source, ReadPngFromMemory);
        RPngInfo info;
        if (!ReadInfo(m_png, m_info, info) || !Image_Allocate(out, info.width, info.height))
            return false;
        std::vector<png_bytep> rows(out.height);
        for (int y = 0; y < out.height; ++y)
            rows[y] = out.bgra.data() + size_t(y) * size_t(out.width) * 4;
        if (!ReadRows(m_png, rows.data()))
            return false;
        out.hasAlpha = info.alpha;
        return true;
    }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

void WriteToMemory(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    try {
        out->insert(out->end(), data, data + n);
    } catch (const std::bad_alloc&) {
        png_error(png, "out of memory");
    }
}

void FlushMemory(png_structp) {}

// The header, every row and the end; false when libpng gives up.
bool WriteImage(png_structp png, png_infop info, int width, int height, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_set_bgr(png);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    return true;
}

class CPngWriter {
public:
    CPngWriter()
    {
        m_png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (m_png)
            m_info = png_create_info_struct(m_png);
    }
    ~CPngWriter() { png_destroy_write_struct(&m_png, m_info ? &m_info : nullptr); }
    CPngWriter(const CPngWriter&) = delete;
    CPngWriter& operator=(const CPngWriter&) = delete;

    bool Encode(const uint8_t* bgra, int width, int height, std::vector<uint8_t>& out)
    {
        if (!m_png || !m_info)
            return false;
        // Any size the pixels can have: the limits are the reader's guard, not the writer's.
        png_set_user_limits(m_png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
        png_set_write_fn(m_png, &out, WriteToMemory, FlushMemory);
        png_set_filter(m_png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_set_compression_level(m_png, Z_DEFAULT_COMPRESSION);
        // A buffer that holds the whole compressed stream, so that it is one IDAT chunk.
        const size_t raw = size_t(height) * (1 + size_t(width) * 4);
        png_set_compression_buffer_size(m_png, compressBound(uLong(raw)));
        std::vector<png_bytep> rows(static_cast<size_t>(height));
        for (int y = 0; y < height; ++y)
            rows[size_t(y)] = const_cast<png_bytep>(bgra + size_t(y) * size_t(width) * 4);
        return WriteImage(m_png, m_info, width, height, rows.data());
    }

private:
    png_structp m_png = nullptr;
    png_infop m_info = nullptr;
};

}  // namespace

bool Image_EncodePng(const uint8_t* bgra, int width, int height, std::vector<uint8_t>& out)
{
    out.clear();
    if (!bgra || width <= 0 || height <= 0)
        return false;
    try {
        CPngWriter writer;
        if (writer.Encode(bgra, width, height, out))
            return true;
    } catch (const std::bad_alloc&) {
    }
    out.clear();
    return false;
}

bool Image_DecodePng(const uint8_t* data, size_t size, Image& out)
{
    if (!data)
        return false;
    Image image;
    CPngReader reader;
    if (!reader.Decode(data, size, image))
        return false;
    out = std::move(image);
    return true;
}

}  // namespace platform
