#pragma once
// Sprites: the game's animated image resource (equally sized frames, an origin, a
// bounding box, collision masks and one texture per frame), and the sprite list through
// which everything else reaches them by index.
//
// Frame index rule: every operation that draws a frame, asks for its texture or tests a
// collision takes the index modulo the frame count, negative values wrapping to the end
// (-1 is the last frame); without frames it gives -1 (texture) or false (collision).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/TBitmap32.h"
#include "graphics/TMask.h"
#include "graphics/TRect.h"
#include "platform/Image.h"

class CStream;

constexpr int32_t kSpriteVersion = 800;
constexpr int32_t kSpriteVersionExtra = 810;  // carries one more Integer after the frames

class CSprite {
public:
    CSprite() = default;
    CSprite(const CSprite& spr) { Assign(spr); }
    CSprite& operator=(const CSprite& spr);
    // Moving hands over frames, masks and textures; the source is left empty.
    CSprite(CSprite&& spr) noexcept { *this = std::move(spr); }
    CSprite& operator=(CSprite&& spr) noexcept;
    ~CSprite();

    // The frame count and the size of frame 0 (1 x 1 without frames).
    int Count() const { return static_cast<int>(i_bitmap.size()); }
    int GetWidth() const;
    int GetHeight() const;
    bool SeparateMasks() const { return i_sepmasks; }

    void Clear();
    // A copy of every frame and mask, with textures of its own.
    void Assign(const CSprite& spr);

    // The stored record of the game data: version 800 or 810, origin, frames, (810: one
    // Integer), separate-mask flag, masks. No texture is made. False on a wrong version or
    // damaged data.
    [[nodiscard]] bool LoadFromStream(CStream& stream);
    void SaveToStream(CStream& stream) const;

    // An image file: a GIF's frames, any other picture cut into imgnumb frames (1 for
    // imgnumb <= 0); one shared precise mask with an automatic box.
    [[nodiscard]] bool LoadFromFile(const std::string& fname, int imgnumb, bool removeback, bool smooth, int xo, int yo);
    // The single-sprite file (".bvspr").
    [[nodiscard]] bool LoadFromSpriteFile(const std::string& fname);
    [[nodiscard]] bool LoadGifFromFile(const std::string& fname, bool removeback, bool smooth);
    // False also when the strip is narrower than its frame count.
    [[nodiscard]] bool LoadStripFromFile(const std::string& fname, int imgnumb, bool removeback, bool smooth);

    // removeback 1: background made transparent, edges repaired; -1: made opaque; 2: the
    // picture's alpha kept as it is (otherwise a picture without alpha becomes opaque).
    void CreateFromBitmap(const platform::Image& bbb, int removeback, bool smooth, int xo, int yo);
    // Appends a frame stretched to the sprite's size (its alpha kept as it is).
    void AddFromBitmap(const platform::Image& bbb, int removeback, bool smooth);
    void AddFromSprite(const CSprite& spr);

    void ComputeMask(bool sepmasks, int bbmode, TRect bbox, int kind, int tolerance);
    void ComputeBoundingBox();
    void FreeMask();
    void SetAlphaFromSprite(const CSprite& spr);

    // Textures of the frames (-1 = none): made through the device's texture maker.
    void InitTexture();
    void FreeTexture();
    int GetTexture(int ind) const;

    // A copy of a frame, or nothing outside 0 .. Count - 1 (the index is not wrapped).
    std::unique_ptr<TBitmap32> GetBitmap(int ind) const;
    std::unique_ptr<platform::Image> GetWindowsBitmap(int ind) const;
    // The smallest rectangle of pixels with alpha above 0; (0, 0, 0, 0) outside the range.
    TRect GetBoundingBoxImg(int ind) const;

    // The frame index after the frame index rule; -1 without frames.
    int Frame(int ind) const;
    // The mask that answers for a frame, or null without frames.
    const TMask* MaskFor(int ind) const;

