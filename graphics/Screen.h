#pragma once
// Drawing the live room: views moved after the instances they follow, then for each
// visible view (or the whole room) the background colour and layers, tiles, instances
// and particle systems merged by depth, foregrounds and the cursor sprite; the caption.
#include <cstdint>

// The view being drawn; 0 outside drawing.
extern int32_t Screen_ViewCurrent;

// One whole frame of the live room into the current target, and the caption.
void Screen_Redraw();
// Fits the window's drawing region to the live room and its visible views.
void Screen_UpdateRegionSize();
