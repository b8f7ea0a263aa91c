/*
 * Registers the image built-ins and gives them shared helpers for choosing a frame, reading the
 * room's size and saving pictures. Saving turns the game's file name into a real path and picks
 * PNG or BMP by the name's ending. The writers do not ask Image_RefuseWrite themselves, so a
 * caller has to do that before writing.
 */
#include "builtins/images/ImageBuiltins.h"

#include <cctype>
#include <string>

#include "builtins/images/ImageBuiltinsKit.h"
#include "core/SecureMode.h"
#include "graphics/PngWriter.h"
#include "graphics/TBitmap32.h"
#include "platform/Files.h"
#include "platform/PathTranslate.h"
#include "script/ErrorReport.h"
#include "world/Instance.h"
#include "world/Room.h"
#include "world/RunState.h"

bool Builtins_RegisterImages()
{
    return Builtins_RegisterArea(BuiltinArea::Images, {kImageDrawGroup, kTileGroup, kSurfaceGroup});
}

namespace image_builtins {

int Image_Frame(const RValue& subimg, const CInstance* self, int count)
{
    int64_t ind = Real_Round(subimg.val);
    // A negative number asks for the instance's own frame, and that index may itself be negative.
    if (ind < 0)
        ind = self ? Real_Floor(self->i_imageindex) : 0;
    const int64_t n = count;
    // Wraps both ways, for a count above 0: with 4 frames, 7 gives 3 and -1 gives 3, where a
    // single remainder would leave -1.
    return int((ind % n + n) % n);
}

int Image_RoomWidth() { return Run_CurrentRoom ? Run_CurrentRoom->r_width : 0; }
int Image_RoomHeight() { return Run_CurrentRoom ? Run_CurrentRoom->r_height : 0; }

bool Image_IsPngName(const std::string& fname)
{
    // Keeps the subtraction below from wrapping around on a short name.
    if (fname.size() < 4)
        return false;
    std::string ext = fname.substr(fname.size() - 4);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png";
}

bool Image_WriteFile(const std::string& fname, const TBitmap32& image, bool forcePng)
{
    const std::string path = platform::Path_FromGame(fname, "");
    if (path.empty())
        return false;
    if (forcePng || Image_IsPngName(fname))
        return BM32_SavePng(&image, path);
    // An empty picture is refused for BMP only; the PNG writer receives it and decides.
    return !image.Empty() && BM32_SaveBmp(image.CreateBitmap(), path);
}

bool Image_WriteFile(const std::string& fname, const platform::Image& image)
{
    // A BMP is saved from the image directly, without the TBitmap32 that a PNG needs.
    if (!Image_IsPngName(fname)) {
        const std::string path = platform::Path_FromGame(fname, "");
        return !path.empty() && BM32_SaveBmp(image, path);
    }
    const TBitmap32 bitmap(image, false);
    if (bitmap.Empty() && image.width > 0 && image.height > 0) {
        // A surface may be larger than any picture: no picture is made of it to write.
        const std::string path = platform::Path_FromGame(fname, "");
        if (!path.empty())
            platform::File_ReportWriteFailure(path, "the picture is " + std::to_string(image.width) + " x " +
                                                        std::to_string(image.height) + " pixels, more than the " +
                                                        std::to_string(platform::kImageMaxPixels) +
                                                        " a picture may hold");
        return false;
    }
    // The name is already known to end in ".png", so the format is fixed here.
    return Image_WriteFile(fname, bitmap, true);
}

bool Image_RefuseWrite(const std::string& fname)
{
    const std::string refusal = SecureMode_WriteRefusal(fname);
    // An empty text means the write is allowed; otherwise the text is the error shown, and true
    // tells the caller to stop.
    if (refusal.empty())
        return false;
    Code_ReportActionError(refusal, false);
    return true;
}

}  // namespace image_builtins
