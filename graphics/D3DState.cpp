/*
 * Keeps the shared 3-D mode and depth and passes the settings that go with them to the device.
 */
#include "graphics/D3DState.h"

#include <algorithm>

#include "graphics/Device.h"

bool D3D_SetMode(bool on)
{
    // Asking for the mode already set leaves the device and the depth alone.
    if (on != D3D_Mode) {
        D3D_Mode = on;
        GR_D3D_Set_Perspective(on);
        GR_D3D_Set_Hidden(on);
        if (!on)
            D3D_Depth = 0;
    }
    return true;
}

void D3D_SetDepth(double depth) { D3D_Depth = D3D_Mode ? std::clamp(depth, -16000.0, 16000.0) : 0; }

void D3D_ClearDepth()
{
    if (D3D_Mode && GR_D3D_Device)
        GR_D3D_Device->Clear(platform::kClearZBuffer, 0, 1.0f, 0);
}

void D3D_SetZWriteEnable(double value)
{
    if (D3D_Mode && GR_D3D_Device)
        GR_D3D_Device->SetRenderState(platform::GpuState::ZWriteEnable, value > 0.5 ? 1 : 0);
}
