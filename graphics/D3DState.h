#pragma once
// The 3-D mode switch and the depth at which 2-D drawing is placed, which the device,
// the textured quads and the 2-D shapes read.
extern bool D3D_Mode;
// 0 outside 3-D mode.
extern double D3D_Depth;

// In 3-D mode the depth clamped to -16000..16000; outside it 0.
void D3D_SetDepth(double depth);
// In 3-D mode clears the depth buffer of the current target to 1.
void D3D_ClearDepth();
