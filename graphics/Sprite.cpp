/*
 * Builds sprites from stored records, picture strips, GIFs, sprite files or bitmaps, and answers
 * frame, texture and collision queries on them. Loading fills i_bitmap first; InitTexture then
 * makes one texture per frame, and ComputeMask derives the masks and from them the bounding box.
 * LoadFromStream differs: it reads its masks from the record and leaves each texture id at -1
 * until InitTexture is called. A sprite owns its texture ids, so copies make new ones and moves
 * transfer them. Collision tests pick a mask by wrapped frame index and leave the geometry to
 * TMask.
 */
#include "graphics/Sprite.h"

#include <algorithm>

#include "core/CStream.h"
#include "graphics/ImagePreparation.h"
#include "graphics/ImageTexture.h"
#include "graphics/ResourceFile.h"
#include "platform/Files.h"

namespace {

// The colour an animated GIF's canvas starts from and returns to.
constexpr TColor32 kGifCanvasColor{0, 128, 64, 255};

// One GIF image drawn onto the canvas at its place, with or without its transparency;
// the canvas stays opaque.
void DrawGifFrame(TBitmap32& canvas, const platform::GifFrame& frame)
{
    const platform::Image& img = frame.image;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            // Four bytes per pixel, rows without padding: in an image 10 wide, pixel (3, 2) starts
            // at byte (2 * 10 + 3) * 4 = 92. The factors are widened before multiplying so that a
            // large image cannot overflow int.
            const uint8_t* s = img.bgra.data() + (size_t(y) * size_t(img.width) + size_t(x)) * 4;
            // Skipping the pixel lets what earlier frames drew show through.
            if (frame.transparent && s[3] == 0)
                continue;
            canvas.SetPixel(frame.left + x, frame.top + y, {s[0], s[1], s[2], 255});
        }
}

// Disposal 1 keeps the image for the next frame; so does 0 (unspecified), as viewers do.
bool KeepsImage(int disposal) { return disposal == 0 || disposal == 1; }

}  // namespace

CSprite& CSprite::operator=(const CSprite& spr)
{
    if (this != &spr)
        Assign(spr);
    return *this;
}

CSprite& CSprite::operator=(CSprite&& spr) noexcept
{
    if (this == &spr)
        return *this;
    // Frees this sprite's own textures before their ids are overwritten; afterwards nothing would
    // remember them.
    Clear();
    i_bitmap = std::move(spr.i_bitmap);
    i_mask = std::move(spr.i_mask);
    i_tex = std::move(spr.i_tex);
    i_xorig = spr.i_xorig;
    i_yorig = spr.i_yorig;
    i_bbox = spr.i_bbox;
    i_sepmasks = spr.i_sepmasks;
    spr.i_bitmap.clear();
    spr.i_mask.clear();
    // The ids now belong to this sprite. They must be gone from the source before its Clear runs,
    // or Clear would free textures that are still in use here.
    spr.i_tex.clear();
    spr.Clear();
    return *this;
}

CSprite::~CSprite() { FreeTexture(); }

int CSprite::GetWidth() const { return i_bitmap.empty() ? 1 : i_bitmap[0].Width(); }
int CSprite::GetHeight() const { return i_bitmap.empty() ? 1 : i_bitmap[0].Height(); }

void CSprite::Clear()
{
    FreeTexture();
    i_bitmap.clear();
    i_tex.clear();
    i_mask.clear();
    i_bbox = {};
    i_xorig = 0;
    i_yorig = 0;
    i_sepmasks = false;
}

void CSprite::Assign(const CSprite& spr)
{
    // Without this test, Clear would wipe the very frames about to be copied.
    if (this == &spr)
        return;
    Clear();
    i_bbox = spr.i_bbox;
    i_xorig = spr.i_xorig;
    i_yorig = spr.i_yorig;
    i_sepmasks = spr.i_sepmasks;
    i_bitmap = spr.i_bitmap;
    if (!i_bitmap.empty())
        i_mask = spr.i_mask;
    // Texture ids are not copied: two sprites holding the same id would both free it. New textures
    // are made from the copied frames instead.
    InitTexture();
}

