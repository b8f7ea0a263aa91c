#pragma once
// The one in-memory picture of the game: sprite frames, backgrounds, font sheets,
// screenshots and pictures read from files are all a TBitmap32. Pixels are TColor32
// (bytes b, g, r, a), rows from the top, back to back with no gap, exactly the layout
// of platform::Image, so textures upload straight from Bytes().
//
// Where an operation takes "none" (a missing image) it takes a pointer, and nullptr does
// nothing. A platform::Image stands for the class-library bitmap of the older code: it is
// always 32 bits per pixel.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Color32.h"
#include "graphics/TRect.h"
#include "platform/Image.h"

class CStream;

constexpr int32_t kBitmap32Version = 800;

// Blend modes of FillRect and DrawPart.
enum : int {
    kBlendCopy = 0,
    kBlendAlpha = 1,
    kBlendSubtractAlpha = 2,
    kBlendAddAlpha = 3,
    kBlendColorize = 4,
    kBlendDarken = 5,
    kBlendLighten = 6,
    kBlendSaturate = 7,
};

// The pixel memory every picture holds together, at any moment: the bound on the game's
// sprites and backgrounds asks it first, instead of walking all of them each time.
int64_t Bitmap32_PixelsHeld();

namespace bitmap32_detail {
void Hold(size_t pixels) noexcept;
void Release(size_t pixels) noexcept;

// The standard allocator, counting what it holds into Bitmap32_PixelsHeld.
template <typename T> struct TCountedAllocator {
    using value_type = T;
    TCountedAllocator() = default;
    template <typename U> TCountedAllocator(const TCountedAllocator<U>&) noexcept {}
    T* allocate(size_t n)
    {
        T* p = std::allocator<T>().allocate(n);
        Hold(n);
        return p;
    }
    void deallocate(T* p, size_t n) noexcept
    {
        Release(n);
        std::allocator<T>().deallocate(p, n);
    }
    // Pixels added by a resize are left as they are: the one resize is the loader's,
    // whose inflate writes every one of them before anything reads them.
    template <typename U> void construct(U*) noexcept {}
    friend bool operator==(const TCountedAllocator&, const TCountedAllocator&) { return true; }
};
}  // namespace bitmap32_detail

class TBitmap32 {
public:
    TBitmap32() = default;
    // w x h transparent black pixels; sizes <= 0 give an empty image.
    TBitmap32(int w, int h);
    TBitmap32(int w, int h, TColor32 col);
    // From a decoded picture; with testalpha a picture whose alphas are all 0 becomes opaque.
    TBitmap32(const platform::Image& bbb, bool testalpha);
    TBitmap32(const TBitmap32&) = default;
    TBitmap32& operator=(const TBitmap32&) = default;
    // A moved-from image is empty (0 x 0), never a size without pixels.
    TBitmap32(TBitmap32&& bm) noexcept : s_w(bm.s_w), s_h(bm.s_h), s_data(std::move(bm.s_data)) { bm.Forget(); }
    TBitmap32& operator=(TBitmap32&& bm) noexcept
    {
        if (this != &bm) {
            s_w = bm.s_w;
            s_h = bm.s_h;
            s_data = std::move(bm.s_data);
            bm.Forget();
        }
        return *this;
    }

    int Width() const { return s_w; }
    int Height() const { return s_h; }
    bool Empty() const { return s_data.empty(); }
    TColor32* Data() { return s_data.data(); }
    const TColor32* Data() const { return s_data.data(); }
    // The pixels as bytes b, g, r, a, rows from the top: what a texture upload wants.
    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(s_data.data()); }
    size_t ByteCount() const { return s_data.size() * 4; }

    void Clear();
    // New pixel memory of the size when it differs and both sizes are positive; the
    // contents are not kept (they come out transparent black). A size beyond what any
    // picture may hold (platform::kImageMaxPixels) is refused and the picture left as it
    // was. Whether the picture has the size now.
    bool Resize(int neww, int newh);
    // For positive sizes: Resize, then fill with col, also when the size is unchanged.
    void Resize(int neww, int newh, TColor32 col);
    // The old picture placed in a new one filled with col, at the corner a numeric keypad
    // gives (7 top-left, also for unknown values, 8 top centre, 9, 4, 5 centre, 6, 1, 2, 3).
    void Resize(int neww, int newh, int corner, TColor32 col);
    // Cuts the image to its bounding box of visible pixels plus `bound` on every side.
    void Crop(int bound);
    // Area sampling with quality x quality samples per pixel; transparent samples count
    // as transparent black.
    void Stretch(int neww, int newh, int quality);

    void Assign(const TBitmap32* bb32);
    // Copies the picture's pixels; with testalpha, BM32_EnsureAlpha follows. A picture
    // larger than any may be leaves this one empty.
    void Assign(const platform::Image& bbb, bool testalpha);
    // A picture taken as a drawn graphic: the result is as the picture shows it, with its
    // alpha where the picture has one, opaque otherwise.
    void AssignGraphic(const platform::Image& graph);

    // Stream form: Integer 800, Integer width, Integer height, then (only when there are
    // pixels) a Stream of width * height * 4 bytes. A bad tag or damaged data gives
    // false and leaves the image as it was.
    [[nodiscard]] bool LoadFromStream(CStream& str);
    bool SaveToStream(CStream& str) const;
    // Any picture file the platform reads, by its extension. (A bitmap is saved as PNG by
    // graphics/PngWriter.h, which reads it: the bitmap knows no writer.)
    [[nodiscard]] bool LoadFromImageFile(const std::string& fname);

    TColor32 GetPixel(int x, int y) const;
    void SetPixel(int x, int y, TColor32 col);
    void DrawPixel(int x, int y, TColor32 col, int blendmode);
    void FillRect(int x, int y, int w, int h, TColor32 col, int blendmode);
    void Fill(TColor32 col, int blendmode);
    void DrawPart(int x, int y, const TBitmap32* bm, int xo, int yo, int wo, int ho, int blendmode);
    void Draw(int x, int y, const TBitmap32* bm, int blendmode);
    // Paints the solid col through the alpha of bm's rectangle.
    void ColorMaskedPart(int x, int y, const TBitmap32* bm, int xo, int yo, int wo, int ho, TColor32 col);
    void ColorMasked(int x, int y, const TBitmap32* bm, TColor32 col);

    // Copies this image's rectangle into a picture at (x, y); with blend, partly
    // transparent pixels are mixed over the target and leave it opaque.
    void PaintPart(platform::Image& bm, int x, int y, int xo, int yo, int wo, int ho, bool blend) const;
    void Paint(platform::Image& bm, int x, int y, bool blend) const;
    // As PaintPart, the rectangle stretched to w x h by nearest neighbour.
    void StretchPaintPart(platform::Image& bm, int x, int y, int w, int h, int xo, int yo, int wo, int ho,
                          bool blend) const;
    void StretchPaint(platform::Image& bm, int x, int y, int w, int h, bool blend) const;
    // A picture of the same size and pixels.
    platform::Image CreateBitmap() const;

    // The smallest rectangle of pixels whose alpha is above the tolerance; without such
    // a pixel it is (w - 1, h - 1, 0, 0), left beyond right.
    TRect BoundingBox(int tolerance) const;

private:
    void Forget()
    {
        s_w = 0;
        s_h = 0;
        s_data.clear();
    }

    int s_w = 0;
    int s_h = 0;
    std::vector<TColor32, bitmap32_detail::TCountedAllocator<TColor32>> s_data;
};

// When no pixel has an alpha other than 0, every alpha becomes 255.
void BM32_EnsureAlpha(TBitmap32* image);
