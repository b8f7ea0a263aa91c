#pragma once
// An independent model of what the device should show for axis-aligned textured quads,
// so pixel tests compare a frame against a picture the test works out itself.
//
// The model follows the device's conventions: a pixel's centre sits on whole
// coordinates; a room point X shows at xport + (X - xview) * wport / wview; a pixel is
// covered when its centre lies strictly inside the quad, and a centre lying exactly on
// an edge is left open (either answer is right). Texels are picked nearest; the vertex
// colour modulates the texel; blending is source alpha over inverse source alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Background.h"
#include "graphics/Sprite.h"
#include "graphics/TBitmap32.h"

namespace bvtest {

// A picture as ARGB values (0xAARRGGBB), rows from the top.
struct RModelImage {
    int w = 0, h = 0;
    std::vector<uint32_t> argb;

    uint32_t At(int x, int y) const { return argb[size_t(y) * size_t(w) + size_t(x)]; }
    static RModelImage Solid(int w, int h, uint32_t argb) { return {w, h, std::vector<uint32_t>(size_t(w) * size_t(h), argb)}; }
    // Four quadrants of one colour each: top-left, top-right, bottom-left, bottom-right.
    static RModelImage Quadrants(int w, int h, uint32_t tl, uint32_t tr, uint32_t bl, uint32_t br)
    {
        RModelImage img{w, h, std::vector<uint32_t>(size_t(w) * size_t(h))};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                img.argb[size_t(y) * size_t(w) + size_t(x)] = y < h / 2 ? (x < w / 2 ? tl : tr) : (x < w / 2 ? bl : br);
        return img;
    }
    TBitmap32 Bitmap() const
    {
        TBitmap32 bm(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                uint32_t c = At(x, y);
                bm.SetPixel(x, y, {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16), uint8_t(c >> 24)});
            }
        return bm;
    }
};

// A sprite of these frames (textures made by the installed maker) in the sprite list.
inline int AddModelSprite(const std::vector<RModelImage>& frames, int xorig, int yorig)
{
    auto spr = std::make_unique<CSprite>();
    for (const RModelImage& f : frames)
        spr->i_bitmap.push_back(f.Bitmap());
    spr->i_xorig = xorig;
    spr->i_yorig = yorig;
    spr->ComputeMask(false, 1, {}, 1, 0);
    spr->InitTexture();
    return Sprite_Append(std::move(spr), "model");
}

inline int AddModelBackground(const RModelImage& image)
{
    auto back = std::make_unique<CBackground>();
    back->i_bitmap = image.Bitmap();
    back->InitTexture();
    return Background_Append(std::move(back), "model");
}

// The room area shown in a port of the target.
struct RModelView {
    double xview = 0, yview = 0, wview = 0, hview = 0;
    int xport = 0, yport = 0, wport = 0, hport = 0;
};

class DrawModel {
public:
    DrawModel(int w, int h, uint32_t argb) : m_w(w), m_h(h), m_pix(size_t(w) * size_t(h), argb), m_open(size_t(w) * size_t(h), false)
    {
        m_view = {0, 0, double(w), double(h), 0, 0, w, h};
    }

    void SetView(const RModelView& v) { m_view = v; }
    // The whole view port in one opaque colour (a clear).
    void ClearPort(uint32_t argb)
    {
        for (int y = std::max(m_view.yport, 0); y < std::min(m_view.yport + m_view.hport, m_h); ++y)
            for (int x = std::max(m_view.xport, 0); x < std::min(m_view.xport + m_view.wport, m_w); ++x)
                Set(x, y, argb | 0xFF000000u);
    }