bool CSprite::LoadFromStream(CStream& stream)
{
    try {
        const int32_t version = stream.ReadInteger();
        if (version != kSpriteVersion && version != kSpriteVersionExtra)
            return false;
        // The record is read into a local sprite and moved over this one at the end, so a failure
        // at any point leaves the present sprite unchanged.
        CSprite spr;
        spr.i_xorig = stream.ReadInteger();
        spr.i_yorig = stream.ReadInteger();
        const int32_t n = stream.ReadInteger();
        // Every frame record takes at least its three Integers.
        if (n < 0 || size_t(n) > stream.Remaining() / 12)
            return false;
        spr.i_bitmap.resize(size_t(n));
        for (auto& frame : spr.i_bitmap)
            if (!frame.LoadFromStream(stream))
                return false;
        // The extra Integer is read only to move past it; its value is not kept.
        if (version == kSpriteVersionExtra)
            stream.ReadInteger();
        spr.i_sepmasks = stream.ReadBoolean();
        if (n > 0) {
            spr.i_mask.resize(spr.i_sepmasks ? size_t(n) : 1);
            // A mask of another version would leave the rest of the record misread.
            for (auto& mask : spr.i_mask)
                if (!mask.LoadFromStream(stream))
                    return false;
        }
        spr.i_tex.assign(size_t(n), -1);
        // The box is not part of the record, so it is derived from the masks, which must be in
        // place by now.
        spr.ComputeBoundingBox();
        *this = std::move(spr);
        return true;
    } catch (const EStreamError&) {
        return false;
    }
}

void CSprite::SaveToStream(CStream& stream) const
{
    stream.WriteInteger(kSpriteVersion);
    stream.WriteInteger(i_xorig);
    stream.WriteInteger(i_yorig);
    stream.WriteInteger(Count());
    for (const auto& frame : i_bitmap)
        frame.SaveToStream(stream);
    stream.WriteBoolean(i_sepmasks);
    // A sprite without frames stores no masks, matching LoadFromStream, which reads masks only
    // when the count is above 0.
    if (i_bitmap.empty())
        return;
    const size_t masks = i_sepmasks ? i_bitmap.size() : 1;
    // The reader expects exactly one mask per frame, or one in all, so a default mask is written
    // wherever i_mask is too short.
    for (size_t i = 0; i < masks; ++i)
        (i < i_mask.size() ? i_mask[i] : TMask()).SaveToStream(stream);
}

bool CSprite::LoadFromFile(const std::string& fname, int imgnumb, bool removeback, bool smooth, int xo, int yo)
{
    if (!platform::File_Exists(fname))
        return false;
    const bool gif = platform::Image_FormatFromName(fname) == platform::ImageFormat::Gif;
    // Both loaders fill only the frames and set the texture ids to -1. Origin, textures and masks
    // are completed below, and only after success.
    const bool ok = gif ? LoadGifFromFile(fname, removeback, smooth)
                        : LoadStripFromFile(fname, imgnumb, removeback, smooth);
    if (!ok)
        return false;
    i_xorig = xo;
    i_yorig = yo;
    InitTexture();
    ComputeMask(false, kBoxAutomatic, {}, kMaskPrecise, 0);
    return true;
}

bool CSprite::LoadStripFromFile(const std::string& fname, int imgnumb, bool removeback, bool smooth)
{
    Clear();
    TBitmap32 strip;
    if (!strip.LoadFromImageFile(fname))
        return false;
    const int count = imgnumb <= 0 ? 1 : imgnumb;
    // The division rounds down: a strip 100 wide cut into 3 gives frames of 33, and the last
    // column is dropped. A strip 5 wide cut into 8 gives 0 and is refused.
    const int fw = strip.Width() / count;
    if (fw <= 0)
        return false;
    i_bitmap.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        TBitmap32& frame = i_bitmap[size_t(i)];
        frame = TBitmap32(fw, strip.Height());
        frame.DrawPart(0, 0, &strip, i * fw, 0, fw, strip.Height(), kBlendCopy);
        BM32_PrepareLoaded(&frame, removeback, smooth);
    }
    i_tex.assign(i_bitmap.size(), -1);
    return true;
}

