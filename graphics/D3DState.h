#pragma once
// Switching 3-D mode and the 2-D depth (the state itself is graphics/D3DMode.h).
#include "graphics/D3DMode.h"

// Switching the mode switches the perspective 2-D projection and hidden-surface
// removal with it, so 3-D mode has a depth buffer and 2-D mode has none. Always true.
bool D3D_SetMode(bool on);
// In 3-D mode the depth clamped to -16000..16000; outside it 0.
void D3D_SetDepth(double depth);
// In 3-D mode clears the depth buffer of the current target to 1.
void D3D_ClearDepth();
// In 3-D mode depth writing is on for values above 0.5, off otherwise; outside 3-D
// mode nothing changes.
void D3D_SetZWriteEnable(double value);