    // A quad from room corner (x1, y1) to (x2, y2), showing the texel rectangle (u1, v1)
    // to (u2, v2) of the image (texel units), tinted with the BGR colour and alpha.
    void Quad(const RModelImage& img, double x1, double y1, double x2, double y2, double u1, double v1, double u2, double v2,
              int tint = 0xFFFFFF, double alpha = 1)
    {
        const double sx = m_view.wport / m_view.wview, sy = m_view.hport / m_view.hview;
        const double s1 = m_view.xport + (x1 - m_view.xview) * sx, s2 = m_view.xport + (x2 - m_view.xview) * sx;
        const double t1 = m_view.yport + (y1 - m_view.yview) * sy, t2 = m_view.yport + (y2 - m_view.yview) * sy;
        const int abyte = int(std::lround(std::clamp(alpha * 255, 0.0, 255.0)));
        for (int py = std::max(m_view.yport, 0); py < std::min(m_view.yport + m_view.hport, m_h); ++py) {
            if (!(py > std::min(t1, t2) - 1e-9 && py < std::max(t1, t2) + 1e-9))
                continue;
            bool openY = std::fabs(py - t1) < 1e-9 || std::fabs(py - t2) < 1e-9;
            int ty = Texel((py - t1) / (t2 - t1), v1, v2, img.h);
            for (int px = std::max(m_view.xport, 0); px < std::min(m_view.xport + m_view.wport, m_w); ++px) {
                if (!(px > std::min(s1, s2) - 1e-9 && px < std::max(s1, s2) + 1e-9))
                    continue;
                bool open = openY || std::fabs(px - s1) < 1e-9 || std::fabs(px - s2) < 1e-9;
                int tx = Texel((px - s1) / (s2 - s1), u1, u2, img.w);
                Blend(px, py, img.At(tx, ty), tint, abyte, open);
            }
        }
    }

    // The whole image with its top-left at (x, y), as the textured quads place it.
    void Image(const RModelImage& img, double x, double y, double xscale = 1, double yscale = 1, int tint = 0xFFFFFF,
               double alpha = 1)
    {
        Quad(img, x - 0.5, y - 0.5, x + img.w * xscale - 0.5, y + img.h * yscale - 0.5, 0, 0, img.w, img.h, tint, alpha);
    }
    // The image part (xo, yo, w, h) with its top-left at (x, y), scaled.
    void Part(const RModelImage& img, double xo, double yo, double w, double h, double x, double y, double xscale = 1,
              double yscale = 1, int tint = 0xFFFFFF, double alpha = 1)
    {
        Quad(img, x - 0.5, y - 0.5, x + xscale * w - 0.5, y + yscale * h - 0.5, xo, yo, xo + w, yo + h, tint, alpha);
    }

    uint32_t At(int x, int y) const { return m_pix[Index(x, y)]; }
    bool Open(int x, int y) const { return m_open[Index(x, y)]; }
    int Width() const { return m_w; }
    int Height() const { return m_h; }

private:
    size_t Index(int x, int y) const { return size_t(y) * size_t(m_w) + size_t(x); }
    void Set(int x, int y, uint32_t argb)
    {
        m_pix[Index(x, y)] = argb;
        m_open[Index(x, y)] = false;
    }
    static int Texel(double f, double a, double b, int size)
    {
        int i = int(std::floor(a + f * (b - a)));
        int lo = std::max(int(std::floor(std::min(a, b))), 0);
        int hi = std::min(int(std::ceil(std::max(a, b))) - 1, size - 1);
        return std::clamp(i, lo, std::max(lo, hi));
    }
    static int Channel(uint32_t c, int shift) { return int((c >> shift) & 0xFF); }
    void Blend(int x, int y, uint32_t texel, int tint, int abyte, bool open)
    {
        const int tintRgb[3] = {tint & 0xFF, (tint >> 8) & 0xFF, (tint >> 16) & 0xFF};  // r, g, b of the BGR tint
        double as = Channel(texel, 24) / 255.0 * abyte / 255.0;
        uint32_t dst = m_pix[Index(x, y)];
        uint32_t out = 0;
        for (int k = 0; k < 3; ++k) {
            int shift = 16 - 8 * k;  // r, g, b
            double src = Channel(texel, shift) / 255.0 * tintRgb[k] / 255.0;
            double v = src * as + Channel(dst, shift) / 255.0 * (1 - as);
            out |= uint32_t(std::lround(v * 255)) << shift;
        }
        double a = as * as + Channel(dst, 24) / 255.0 * (1 - as);
        out |= uint32_t(std::lround(a * 255)) << 24;
        m_pix[Index(x, y)] = out;
        m_open[Index(x, y)] = m_open[Index(x, y)] || open;
    }

    int m_w, m_h;
    std::vector<uint32_t> m_pix;
    std::vector<bool> m_open;
    RModelView m_view;
};

// Colour channels within a small tolerance (the device's rounding of blends).
inline bool CloseColor(uint32_t a, uint32_t b, int tolerance, bool withAlpha)
{
    for (int shift = 0; shift < (withAlpha ? 32 : 24); shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

inline std::string Hex(uint32_t c)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08X", c);
    return buf;
}

}  // namespace bvtest