    // Drawing (nothing without frames or a texture; the frame index rule applies).
    // Colours are BGR, alpha 0..1, angles in degrees, turned counter-clockwise.
    // The frame's top-left at (x - xorig, y - yorig), unscaled, untinted, opaque.
    void DrawSimple(int ind, double x, double y) const;
    // The origin at (x, y); scaled and turned about it.
    void Draw(int ind, double x, double y, double xscale, double yscale, double angle, int color, double alpha) const;
    // The top-left at (x, y), scaled to w x h; nothing unless w and h are positive.
    void DrawStretched(int ind, double x, double y, double w, double h, int color, double alpha) const;
    // The frame rectangle (xo, yo, w, h) with its top-left at (x, y), scaled.
    void DrawPart(int ind, double xo, double yo, double w, double h, double x, double y, double xscale, double yscale, int color,
                  double alpha) const;
    // As DrawPart, turned about (x, y), with the colours of the corners top-left,
    // top-right, bottom-right, bottom-left.
    void DrawGeneral(int ind, double xo, double yo, double w, double h, double x, double y, double xscale, double yscale,
                     double angle, int c1, int c2, int c3, int c4, double alpha) const;
    // Repeated over the region (xr, yr, wr, hr), anchored at (x, y) less the origin.
    void DrawTiled(int ind, double x, double y, double xscale, double yscale, bool htiled, bool vtiled, double xr, double yr,
                   double wr, double hr, int color, double alpha) const;
    // The whole frame onto four points: top-left, top-right, bottom-right, bottom-left.
    void DrawSpritePos(int ind, double x1, double y1, double x2, double y2, double x3, double y3, double x4, double y4,
                       double alpha) const;

    // Collision tests: the instance's box bb (room pixels, inclusive), the position of the
    // origin in the room, the image scale and rotation. This sprite's origin is used.
    bool CheckCollision(int img1, const TRect& bb1, int x1, int y1, double xscale1, double yscale1, double angle1,
                        const CSprite* spr, int img2, const TRect& bb2, int x2, int y2, double xscale2,
                        double yscale2, double angle2) const;
    bool CheckCollisionPoint(int img, const TRect& bb, int x, int y, double xscale, double yscale, double angle,
                             int px, int py) const;
    bool CheckCollisionRectangle(int img, const TRect& bb, int x, int y, double xscale, double yscale, double angle,
                                 const TRect& rect) const;
    bool CheckCollisionEllipse(int img, const TRect& bb, int x, int y, double xscale, double yscale, double angle,
                               const TRect& rect) const;
    bool CheckCollisionLine(int img, const TRect& bb, int x, int y, double xscale, double yscale, double angle,
                            int x1, int y1, int x2, int y2) const;

    // The record's fields, read by drawing and the built-ins. Keep i_mask and i_tex in
    // step with i_bitmap through the operations above.
    std::vector<TBitmap32> i_bitmap;  // the frames
    int i_xorig = 0;
    int i_yorig = 0;
    TRect i_bbox;                     // in frame pixels, inclusive
    std::vector<TMask> i_mask;        // one per frame when i_sepmasks, else one shared
    bool i_sepmasks = false;
    std::vector<int> i_tex;           // texture id of each frame, -1 = none

private:
    RMaskPlace Place(int x, int y, double xscale, double yscale, double angle) const;
};

// The sprite list. Indices are slots; a deleted slot stays empty and nothing shifts.
void Sprite_ClearAll();
[[nodiscard]] bool Sprite_LoadAll(CStream& stream);
// Makes the textures of every sprite (at graphics start).
void Sprite_InitTextures();
int Sprite_Count();
// The slots that hold a sprite.
int Sprite_Held();
[[nodiscard]] bool Sprite_Exists(int ind);
CSprite* Sprite_Get(int ind);
// "<undefined>" when the sprite does not exist.
std::string Sprite_GetName(int ind);
// The first existing sprite of exactly that name, or -1.
int Sprite_Find(const std::string& name);
// New slots are named "__newsprite" + index; a failed load gives the slot back and -1.
int Sprite_Add(const std::string& fname, int imgnumb, bool removeback, bool smooth, int xo, int yo);
int Sprite_AddSprite(const std::string& fname);
int Sprite_AddEmpty();
// Replacing keeps the slot's name; a failed load leaves the sprite as it was.
[[nodiscard]] bool Sprite_Replace(int ind, const std::string& fname, int imgnumb, bool removeback, bool smooth, int xo, int yo);
[[nodiscard]] bool Sprite_ReplaceSprite(int ind, const std::string& fname);
[[nodiscard]] bool Sprite_Delete(int ind);
int Sprite_Duplicate(int ind);
[[nodiscard]] bool Sprite_Assign(int ind, int source);
// Appends a sprite under a name (loading code and tests); its index.
int Sprite_Append(std::unique_ptr<CSprite> sprite, const std::string& name);
