#pragma once
// One view of a room: the part of the room it shows (xview, yview, wview, hview), where
// in the drawing region it shows it (the port), its angle, and how it follows an object.
// The window maps points through the views, so the record belongs with the drawing.
#include <cstdint>

struct CView {
    bool visible = false;
    int32_t xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    double angle = 0;
    int32_t hborder = 32, vborder = 32;
    int32_t hspeed = -1, vspeed = -1;
    int32_t index = -1;
};
