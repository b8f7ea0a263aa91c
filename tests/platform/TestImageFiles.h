/*
 * Builds small PNG, GIF, JPEG and TIFF files from raw samples and returns each as a vector of
 * bytes. The PNG and GIF encoders write through a callback that appends to the vector, JPEG writes
 * to a buffer of its own that is copied out, and TIFF goes through a file on disk. In each case
 * the bytes are complete only once the encoder has been finished or closed. MakeImage and Pixel
 * convert between decoded pictures and packed ARGB numbers, so a test can state the pixels it
 * expects. Sizes are not checked against the sample data; the caller must supply enough of it.
 */
#pragma once
// Picture files made in the tests with the formats' own encoders (libpng, giflib,
// libjpeg, libtiff), so that the decoders are checked against files they did not write.
#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>
#include <tiffio.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "platform/Image.h"

namespace bvtest {

// A pixel of a decoded picture as (a << 24) | (r << 16) | (g << 8) | b.
inline uint32_t Pixel(const platform::Image& img, int x, int y)
{
    // Rows follow each other without padding, 4 bytes a pixel. In a picture 4 wide, pixel (1, 2)
    // starts at (2 * 4 + 1) * 4 = 36.
    const uint8_t* p = img.bgra.data() + (size_t(y) * size_t(img.width) + size_t(x)) * 4;
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

// A picture whose pixels are given as (a << 24) | (r << 16) | (g << 8) | b, rows from the top.
inline platform::Image MakeImage(int w, int h, const std::vector<uint32_t>& argb)
{
    platform::Image img;
    img.width = w;
    img.height = h;
    // The lowest byte goes first, which gives the order blue, green, red, alpha: 0xFF112233 is
    // stored as 33 22 11 FF.
    for (uint32_t c : argb)
        img.bgra.insert(img.bgra.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
    return img;
}

// --- PNG ------------------------------------------------------------------------------

struct RPngRecipe {
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGBA;
    int depth = 8;
    bool interlace = false;
    std::vector<uint8_t> rows;  // the raw samples, rows from the top, no filter bytes
    std::vector<png_color> palette;
    std::vector<png_byte> trans;  // palette alpha
};

// libpng hands over the file in pieces, so each call appends. The vector is the pointer given to
// png_set_write_fn.
inline void PngWriteToVector(png_structp png, png_bytep data, png_size_t n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

inline std::vector<uint8_t> MakePng(const RPngRecipe& s)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here with a nonzero result. The caller then gets no
    // bytes.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, PngWriteToVector, nullptr);
    png_set_IHDR(png, info, s.width, s.height, s.depth, s.colorType,
                 s.interlace ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The palette and its alpha must be set before png_write_info, which writes them out ahead of
    // the pixels. The alpha list may be shorter than the palette; the remaining entries are
    // opaque.
    if (!s.palette.empty())
        png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    if (!s.trans.empty())
        png_set_tRNS(png, info, s.trans.data(), int(s.trans.size()), nullptr);
    png_write_info(png, info);
    // The row size follows from the data, so height must be at least 1 and the rows equally long.
    // Samples are passed on as PNG stores them: below 8 bits they are packed, so 10 pixels of
    // depth 1 take 2 bytes, and 16-bit samples have the high byte first.
    const size_t stride = s.rows.size() / size_t(s.height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < s.height; ++y)
        rows.push_back(const_cast<png_bytep>(s.rows.data() + size_t(y) * stride));
    // Goes over the rows once for each Adam7 pass by itself, so they are given from the top even
    // for an interlaced picture.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// --- GIF ------------------------------------------------------------------------------

struct RGifImage {
    int left = 0, top = 0, width = 0, height = 0;
    // One byte per pixel, width * height in all, rows from the top even if the picture is
    // interlaced: MakeGif does the reordering.
    std::vector<uint8_t> indices;
    int transparent = -1;  // the transparent index, or -1
    int disposal = 0;
    bool interlace = false;
};

// giflib takes any result other than n as a failed write.
inline int GifWriteToVector(GifFileType* gif, const GifByteType* data, int n)
{
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + n);
    return n;
}

// A GIF with a global colour table of the given (r, g, b) colours (padded to a power of two).
inline std::vector<uint8_t> MakeGif(int screenW, int screenH, const std::vector<GifColorType>& colors,
                                    const std::vector<RGifImage>& images)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, GifWriteToVector, &error);
    // giflib makes colour maps only of a power of two entries, and the smallest here is 2. Three
    // colours give 4, five give 8; the rest is filled with black.
    int size = 2;
    while (size < int(colors.size()))
        size *= 2;
    std::vector<GifColorType> padded = colors;
    padded.resize(size_t(size), GifColorType{0, 0, 0});
    ColorMapObject* map = GifMakeMapObject(size, padded.data());
    // The version goes out with the screen description, so it must be chosen before that call. The
    // graphics control blocks below belong to GIF89.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, screenW, screenH, 8, 0, map);
    for (const auto& im : images) {
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = im.disposal;
        gcb.TransparentColor = im.transparent < 0 ? NO_TRANSPARENT_COLOR : im.transparent;
        GifByteType ext[4];
        const size_t n = EGifGCBToExtension(&gcb, ext);
        // The control block applies to the picture that follows it, so it is written before the
        // picture's description.
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(n), ext);
        EGifPutImageDesc(gif, im.left, im.top, im.width, im.height, im.interlace, nullptr);
        if (!im.interlace) {
            for (int y = 0; y < im.height; ++y)
                EGifPutLine(gif, const_cast<GifPixelType*>(im.indices.data() + size_t(y) * size_t(im.width)), im.width);
        } else {
            // giflib writes lines in the order it gets them, so the interlaced order is made here.
            // With 10 rows the passes are 0 8, then 4, then 2 6, then 1 3 5 7 9.
            static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int y = kStart[pass]; y < im.height; y += kStep[pass])
                    EGifPutLine(gif, const_cast<GifPixelType*>(im.indices.data() + size_t(y) * size_t(im.width)),
                                im.width);
        }
    }
    // Closing writes the end of the file into out, so out must not be used before this.
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

// --- JPEG -----------------------------------------------------------------------------

// rgb: 3 bytes per pixel, rows from the top.
inline std::vector<uint8_t> MakeJpeg(int w, int h, const std::vector<uint8_t>& rgb, int quality = 95,
                                     bool grey = false)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The standard handler ends the process on an error, so a bad size stops the test program
    // instead of giving an empty result.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* mem = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &mem, &size);
    cinfo.image_width = JDIMENSION(w);
    cinfo.image_height = JDIMENSION(h);
    // With grey set, rgb holds one byte per pixel instead of three. The colour space must be set
    // before jpeg_set_defaults, which chooses the file's own colour space from it.
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const size_t stride = size_t(w) * size_t(cinfo.input_components);
    // The library advances next_scanline as it takes rows, so it serves as the loop counter.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb.data() + cinfo.next_scanline * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // mem and size are valid only after jpeg_finish_compress. The library allocated the buffer,
    // and freeing it is left to the caller, hence the copy and the free.
    std::vector<uint8_t> out(mem, mem + size);
    free(mem);
    return out;
}

// --- TIFF -----------------------------------------------------------------------------

// RGB or RGBA (unassociated alpha) samples, rows from the top, written through a file.
inline std::vector<uint8_t> MakeTiff(const std::string& path, int w, int h, int samples,
                                     const std::vector<uint8_t>& data, uint16_t compression = COMPRESSION_NONE)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(w));
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(h));
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(samples));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(8));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, compression);
    // The whole picture is one strip.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(h));
    // RGB accounts for three samples, so the fourth must be declared. Unassociated means that the
    // colours are not multiplied by the alpha.
    if (samples == 4) {
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, uint16_t(1), &extra);
    }
    for (int y = 0; y < h; ++y)
        TIFFWriteScanline(tif, const_cast<uint8_t*>(data.data() + size_t(y) * size_t(w) * size_t(samples)),
                          uint32_t(y));
    // Closing writes the directory that describes the picture, so the file can be read back only
    // after it.
    TIFFClose(tif);
    // A file that cannot be read back gives no bytes, which every caller's decode refuses.
    std::vector<uint8_t> out;
    if (!platform::File_ReadAll(path, out))
        out.clear();
    return out;
}

}  // namespace bvtest
