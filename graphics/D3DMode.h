#pragma once
// The 3-D mode switch and the depth at which 2-D drawing is placed, which the device,
// the textured quads and the 2-D shapes read. The switches that change them are in
// graphics/D3DState.h; the device reads the mode only, so it includes this alone.
struct RD3DModeState {
    bool D3D_Mode = false;
    // 0 outside 3-D mode.
    double D3D_Depth = 0;
};
inline RD3DModeState g_d3dMode;
inline bool& D3D_Mode = g_d3dMode.D3D_Mode;
inline double& D3D_Depth = g_d3dMode.D3D_Depth;
