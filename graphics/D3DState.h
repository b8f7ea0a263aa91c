#pragma once
// The 3-D mode switch and the depth at which 2-D drawing is placed, which the device,
// the textured quads and the 2-D shapes read.
extern bool D3D_Mode;
// 0 outside 3-D mode.
extern double D3D_Depth;
