#include <cstdio>
#include <csetjmp>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/Image.h"

// JPEG through libjpeg-turbo. Its errors leave by longjmp to the function that set the
// jump, which holds no C++ object with a destructor; the decompressor is destroyed by
// its owner on every path.

namespace platform {
namespace {

struct RJpegError {
    jpeg_error_mgr base;
    jmp_buf jump;
    bool truncated;
};

void OnError(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<RJpegError*>(cinfo->err)->jump, 1);
}

// Warnings are quiet, but data that ends early (which libjpeg would pad with grey) makes
// the picture fail like any other damaged file.
void OnMessage(j_common_ptr cinfo, int level)
{
    auto* err = reinterpret_cast<RJpegError*>(cinfo->err);
    if (level < 0 && err->base.msg_code == JWRN_JPEG_EOF)
        err->truncated = true;
}

struct RJpegSize {
    JDIMENSION width = 0;
    JDIMENSION height = 0;
    bool cmyk = false;
};

bool StartDecompress(jpeg_decompress_struct& cinfo, RJpegError& err, const uint8_t* data, size_t size,
                     RJpegSize& out)
{
    if (setjmp(err.jump))
        return false;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK)
        return false;
    out.cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = out.cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    out.width = cinfo.output_width;
    out.height = cinfo.output_height;
    return cinfo.output_components == 4;
}

bool ReadLines(jpeg_decompress_struct& cinfo, RJpegError& err, uint8_t* pixels, size_t stride)
{
    if (setjmp(err.jump))
        return false;
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = pixels + size_t(cinfo.output_scanline) * stride;
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1)
            return false;
    }
    jpeg_finish_decompress(&cinfo);
    return true;
}

// CMYK from Adobe files is stored inverted: each byte is 255 minus the ink.
void CmykToBgra(Image& image)
{
    for (size_t i = 0; i < image.bgra.size(); i += 4) {
        uint8_t* p = image.bgra.data() + i;
        const int c = p[0], m = p[1], y = p[2], k = p[3];
        p[0] = static_cast<uint8_t>(y * k / 255);
        p[1] = static_cast<uint8_t>(m * k / 255);
        p[2] = static_cast<uint8_t>(c * k / 255);
        p[3] = 255;
    }
}

class CJpegReader {
public:
    CJpegReader()
    {
        cinfo.err = jpeg_std_error(&err.base);
        err.base.error_exit = OnError;
        err.base.emit_message = OnMessage;
        if (setjmp(err.jump) == 0) {
            jpeg_create_decompress(&cinfo);
            created = true;
        }
    }
    ~CJpegReader()
    {
        if (created)
            jpeg_destroy_decompress(&cinfo);
    }
    CJpegReader(const CJpegReader&) = delete;
    CJpegReader& operator=(const CJpegReader&) = delete;

    bool Decode(const uint8_t* data, size_t size, Image& out)
    {
        RJpegSize dims;
        if (!created || size == 0 || !StartDecompress(cinfo, err, data, size, dims) ||
            !Image_Allocate(out, dims.width, dims.height))
            return false;
        if (!ReadLines(cinfo, err, out.bgra.data(), size_t(out.width) * 4) || err.truncated)
            return false;
        if (dims.cmyk)
            CmykToBgra(out);
        out.hasAlpha = false;
        return true;
    }

private:
    jpeg_decompress_struct cinfo{};
    RJpegError err{};
    bool created = false;
};

}  // namespace

bool Image_DecodeJpeg(const uint8_t* data, size_t size, Image& out)
{
    if (!data)
        return false;
    Image image;
    CJpegReader reader;
    if (!reader.Decode(data, size, image))
        return false;
    out = std::move(image);
    return true;
}

}  // namespace platform
