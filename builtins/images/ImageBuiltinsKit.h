#pragma once
// What the image built-ins share: the conversions of their arguments and the writing of
// pictures to files named by game code. Private to the image built-ins.
#include <cstdint>
#include <string>

#include "builtins/BuiltinKit.h"
#include "core/Numeric.h"
#include "core/Value.h"
#include "platform/Image.h"

class TBitmap32;
class CInstance;

namespace image_builtins {

// Pixel positions and sizes of rectangles read back or copied: rounded, and held within
// +-2^29, far beyond any picture, so that the clipping sums below never overflow.
inline int Pixel(const RValue& v)
{
    constexpr int64_t kLimit = int64_t(1) << 29;
    const int64_t n = Real_Round(v.val);
    return int(n < -kLimit ? -kLimit : n > kLimit ? kLimit : n);
}
inline void SetReal(RValue& r, double v) { Value_SetReal(r, v); }

// The frame a sprite built-in draws: subimg rounded, or for a negative one the floor of
// the calling instance's image_index, reduced to 0 .. count - 1 (count > 0). Reduced here
// in 64 bits, so a large image_index still wraps as the frame index rule says.
int Image_Frame(const RValue& subimg, const CInstance* self, int count);

// The size of the live room, the region the tiled variants fill (0 x 0 without a room).
int Image_RoomWidth();
int Image_RoomHeight();

// True when the extension of the name is ".png", compared without case.
bool Image_IsPngName(const std::string& fname);

// Writes a picture under a file name from game code: a PNG with its alpha when the name
// ends in ".png" (or always, with forcePng), otherwise a Windows bitmap whatever the
// extension. True when the file was written whole; otherwise the file there before is
// left as it was. The save built-ins give that as their result (1 or 0).
bool Image_WriteFile(const std::string& fname, const TBitmap32& image, bool forcePng);
bool Image_WriteFile(const std::string& fname, const platform::Image& image);

// In secure mode a name with a folder part may not be written: reports the refusal and
// answers true.
bool Image_RefuseWrite(const std::string& fname);

}  // namespace image_builtins
