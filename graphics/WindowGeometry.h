#pragma once
// The arithmetic of the game window's scaling and views, apart from any window: where
// the scaled region lies in the client area, and how points travel between the screen,
// the region and the room.
#include <array>

// One view slot: the room rectangle a view shows, where its picture lies in the region
// (in region pixels) and the angle by which it is turned.
struct RWindowView {
    bool visible = false;
    double xview = 0, yview = 0, wview = 0, hview = 0;
    double xport = 0, yport = 0, wport = 0, hport = 0;
    double angle = 0;
};

constexpr int kWindowViewSlots = 32;
using RWindowViews = std::array<RWindowView, kWindowViewSlots>;

// The client area on the screen, the region and the scale (0 fill, negative fit with
// the aspect kept, positive fixed).
struct RWindowGeometry {
    int clientX = 0, clientY = 0, clientWidth = 640, clientHeight = 480;
    int regionWidth = 640, regionHeight = 480;
    double scale = 1.0;
};

struct RWindowRect {
    int left = 0, top = 0, width = 0, height = 0;
};

struct RWindowPoint {
    int x = 0, y = 0;
};

RWindowRect Window_ComputeDrawRect(const RWindowGeometry& g);
// A point of the client area to the pixel of a `drawWidth` x `drawHeight` picture shown
// stretched into `rect` (of the client) under it; outside the rectangle the answer lies
// outside the picture.
RWindowPoint Window_MapClientToPicture(const RWindowRect& rect, int drawWidth, int drawHeight, int x, int y);
RWindowPoint Window_MapToRegion(const RWindowGeometry& g, int screenX, int screenY);
RWindowPoint Window_MapRegionToScreen(const RWindowGeometry& g, double regionX, double regionY);
// Region point to room point through one slot; the region point itself (rounded) when
// the slot is out of range, hidden or has no port.
RWindowPoint Window_MapRegionToRoomInView(const RWindowViews& views, int index, int regionX, int regionY);
// Room point to region point through one slot; `usable` is false (and the rounded room
// point returned) when the slot is out of range, hidden or shows nothing.
RWindowPoint Window_MapRoomToRegionInView(const RWindowViews& views, int index, double roomX, double roomY, bool& usable);
// Screen point to room point through the visible views, the highest slot whose room
// rectangle holds the answer winning; with no visible view the region point.
RWindowPoint Window_MapScreenToRoom(const RWindowGeometry& g, const RWindowViews& views, int screenX, int screenY);
