#pragma once
// Drawing the live room: views moved after the instances they follow, then for each
// visible view (or the whole room) the background colour and layers, tiles, instances
// and particle systems merged by depth, foregrounds and the cursor sprite; the caption.
#include <cstdint>
#include <string>

// The view being drawn; 0 outside drawing.
extern int32_t Screen_ViewCurrent;

// A rectangle of the room in room pixels; right and bottom lie just past it. Wide
// enough that views far out in the room cannot overflow it.
struct RScreenRect {
    int64_t left = 0, top = 0, right = 0, bottom = 0;
};

// One whole frame of the live room into the current target, and the caption.
void Screen_Redraw();
// Moves the live room's views after the instances they follow and copies them into the
// window's view slots.
void Screen_UpdateViews();
// Draws that part of the live room with the current viewport and projection.
void Screen_DrawRegion(const RScreenRect& rect);
// Fits the window's drawing region to the live room and its visible views.
void Screen_UpdateRegionSize();
// The caption the window gets: the room caption with score, lives and health as the
// game shows them.
std::string Screen_Caption();
