/*
 * Moves colours between the BGR form of game code and the device's ARGB form by masking and
 * shifting single bytes.
 */
#include "graphics/D3DColor.h"

#include <algorithm>
#include <cmath>

#include "core/Numeric.h"

namespace {

uint32_t AlphaByte(double alpha)
{
    // Clamping lets not-a-number through, so it is caught first.
    if (std::isnan(alpha))
        return 0;
    return uint32_t(Real_Round(std::clamp(alpha * 255, 0.0, 255.0)));
}

}  // namespace

uint32_t D3D_MakeColor(int bgr, double alpha)
{
    uint32_t c = uint32_t(bgr);
    return (AlphaByte(alpha) << 24) | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

uint32_t D3D_SetColorAlpha(uint32_t argb, double alpha) { return (argb & 0xFFFFFF) | (AlphaByte(alpha) << 24); }

int D3D_ColorToBGR(uint32_t argb) { return int(((argb >> 16) & 0xFF) | (argb & 0xFF00) | ((argb & 0xFF) << 16)); }

uint32_t D3D_MergeColor(uint32_t c1, uint32_t c2, double t)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        double a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
        // Channels 0 and 255 at t = 0.2 give 51; for t outside 0..1 the clamp keeps a channel out
        // of its neighbour's bits.
        result |= uint32_t(std::clamp<int64_t>(Real_Round((1 - t) * a + t * b), 0, 255)) << shift;
    }
    return result;
}
