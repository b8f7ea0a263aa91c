/*
 * Converts points between the screen, the window's client area, the drawing region and the room,
 * and works out where the picture sits in the client area. A mouse position loses the client
 * origin, is divided by the scale to give a region point, then goes through a view's port to the
 * room; the opposite way takes the room-to-region and region-to-screen functions in turn. A scale
 * of 0 stretches the region over the whole client area, and other scales keep its aspect and
 * centre it. Nothing is stored between calls, and results are whole pixels, so a round trip can be
 * slightly off.
 */
#include "graphics/WindowGeometry.h"

#include <algorithm>
#include <cmath>

#include "core/Numeric.h"

namespace {

constexpr double kGeometryPi = 3.14159265358979323846;

int RoundToPixel(double v) { return Real_RoundToInt32(v); }

// A negative scale becomes the largest factor that fits the client, aspect kept.
double EffectiveScale(const RWindowGeometry& g)
{
    if (g.scale >= 0)
        return g.scale;
    // A 640 x 480 region in a 1280 x 720 client gives min(2, 1.5) = 1.5, so the picture is 960 x
    // 720 at (160, 0).
    double rw = std::max(1, g.regionWidth), rh = std::max(1, g.regionHeight);
    return std::min(g.clientWidth / rw, g.clientHeight / rh);
}

bool SlotUsable(const RWindowViews& views, int index) { return index >= 0 && index < kWindowViewSlots && views[size_t(index)].visible; }

// Turns (t, u) about the centre (cw / 2, ch / 2) of a w x h box at (ox, oy) by `a` radians.
RWindowPoint Turn(double t, double u, double w, double h, double ox, double oy, double a)
{
    // With y growing downwards, a positive angle turns counter-clockwise on the screen: at a
    // quarter turn, a point 10 right of the centre lands 10 above it.
    double t2 = t - w / 2, u2 = u - h / 2;
    return {RoundToPixel(std::cos(a) * t2 + (w / 2 + ox) + std::sin(a) * u2), RoundToPixel(h / 2 + oy - t2 * std::sin(a) + u2 * std::cos(a))};
}

}  // namespace

RWindowRect Window_ComputeDrawRect(const RWindowGeometry& g)
{
    if (g.scale == 0)
        return {0, 0, g.clientWidth, g.clientHeight};
    double s = EffectiveScale(g);
    int width = RoundToPixel(g.regionWidth * s), height = RoundToPixel(g.regionHeight * s);
    return {(g.clientWidth - width) / 2, (g.clientHeight - height) / 2, width, height};
}

RWindowPoint Window_MapClientToPicture(const RWindowRect& rect, int drawWidth, int drawHeight, int x, int y)
{
    // The pixel whose middle the point's middle falls in.
    const double w = std::max(1, rect.width), h = std::max(1, rect.height);
    // Floor keeps points left of or above the picture negative. With 640 pixels drawn 960 wide,
    // one pixel left of the edge gives -0.33, hence -1; a plain cast would give 0, a pixel inside.
    return {int(std::floor((x - rect.left + 0.5) * drawWidth / w)), int(std::floor((y - rect.top + 0.5) * drawHeight / h))};
}

RWindowPoint Window_MapToRegion(const RWindowGeometry& g, int screenX, int screenY)
{
    double x = double(screenX) - g.clientX, y = double(screenY) - g.clientY;
    if (g.scale == 0)
        return {RoundToPixel(x * g.regionWidth / std::max(g.clientWidth, 1)), RoundToPixel(y * g.regionHeight / std::max(g.clientHeight, 1))};
    double s = EffectiveScale(g);
    // A fitted scale is 0 when the client has no width or height, and the division below needs a
    // nonzero one.
    if (s == 0)
        return {0, 0};
    // The same centring as in Window_ComputeDrawRect, so that a point is measured from where the
    // picture's corner is.
    int offX = (g.clientWidth - RoundToPixel(g.regionWidth * s)) / 2, offY = (g.clientHeight - RoundToPixel(g.regionHeight * s)) / 2;
    return {RoundToPixel((x - offX) / s), RoundToPixel((y - offY) / s)};
}

RWindowPoint Window_MapRegionToScreen(const RWindowGeometry& g, double regionX, double regionY)
{
    if (g.scale == 0) {
        double rw = std::max(1, g.regionWidth), rh = std::max(1, g.regionHeight);
        return {g.clientX + RoundToPixel(regionX * std::max(g.clientWidth, 1) / rw), g.clientY + RoundToPixel(regionY * std::max(g.clientHeight, 1) / rh)};
    }
    double s = EffectiveScale(g);
    return {g.clientWidth / 2 - RoundToPixel(g.regionWidth * s) / 2 + g.clientX + RoundToPixel(regionX * s),
            g.clientHeight / 2 - RoundToPixel(g.regionHeight * s) / 2 + g.clientY + RoundToPixel(regionY * s)};
}

RWindowPoint Window_MapRegionToRoomInView(const RWindowViews& views, int index, int regionX, int regionY)
{
    if (!SlotUsable(views, index))
        return {regionX, regionY};
    const RWindowView& v = views[size_t(index)];
    if (v.wport == 0 || v.hport == 0)
        return {regionX, regionY};
    double t = (regionX - v.xport) * v.wview / v.wport, u = (regionY - v.yport) * v.hview / v.hport;
    if (std::fabs(v.angle) < 0.01)
        return {RoundToPixel(t + v.xview), RoundToPixel(u + v.yview)};
    // The opposite sign to Window_MapRoomToRegionInView, which undoes its turn.
    return Turn(t, u, v.wview, v.hview, v.xview, v.yview, -v.angle * kGeometryPi / 180);
}

RWindowPoint Window_MapRoomToRegionInView(const RWindowViews& views, int index, double roomX, double roomY, bool& usable)
{
    usable = SlotUsable(views, index) && views[size_t(index)].wview != 0 && views[size_t(index)].hview != 0;
    if (!usable)
        return {RoundToPixel(roomX), RoundToPixel(roomY)};
    const RWindowView& v = views[size_t(index)];
    double t = (roomX - v.xview) * v.wport / v.wview, u = (roomY - v.yview) * v.hport / v.hview;
    if (std::fabs(v.angle) < 0.01)
        return {RoundToPixel(t + v.xport), RoundToPixel(u + v.yport)};
    return Turn(t, u, v.wport, v.hport, v.xport, v.yport, v.angle * kGeometryPi / 180);
}

RWindowPoint Window_MapScreenToRoom(const RWindowGeometry& g, const RWindowViews& views, int screenX, int screenY)
{
    RWindowPoint region = Window_MapToRegion(g, screenX, screenY);
    RWindowPoint answer = region;
    // The highest visible slot containing the point wins. If none does, the answer left is that of
    // the lowest visible slot, or the region point when no view is visible.
    for (int i = kWindowViewSlots - 1; i >= 0; --i) {
        const RWindowView& v = views[size_t(i)];
        if (!v.visible)
            continue;
        answer = Window_MapRegionToRoomInView(views, i, region.x, region.y);
        if (v.xview <= answer.x && answer.x < v.xview + v.wview && v.yview <= answer.y && answer.y < v.yview + v.hview)
            return answer;
    }
    return answer;
}
