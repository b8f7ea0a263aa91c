#pragma once
// Backgrounds: a single image with one texture, drawn as room layers and used as the
// source of tiles, and the background list through which everything reaches them.
#include <cstdint>
#include <memory>
#include <string>

#include "graphics/TBitmap32.h"
#include "platform/Image.h"

class CStream;

constexpr int32_t kBackgroundVersion = 710;

class CBackground {
public:
    CBackground() = default;
    CBackground(const CBackground& back) { Assign(back); }
    CBackground& operator=(const CBackground& back);
    // Moving hands over the image and its texture; the source is left empty.
    CBackground(CBackground&& back) noexcept { *this = std::move(back); }
    CBackground& operator=(CBackground&& back) noexcept;
    ~CBackground();
    // The stored record ends in the picture's pixels, the bulk of it: the list loads
    // them straight into the picture as they are inflated.
    static constexpr bool kRecordEndsInPixels = true;

    int Width() const { return i_bitmap.Width(); }
    int Height() const { return i_bitmap.Height(); }

    void Clear();
    void Assign(const CBackground& back);

    // The stored record: Integer 710, then the image. Cleared first; false on another
    // version or damaged data. No texture is made.
    [[nodiscard]] bool LoadFromStream(CStream& stream);
    void SaveToStream(CStream& stream) const;

    [[nodiscard]] bool LoadFromFile(const std::string& fname, bool removeback, bool smooth);
    // The single-background file (".bvbck").
    [[nodiscard]] bool LoadFromBackgroundFile(const std::string& fname);
    void CreateFromBitmap(const platform::Image& bbb, bool removeback, bool smooth);
    // An opaque w x h picture of the BGR colour col.
    void CreateColor(int w, int h, int32_t col);
    void CreateGradient(int w, int h, int32_t col1, int32_t col2, int kind);
    void SetAlphaFromBackground(const CBackground& back);

    // The texture of the image (-1 = none), made through the device's texture maker.
    void InitTexture();
    void FreeTexture();
    int GetTexture() const { return i_tex; }

    // Drawing (nothing without a texture). The top-left corner is the reference point of
    // every variant; colours BGR, alpha 0..1, angles in degrees, turned counter-clockwise.
    void DrawSimple(double x, double y) const;
    void Draw(double x, double y, double xscale, double yscale, double angle, int color, double alpha) const;
    // Scaled to w x h; nothing unless w, h and the image's size are positive.
    void DrawStretched(double x, double y, double w, double h, int color, double alpha) const;
    // The image rectangle (xo, yo, w, h) with its top-left at (x, y), scaled.
    void DrawPart(double xo, double yo, double w, double h, double x, double y, double xscale, double yscale, int color,
                  double alpha) const;
    void DrawGeneral(double xo, double yo, double w, double h, double x, double y, double xscale, double yscale, double angle,
                     int c1, int c2, int c3, int c4, double alpha) const;
    // Repeated over the region (xr, yr, wr, hr), anchored at (x, y).
    void DrawTiled(double x, double y, double xscale, double yscale, bool htiled, bool vtiled, double xr, double yr, double wr,
                   double hr, int color, double alpha) const;

    std::unique_ptr<TBitmap32> GetBitmap() const { return std::make_unique<TBitmap32>(i_bitmap); }
    std::unique_ptr<platform::Image> GetWindowsBitmap() const;

    TBitmap32 i_bitmap;  // always present, may be 0 x 0
    int i_tex = -1;
};

// The background list. Indices are slots; a deleted slot stays empty and nothing shifts.
void Background_ClearAll();
[[nodiscard]] bool Background_LoadAll(CStream& stream);
void Background_InitTextures();
int Background_Count();
// The slots that hold a background.
int Background_Held();
[[nodiscard]] bool Background_Exists(int ind);
CBackground* Background_Get(int ind);
// "<undefined>" when the background does not exist.
std::string Background_GetName(int ind);
int Background_Find(const std::string& name);
// New slots are named "__newbackground" + index; a failed load gives the slot back and -1.
int Background_Add(const std::string& fname, bool removeback, bool smooth);
int Background_AddBackground(const std::string& fname);
int Background_AddEmpty();
// Replacing keeps the slot's name; a failed load leaves the background as it was.
[[nodiscard]] bool Background_Replace(int ind, const std::string& fname, bool removeback, bool smooth);
[[nodiscard]] bool Background_ReplaceBackground(int ind, const std::string& fname);
[[nodiscard]] bool Background_Delete(int ind);
int Background_Duplicate(int ind);
[[nodiscard]] bool Background_Assign(int ind, int source);
int Background_Append(std::unique_ptr<CBackground> background, const std::string& name);