bool CSprite::LoadGifFromFile(const std::string& fname, bool removeback, bool smooth)
{
    platform::GifFile gif;
    if (!platform::Image_LoadGifFile(fname, gif))
        return false;
    // Every frame is a whole canvas: a file of many tiny images must not ask for more
    // memory than the frames of one picture may have together.
    const int64_t canvasPixels = int64_t(std::max(gif.width, 1)) * std::max(gif.height, 1);
    // Computed in 64 bits at 4 bytes per pixel: 50 frames on a 1000 x 1000 canvas count as
    // 200,000,000 bytes. The test comes before Clear, so a refused file leaves the sprite's frames
    // alone.
    if (4 * canvasPixels * int64_t(gif.frames.size()) > platform::kImageMaxFramesBytes)
        return false;
    Clear();
    TBitmap32 canvas(std::max(gif.width, 1), std::max(gif.height, 1), kGifCanvasColor);
    for (const auto& image : gif.frames) {
        DrawGifFrame(canvas, image);
        // The frame is a copy of the canvas, and preparation works on that copy. The canvas itself
        // must stay unprepared because the next image is drawn over it.
        i_bitmap.push_back(canvas);
        BM32_PrepareLoaded(&i_bitmap.back(), removeback, smooth);
        // Any other disposal value refills the whole canvas, not just the area this image covered,
        // and does so after the frame was copied.
        if (!KeepsImage(image.disposal))
            canvas.Fill(kGifCanvasColor, kBlendCopy);
    }
    i_tex.assign(i_bitmap.size(), -1);
    return true;
}

bool CSprite::LoadFromSpriteFile(const std::string& fname)
{
    std::unique_ptr<CStream> body;
    if (!ResourceFile_Read(fname, body))
        return false;
    // From here on a failure leaves the sprite empty, unlike in LoadFromStream, which keeps the
    // old content.
    Clear();
    try {
        if (body->ReadInteger() != kSpriteVersion)
            return false;
        const int32_t xo = body->ReadInteger();
        const int32_t yo = body->ReadInteger();
        const int32_t n = body->ReadInteger();
        if (n < 0 || size_t(n) > body->Remaining() / 12)
            return false;
        std::vector<TBitmap32> frames(static_cast<size_t>(n));
        for (auto& frame : frames) {
            if (!frame.LoadFromStream(*body))
                return false;
            BM32_FixTransparentColors(&frame);
        }
        // This kind of file holds mask settings rather than finished masks; they are collected
        // here and passed to ComputeMask once the frames are in place.
        const int32_t kind = body->ReadInteger();
        const int32_t tolerance = body->ReadInteger();
        const bool separate = body->ReadBoolean();
        const int32_t mode = body->ReadInteger();
        TRect box;
        // The stored order is left, right, bottom, top, so the fields are read one by one in that
        // order.
        box.left = body->ReadInteger();
        box.right = body->ReadInteger();
        box.bottom = body->ReadInteger();
        box.top = body->ReadInteger();
        // Nothing is put into the sprite until every read has succeeded.
        i_bitmap = std::move(frames);
        i_tex.assign(i_bitmap.size(), -1);
        i_xorig = xo;
        i_yorig = yo;
        InitTexture();
        ComputeMask(separate, mode, box, kind, tolerance);
        return true;
    } catch (const EStreamError&) {
        Clear();
        return false;
    }
}

void CSprite::CreateFromBitmap(const platform::Image& bbb, int removeback, bool smooth, int xo, int yo)
{
    Clear();
    i_bitmap.emplace_back(bbb, removeback != 2);
    BM32_PrepareLoaded(&i_bitmap[0], removeback == 1, smooth);
    // Runs after the preparation so that it has the last word on the frame's alpha.
    if (removeback == -1)
        BM32_MakeOpaque(&i_bitmap[0]);
    i_tex.assign(1, -1);
    i_xorig = xo;
    i_yorig = yo;
    InitTexture();
    ComputeMask(false, kBoxAutomatic, {}, kMaskPrecise, 0);
}

