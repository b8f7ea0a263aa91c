#pragma once
// The one graphics device on the game window: creation with its fall-backs, reset, the
// remembered render settings, the drawing area with its viewport and 2-D projection,
// frames and presenting into the window's drawing rectangle, and reading the drawn
// picture back.
#include <functional>
#include <memory>
#include <string>

#include "core/HookList.h"
#include "graphics/D3DXMath.h"
#include "graphics/WindowGeometry.h"
#include "platform/Gpu.h"
#include "platform/Image.h"

namespace platform {
class Window;
}

// The render settings game code can change, re-applied after every reset.
struct RDeviceRenderSettings {
    bool culling = false;
    int srcBlend = 5, destBlend = 6;
    bool lighting = false;
    bool shading = true;
    bool hidden = true;
    bool fog = false;
    int fogColor = 0;
    float fogStart = 0, fogEnd = 1;
    bool interpolation = true;
    bool textureBlending = true;
    bool textureRepeat = false;
};

// The device and its settings in one object; GR_D3D_ResetState frees the device, then
// assigns a fresh one. The device is freed by GR_D3D_Free, never left to the exit.
struct RDeviceState {
    // The device; every drawing routine does nothing without it.
    platform::GpuDevice* GR_D3D_Device = nullptr;
    platform::GpuPresentParams GR_D3D_PresentParams;
    platform::GpuCaps GR_D3D_Caps;
    int GR_D3D_MaxPrimitives = 0;
    int GR_D3D_AALevels = 0;
    int GR_D3D_MultiSample = 0;
    int GR_D3D_SwapEffect = platform::kSwapCopy;
    int GR_D3D_DepthFormat = platform::kDepthD24S8;
    int GR_D3D_Width = 640, GR_D3D_Height = 480;
    bool GR_D3D_Synchronization = false;
    bool GR_D3D_Perspective = true;
    // Game code asked for a device reset with new multisample and swap settings; the main
    // loop restores the display mode and resets the device after the next presented frame.
    bool Display_ResetRequest = false;

    std::unique_ptr<platform::GpuDevice> device;
    RDeviceRenderSettings settings;
    bool d3dxLoaded = false;
    // A 3-D shape left the device repeating its texture and the repeat setting says
    // otherwise: the setting goes back on the device before the next draw that reads it.
    bool shapeRepeat = false;
    std::function<void()> beforeReset;
    // The room's perspective projection and the plain one 2-D drawing uses in its place.
    D3DXMATRIX roomPerspective{};
    D3DXMATRIX plainPerspective{};
};
inline RDeviceState g_deviceState;

inline platform::GpuDevice*& GR_D3D_Device = g_deviceState.GR_D3D_Device;
inline platform::GpuPresentParams& GR_D3D_PresentParams = g_deviceState.GR_D3D_PresentParams;
inline platform::GpuCaps& GR_D3D_Caps = g_deviceState.GR_D3D_Caps;
inline int& GR_D3D_MaxPrimitives = g_deviceState.GR_D3D_MaxPrimitives;
inline int& GR_D3D_AALevels = g_deviceState.GR_D3D_AALevels;
inline int& GR_D3D_MultiSample = g_deviceState.GR_D3D_MultiSample;
inline int& GR_D3D_SwapEffect = g_deviceState.GR_D3D_SwapEffect;
inline int& GR_D3D_DepthFormat = g_deviceState.GR_D3D_DepthFormat;
inline int& GR_D3D_Width = g_deviceState.GR_D3D_Width;
inline int& GR_D3D_Height = g_deviceState.GR_D3D_Height;
inline bool& GR_D3D_Synchronization = g_deviceState.GR_D3D_Synchronization;
inline bool& GR_D3D_Perspective = g_deviceState.GR_D3D_Perspective;
inline bool& Display_ResetRequest = g_deviceState.Display_ResetRequest;

// The stand-in for the helper library: present when its file was written to the run's
// temporary folder.
[[nodiscard]] bool D3DX_Load();
[[nodiscard]] bool D3DX_Unload();
std::string D3DX_GetErrorString(int code);

// What lives in the device's context hears of the device from these lists, so the device
// includes none of its clients: the made hooks run once a device is made, before its
// settings are applied (the textures start an empty table); the freeing hooks run before
// the device goes (the textures and the models' vertex buffers are freed, the models keep
// their vertices for the next device). Each client adds its own from its file.
constinit inline CHookList GR_D3D_MadeHooks;
constinit inline CHookList GR_D3D_FreeingHooks;

