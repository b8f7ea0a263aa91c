#pragma once
// Surfaces: off-screen pictures game code draws into and then draws, copies or reads
// back. Each is a render-target texture of the texture table with a depth buffer of its
// own, addressed by a surface id; freed slots stay and are reused.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Gpu.h"
#include "platform/Image.h"

struct RSurface {
    int tex = -1;  // texture id of the render target, -1 after freeing
    int w = 0, h = 0;
    bool used = false;
    std::unique_ptr<platform::GpuDepthBuffer> pDepth;
};

// The screen's render target and depth buffer while a surface is drawn into.
struct RSurfaceSavedTarget {
    bool saved = false;
    platform::GpuTexture* target = nullptr;
    platform::GpuDepthBuffer* depth = nullptr;
};

// The surfaces in one object; Surface_Reset frees them, then assigns a fresh one. The
// surfaces are freed by the runner's clean-up, never left to the exit.
struct RSurfaceState {
    std::vector<RSurface> Surface_Items;
    // The surface being drawn into, -1 for the screen.
    int Surface_Target = -1;
    RSurfaceSavedTarget saved;
};
inline RSurfaceState g_surfaces;
inline std::vector<RSurface>& Surface_Items = g_surfaces.Surface_Items;
inline int& Surface_Target = g_surfaces.Surface_Target;
int Surface_Count();

// A new surface of w x h, or -1.
// Surfaces alive at once, and their pixels together: past either a create gives -1.
inline constexpr size_t kSurfaceCountBound = 65536;
inline constexpr int64_t kSurfacePixelsBound = int64_t(256) << 20;
int Surface_Create(int w, int h);
[[nodiscard]] bool Surface_Exists(int id);
// Invalid ids are ignored; drawing returns to the screen first when it is the target.
void Surface_Free(int id);
// Every surface freed (before each device reset: render targets do not survive it).
void Surface_FreeAll();
// -1 for an invalid id.
int Surface_GetWidth(int id);
int Surface_GetHeight(int id);
int Surface_GetTexture(int id);

// Drawing goes into the surface until the target is reset, the surface is freed or
// another surface becomes the target.
[[nodiscard]] bool Surface_SetTarget(int id);
[[nodiscard]] bool Surface_ResetTarget();

// Drawing a surface (invalid ids draw nothing); angles in degrees, colours BGR, alpha 0..1.
void Surface_Draw(int id, double x, double y);
void Surface_DrawExt(int id, double x, double y, double xscale, double yscale, double angle, int color, double alpha);
void Surface_DrawStretched(int id, double x, double y, double w, double h, int color, double alpha);
void Surface_DrawPart(int id, double left, double top, double width, double height, double x, double y, double xscale,
                      double yscale, int color, double alpha);
void Surface_DrawGeneral(int id, double left, double top, double width, double height, double x, double y, double xscale,
                         double yscale, double angle, int c1, int c2, int c3, int c4, double alpha);
void Surface_DrawTiled(int id, double x, double y, double xscale, double yscale, bool htiled, bool vtiled, double regionLeft,
                       double regionTop, double regionWidth, double regionHeight, int color, double alpha);

// Copies pixels as they are (no blending), clipped to both surfaces.
void Surface_CopyPart(int dest, int x, int y, int src, int xs, int ys, int ws, int hs);
void Surface_Copy(int dest, int x, int y, int src);

// The pixels of a part (rows from the top, with their alpha), cut to the surface; false
// when nothing can be read.
[[nodiscard]] bool Surface_GetBitmapPart(int id, int x, int y, int w, int h, platform::Image& out);
[[nodiscard]] bool Surface_GetBitmap(int id, platform::Image& out);
// The BGR colour of one pixel, 0 when it cannot be read.
int Surface_GetPixel(int id, int x, int y);

// No surfaces, drawing on the screen (tests; before the device goes).
void Surface_Reset();
