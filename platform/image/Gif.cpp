#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/Image.h"

// GIF through giflib's record-by-record reader, so that every image's size is checked
// before its pixels are allocated, and the graphic control extension in front of each
// image (transparent colour, disposal, delay) is kept with it.

namespace platform {
namespace {

struct RGifSource {
    const uint8_t* data;
    size_t size;
    size_t pos;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int n)
{
    auto* src = static_cast<RGifSource*>(gif->UserData);
    const size_t want = n > 0 ? size_t(n) : 0;
    const size_t take = std::min(want, src->size - src->pos);
    std::memcpy(out, src->data + src->pos, take);
    src->pos += take;
    return static_cast<int>(take);
}

struct RGifCloser {
    GifFileType* gif;
    ~RGifCloser()
    {
        if (gif)
            DGifCloseFile(gif, nullptr);
    }
};

struct RControl {
    bool transparent = false;
    int index = -1;
    int disposal = 0;
    int delay = 0;
};

bool ReadExtension(GifFileType* gif, RControl& control)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        return false;
    while (block) {
        // A graphic control block: size 4, packed fields, delay (2 bytes), transparent index.
        if (code == GRAPHICS_EXT_FUNC_CODE && block[0] >= 4) {
            control.disposal = (block[1] >> 2) & 7;
            control.transparent = (block[1] & 1) != 0;
            control.delay = block[2] | (block[3] << 8);
            control.index = control.transparent ? block[4] : -1;
        }
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            return false;
    }
    return true;
}

// Reads the image's indices row by row, in the order of the four passes when the image
// is interlaced.
bool ReadIndices(GifFileType* gif, int w, int h, std::vector<GifPixelType>& idx)
{
    idx.assign(size_t(w) * size_t(h), 0);
    auto readRow = [&](int y) { return DGifGetLine(gif, idx.data() + size_t(y) * size_t(w), w) == GIF_OK; };
    if (!gif->Image.Interlace) {
        for (int y = 0; y < h; ++y)
            if (!readRow(y))
                return false;
        return true;
    }
    static const int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = kStart[pass]; y < h; y += kStep[pass])
            if (!readRow(y))
                return false;
    return true;
}

// One byte of LZW data holds at most eight codes (none is shorter than a bit), and no
// code stands for more than 4096 pixels: an image that declares more pixels than its
// data can hold is damaged, and is refused before its pixels are allocated.
constexpr int64_t kPixelsPerCodeByte = 8 * 4096;

bool ReadImage(GifFileType* gif, size_t codeBytes, RControl& control, GifFile& out)
{
    if (DGifGetImageDesc(gif) != GIF_OK)
        return false;
    const GifImageDesc& d = gif->Image;
    if (int64_t(std::max(d.Width, 0)) * std::max(d.Height, 0) > kPixelsPerCodeByte * int64_t(codeBytes))
        return false;
    GifFrame frame;
    frame.left = d.Left;
    frame.top = d.Top;
    frame.transparent = control.transparent;
    frame.disposal = control.disposal;
    frame.delay = control.delay;
    if (!Image_Allocate(frame.image, d.Width, d.Height))
        return false;
    std::vector<GifPixelType> idx;
    if (!ReadIndices(gif, d.Width, d.Height, idx))
        return false;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    for (size_t i = 0; i < idx.size(); ++i) {
        uint8_t* p = frame.image.bgra.data() + i * 4;
        if (map && idx[i] < map->ColorCount) {
            const GifColorType& c = map->Colors[idx[i]];
            p[0] = c.Blue;
            p[1] = c.Green;
            p[2] = c.Red;
        }
        if (idx[i] == control.index) {
            p[3] = 0;
            frame.image.hasAlpha = true;
        }
    }
    out.frames.push_back(std::move(frame));
    control = RControl();  // a control block belongs to the one image after it
    return true;
}

// Walks the file's records without decoding a pixel and tells whether the frames, each
// as large as the screen or its own image, stay within the bound of one picture. It
// notes how many bytes of LZW data each image has (for one cut short, the bytes left in
// the file), as far as the records can be read.
bool FramesWithinBound(const uint8_t* data, size_t size, std::vector<size_t>& codeBytes)
{
    RGifSource source{data, size, 0};
    int error = 0;
    RGifCloser closer{DGifOpen(&source, ReadFromMemory, &error)};
    GifFileType* gif = closer.gif;
    if (!gif)
        return false;
    const int64_t screen = int64_t(std::max(gif->SWidth, 1)) * std::max(gif->SHeight, 1);
    int64_t bytes = 0;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            return true;  // the decoding proper says what is wrong
        if (type == TERMINATE_RECORD_TYPE)
            return true;
        int code = 0;
        GifByteType* block = nullptr;
        if (type == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif) != GIF_OK)
                return true;
            const int64_t own = int64_t(std::max(gif->Image.Width, 0)) * std::max(gif->Image.Height, 0);
            bytes += 4 * std::max(screen, own);
            if (bytes > kImageMaxFramesBytes)
                return false;
            const size_t start = source.pos;
            codeBytes.push_back(size - start);
            if (DGifGetCode(gif, &code, &block) != GIF_OK)
                return true;
            while (block)
                if (DGifGetCodeNext(gif, &block) != GIF_OK)
                    return true;
            codeBytes.back() = source.pos - start;
        } else if (type == EXTENSION_RECORD_TYPE) {
            if (DGifGetExtension(gif, &code, &block) != GIF_OK)
                return true;
            while (block)
                if (DGifGetExtensionNext(gif, &block) != GIF_OK)
                    return true;
        } else {
            return true;
        }
    }
}

}  // namespace

bool Image_DecodeGif(const uint8_t* data, size_t size, GifFile& out)
{
    std::vector<size_t> codeBytes;
    if (!data || size < 6 || !FramesWithinBound(data, size, codeBytes))
        return false;
    RGifSource source{data, size, 0};
    int error = 0;
    RGifCloser closer{DGifOpen(&source, ReadFromMemory, &error)};
    GifFileType* gif = closer.gif;
    if (!gif)
        return false;
    GifFile file;
    file.width = gif->SWidth;
    file.height = gif->SHeight;
    if (int64_t(file.width) * file.height > kImageMaxPixels)
        return false;
    RControl control;
    for (;;) {
        GifRecordType type;
        if (DGifGetRecordType(gif, &type) != GIF_OK)
            return false;
        if (type == TERMINATE_RECORD_TYPE)
            break;
        bool ok = true;
        if (type == IMAGE_DESC_RECORD_TYPE) {
            // The walk above stops where the records cannot be read; an image beyond has
            // at most the rest of the file.
            const size_t index = file.frames.size();
            ok = ReadImage(gif, index < codeBytes.size() ? codeBytes[index] : size - source.pos, control, file);
        } else if (type == EXTENSION_RECORD_TYPE) {
            ok = ReadExtension(gif, control);
        } else {
            ok = false;
        }
        if (!ok)
            return false;
    }
    if (file.frames.empty())
        return false;
    out = std::move(file);
    return true;
}

}  // namespace platform
