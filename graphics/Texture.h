#pragma once
// The texture table and the textured quads every picture is drawn with. A texture id
// indexes the table; the image sits unscaled in the top-left corner of a texture whose
// sides are powers of two. Angles are in radians here; colours are BGR with an alpha.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Gpu.h"

class TBitmap32;

struct RTexture {
    std::unique_ptr<platform::GpuTexture> tex;
    int w = 0, h = 0;    // the image
    int wt = 0, ht = 0;  // the texture, at least the image
    bool used = false;
    // Kept as the game set it; this graphics layer keeps every texture resident, so the
    // priority ranks nothing.
    int priority = 0;
};

// The quad vertex: position, ARGB colour, texture coordinates (24 bytes).
struct RTextureVertex {
    float x, y, z;
    uint32_t color;
    float u, v;
};
constexpr uint32_t kTextureVertexFormat = 0x142;

// The texture table in one object. Textures belong to the device's context: they are
// freed with the device (GR_Texture_FreeAll), never left to the exit.
struct RTextureState {
    std::vector<RTexture> GR_Texture_Items;
};
inline RTextureState g_textures;
inline std::vector<RTexture>& GR_Texture_Items = g_textures.GR_Texture_Items;
int GR_Texture_Count();

// The texture size the device takes for an image: each side the smallest power of two
// that holds it; false for sides of 0 or less or beyond the device's largest texture.
[[nodiscard]] bool Texture_CheckRequirements(int w, int h, int& wt, int& ht);

void GR_Texture_Init();
// Releases every texture and empties the table (before the device goes).
void GR_Texture_FreeAll();
// w x h pixels of 4 bytes b, g, r, a, rows from the top; -1 on failure.
int GR_Texture_Create_And_Fill(int w, int h, const uint8_t* pixels);
// The same for a 32-bit image; -1 for none or an empty one.
int GR_Texture_Create_From_Bitmap(const TBitmap32* bitmap);
// A white texture whose alpha comes from a w x h byte map.
int GR_Texture_Create_From_Alpha(int w, int h, const uint8_t* alpha);
int GR_Texture_Create_Empty(int w, int h, bool renderTarget);
void GR_Texture_Free(int id);
[[nodiscard]] bool GR_Texture_Exists(int id);
double GR_Texture_Get_Width(int id);
double GR_Texture_Get_Height(int id);
void GR_Texture_Preload(int id);
void GR_Texture_Set_Priority(int id, int priority);
// The priority last set (0 for a new texture or an invalid id).
int GR_Texture_Get_Priority(int id);
void GR_Texture_Select(int id);
platform::GpuTexture* GR_Texture_Get_Surface(int id);

// A textured quad as one value: its corners on the screen (top left, top right, bottom
// right, bottom left as the texture sees them), an ARGB colour at each, and the
// rectangle of texture coordinates it shows.
struct RTexturedQuad {
    double x[4] = {}, y[4] = {};
    uint32_t color[4] = {};
    double uLeft = 0, vTop = 0, uRight = 1, vBottom = 1;
};
// The axis-aligned quad from (x1, y1) to (x2, y2), all in one colour, showing the
// texture from (0, 0) to (1, 1).
RTexturedQuad GR_Texture_Quad_Box(double x1, double y1, double x2, double y2, uint32_t color);
void GR_Texture_Draw_Quad(int tex, const RTexturedQuad& quad);
void GR_Texture_Draw_Simple(int id, double x, double y);
void GR_Texture_Draw_Ext(int id, int color, double xorig, double yorig, double x, double y, double xscale, double yscale,
                         double angle, double alpha);
void GR_Texture_Draw_Part(int id, int color, double left, double top, double width, double height, double x, double y,
                          double xscale, double yscale, double angle, double alpha);
void GR_Texture_Draw_General(int id, int c1, int c2, int c3, int c4, double left, double top, double width, double height,
                             double x, double y, double xscale, double yscale, double angle, double alpha);
void GR_Texture_Draw_Pos(int id, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                         double alpha);
void GR_Texture_Draw_Tiled(int id, bool htiled, bool vtiled, double x, double y, double xorig, double yorig, double xscale,
                           double yscale, double regionLeft, double regionTop, double regionWidth, double regionHeight, int color,
                           double alpha);