void CSprite::AddFromBitmap(const platform::Image& bbb, int removeback, bool smooth)
{
    i_bitmap.emplace_back(bbb, false);
    TBitmap32& frame = i_bitmap.back();
    BM32_PrepareLoaded(&frame, removeback == 1, smooth);
    if (removeback == -1)
        BM32_MakeOpaque(&frame);
    // The size comes from frame 0. When the sprite was empty, the new frame is itself frame 0 and
    // keeps its own size.
    frame.Stretch(GetWidth(), GetHeight(), 1);
    InitTexture();
    // The choice between separate and shared masks is kept, but earlier box and kind settings give
    // way to an automatic box and precise masks for all frames.
    ComputeMask(i_sepmasks, kBoxAutomatic, {}, kMaskPrecise, 0);
}

void CSprite::AddFromSprite(const CSprite& spr)
{
    // Appending to the vector being looped over would invalidate the loop. With the copy, a sprite
    // of 3 frames added to itself ends with 6.
    const std::vector<TBitmap32> frames = spr.i_bitmap;  // spr may be this sprite
    for (const auto& f : frames) {
        i_bitmap.push_back(f);
        i_bitmap.back().Stretch(GetWidth(), GetHeight(), 1);
    }
    InitTexture();
    ComputeMask(i_sepmasks, kBoxAutomatic, {}, kMaskPrecise, 0);
}

void CSprite::ComputeMask(bool sepmasks, int bbmode, TRect bbox, int kind, int tolerance)
{
    FreeMask();
    // Set before the empty check, so a sprite without frames still remembers the choice for frames
    // added later.
    i_sepmasks = sepmasks;
    if (i_bitmap.empty()) {
        i_bbox = {};
        return;
    }
    if (sepmasks) {
        for (const auto& frame : i_bitmap)
            i_mask.emplace_back(&frame, bbmode, bbox, kind, tolerance);
    } else {
        // The shared mask starts from frame 0 and the other frames are merged into it one at a
        // time, so a single mask answers for the whole animation.
        i_mask.emplace_back(&i_bitmap[0], bbmode, bbox, kind, tolerance);
        for (size_t i = 1; i < i_bitmap.size(); ++i)
            i_mask[0].Merge(&i_bitmap[i], bbmode, bbox, kind, tolerance);
    }
    ComputeBoundingBox();
}

void CSprite::ComputeBoundingBox()
{
    if (i_bitmap.empty() || i_mask.empty()) {
        i_bbox = {};
        return;
    }
    if (!i_sepmasks) {
        i_bbox = i_mask[0].BoundingBox();
        return;
    }
    // Starts with the edges swapped to the far sides so that the first mask can pull them into
    // place. In a 32-wide sprite, masks spanning 4 to 20 and 10 to 28 give a box from 4 to 28.
    i_bbox = {GetWidth() - 1, GetHeight() - 1, 0, 0};
    for (const auto& m : i_mask) {
        i_bbox.left = std::min(i_bbox.left, m.BoundingBox().left);
        i_bbox.top = std::min(i_bbox.top, m.BoundingBox().top);
        i_bbox.right = std::max(i_bbox.right, m.BoundingBox().right);
        i_bbox.bottom = std::max(i_bbox.bottom, m.BoundingBox().bottom);
    }
}

void CSprite::FreeMask() { i_mask.clear(); }

void CSprite::SetAlphaFromSprite(const CSprite& spr)
{
    if (spr.i_bitmap.empty())
        return;
    const std::vector<TBitmap32> source = spr.i_bitmap;  // spr may be this sprite
    // Source frames repeat when there are fewer of them: 5 frames with 2 sources use 0, 1, 0, 1,
    // 0. Textures are remade afterwards, while masks and bounding box stay as they were.
    for (size_t i = 0; i < i_bitmap.size(); ++i)
        BM32_AlphaFromLuminance(&i_bitmap[i], &source[i % source.size()]);
    InitTexture();
}

void CSprite::InitTexture()
{
    // The old ids must be freed before the loop overwrites them. The resize then gives frames
    // appended since the last call an entry of their own.
    FreeTexture();
    i_tex.resize(i_bitmap.size());
    for (size_t i = 0; i < i_bitmap.size(); ++i)
        i_tex[i] = ImageTexture_Create(i_bitmap[i]);
}