// Where a present puts the drawing area in the window, and the colour of the bands
// around it. The game window gives it (graphics/GameWindow.cpp); without one the area
// fills the window from its top left corner, the bands black.
struct RPresentPlacement {
    RWindowRect rect;
    uint32_t color = 0;
};
using TPresentPlacement = RPresentPlacement (*)();
void GR_D3D_SetPresentPlacement(TPresentPlacement placement);
// A point of the window's client area to the drawing area's pixel that a present shows
// there: what a picture drawn into the drawing area is clicked at.
RWindowPoint GR_D3D_Window_To_Drawing(int x, int y);

[[nodiscard]] bool GR_D3D_Init(platform::Window& window, int width, int height, bool vsync);
[[nodiscard]] bool GR_D3D_Reset();
void GR_D3D_Free();
// Called before every reset, while render targets still exist (surfaces free theirs).
void GR_D3D_SetBeforeResetHook(std::function<void()> hook);

void GR_D3D_Set_Size(int w, int h);
void GR_D3D_Get_Size(int& w, int& h);
void GR_D3D_Set_Viewport(int x, int y, int w, int h);
void GR_D3D_Set_Projection(double x, double y, double w, double h, double angle);
// The same in the form asked for, whatever the mode: perspective (the eye w in front of
// the room) or orthographic.
void GR_D3D_Set_Projection_Form(double x, double y, double w, double h, double angle, bool perspective);
// A game that sets its own look-at view over the room's perspective form sees its world
// through that form as it is made, with y growing upwards: only the room's own picture is
// turned the room's way up. Anything else the game has set stays.
void GR_D3D_Plain_Perspective_For_View();

void GR_D3D_Set_Synchronization(bool on);
void GR_D3D_Set_Perspective(bool on);
void GR_D3D_Set_Hidden(bool on);
void GR_D3D_Set_Lighting(bool on);
void GR_D3D_Set_Shading(bool on);
void GR_D3D_Set_Culling(bool on);
void GR_D3D_Set_Interpolation(bool on);
[[nodiscard]] bool GR_D3D_Get_Interpolation();
void GR_D3D_Set_Texture_Blending(bool on);
void GR_D3D_Set_Texture_Repeat(bool on);
[[nodiscard]] bool GR_D3D_Get_Texture_Repeat();
// Texture addressing for the draws that do not follow the repeat setting. The 3-D shapes
// repeat whatever it says and leave the device so, the setting unchanged: shape after
// shape then sets nothing and stays in one batch. Quads clamp. Every other draw that
// addresses a texture settles first, which puts the setting back on the device when a
// shape was the last to change it, so each draw sees what it saw when every shape put
// the setting back at its end.
void GR_D3D_Texture_Repeat_For_Shape();
void GR_D3D_Texture_Clamp_For_Quads();
void GR_D3D_Settle_Texture_Repeat();
void GR_D3D_Set_Fog(bool enable, int color, float start, float end);
[[nodiscard]] bool GR_D3D_Get_Fog();
// 1 add, 2 max, 3 subtract, anything else normal.
void GR_D3D_Set_Blend_Mode(int mode);
// Factors 1..11; a pair with either factor outside that range is ignored.
void GR_D3D_Set_Blend_Mode_Ext(int source, int destination);
void GR_D3D_Get_Blend_Mode_Ext(int& source, int& destination);
void GR_D3D_Settings_Init();

bool GR_D3D_Start_Frame();
bool GR_D3D_End_Frame();
bool GR_D3D_Refresh();
void Sync_WaitForVerticalBlank();

// Pictures read back from the drawing area: 32-bit, rows from the top. A part that starts
// above or left of the area starts at its edge instead, its size cut only where it passes
// the right or bottom edge; none when nothing of it is left.
[[nodiscard]] bool GR_D3D_Read_Screen_Part(int x, int y, int w, int h, platform::Image& out);
[[nodiscard]] bool GR_D3D_Read_Screen(platform::Image& out);
// The BGR colour of one pixel of the area; 0 for a point outside it.
int GR_D3D_Read_Screen_Pixel(int x, int y);

// Frees the device and puts every setting back to its initial value (tests).
void GR_D3D_ResetState();
