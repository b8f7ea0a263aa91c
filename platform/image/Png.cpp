#include <png.h>

#include <cstring>

#include "platform/Image.h"

// PNG read through libpng (the program writes PNG itself, with zlib). libpng reports
// errors by longjmp, so every call that can fail runs inside a function that holds no C++
// object with a destructor; the structures and the pixel memory belong to the caller and
// are released on every path.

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

}  // namespace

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