void CSprite::FreeTexture()
{
    for (int& id : i_tex) {
        ImageTexture_Free(id);
        // Marks the entry as free, so that a later call, such as the one in the destructor, does
        // not release the same texture twice.
        id = -1;
    }
}

int CSprite::Frame(int ind) const
{
    const int n = Count();
    if (n == 0)
        return -1;
    // The remainder takes the sign of ind, so negative results are shifted up: with 4 frames, 5
    // gives 1, while -1 and -5 both give 3.
    const int r = ind % n;
    return r < 0 ? r + n : r;
}

int CSprite::GetTexture(int ind) const
{
    const int f = Frame(ind);
    // The size check covers frames that have no entry in i_tex yet.
    return f < 0 || size_t(f) >= i_tex.size() ? -1 : i_tex[size_t(f)];
}

std::unique_ptr<TBitmap32> CSprite::GetBitmap(int ind) const
{
    if (ind < 0 || ind >= Count())
        return nullptr;
    return std::make_unique<TBitmap32>(i_bitmap[size_t(ind)]);
}

std::unique_ptr<platform::Image> CSprite::GetWindowsBitmap(int ind) const
{
    if (ind < 0 || ind >= Count())
        return nullptr;
    return std::make_unique<platform::Image>(i_bitmap[size_t(ind)].CreateBitmap());
}

TRect CSprite::GetBoundingBoxImg(int ind) const
{
    if (ind < 0 || ind >= Count())
        return {};
    return i_bitmap[size_t(ind)].BoundingBox(0);
}

const TMask* CSprite::MaskFor(int ind) const
{
    const int f = Frame(ind);
    // Frames alone are not enough: after FreeMask there is no mask, and the null returned here
    // makes the collision tests answer false.
    if (f < 0 || i_mask.empty())
        return nullptr;
    return i_sepmasks && size_t(f) < i_mask.size() ? &i_mask[size_t(f)] : &i_mask[0];
}

RMaskPlace CSprite::Place(int x, int y, double xscale, double yscale, double angle) const
{
    return {x, y, i_xorig, i_yorig, xscale, yscale, angle};
}

bool CSprite::CheckCollision(int img1, const TRect& bb1, int x1, int y1, double xscale1, double yscale1,
                             double angle1, const CSprite* spr, int img2, const TRect& bb2, int x2, int y2,
                             double xscale2, double yscale2, double angle2) const
{
    const TMask* mine = MaskFor(img1);
    const TMask* theirs = spr ? spr->MaskFor(img2) : nullptr;
    if (!mine || !theirs)
        return false;
    // Each side is placed with its own sprite's origin, which is why the second place is built by
    // spr.
    return mine->CollisionMask(bb1, Place(x1, y1, xscale1, yscale1, angle1), theirs, bb2,
                               spr->Place(x2, y2, xscale2, yscale2, angle2));
}

bool CSprite::CheckCollisionPoint(int img, const TRect& bb, int x, int y, double xscale, double yscale, double angle,
                                  int px, int py) const
{
    const TMask* m = MaskFor(img);
    return m && m->CollisionPoint(bb, Place(x, y, xscale, yscale, angle), px, py);
}

bool CSprite::CheckCollisionRectangle(int img, const TRect& bb, int x, int y, double xscale, double yscale,
                                      double angle, const TRect& rect) const
{
    const TMask* m = MaskFor(img);
    return m && m->CollisionRectangle(bb, Place(x, y, xscale, yscale, angle), rect);
}

bool CSprite::CheckCollisionEllipse(int img, const TRect& bb, int x, int y, double xscale, double yscale,
                                    double angle, const TRect& rect) const
{
    const TMask* m = MaskFor(img);
    return m && m->CollisionEllipse(bb, Place(x, y, xscale, yscale, angle), rect);
}

bool CSprite::CheckCollisionLine(int img, const TRect& bb, int x, int y, double xscale, double yscale, double angle,
                                 int x1, int y1, int x2, int y2) const
{
    const TMask* m = MaskFor(img);
    return m && m->CollisionLine(bb, Place(x, y, xscale, yscale, angle), x1, y1, x2, y2);
}
