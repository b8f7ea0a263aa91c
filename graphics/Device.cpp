/*
 * Creates the graphics device for the game window, remembers the settings the game chooses and
 * puts them back after a reset. GR_D3D_Init checks the display, tries the creation attempts in
 * order, runs the made hooks and then applies the settings; GR_D3D_Reset ends in the same
 * GR_D3D_Settings_Init. Setters store their value in g_deviceState, and the Apply helpers turn the
 * stored values into device states. A frame runs from GR_D3D_Start_Frame through the drawing to
 * GR_D3D_End_Frame, which presents the drawing area and resets the device when that fails.
 */
#include "graphics/Device.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cstdlib>
#include <memory>

#include "core/TempFolder.h"
#include "core/Trace.h"
#include "graphics/D3DMode.h"
#include "graphics/D3DXMath.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Window.h"

using platform::GpuState;
using platform::GpuStageState;

namespace {

using RenderSettings = RDeviceRenderSettings;

// Installed once by the game window; not reset with the device.
TPresentPlacement g_presentPlacement = nullptr;

// Error codes the device's callers may be told about, with their texts.
struct RErrorText {
    int code;
    const char* text;
};
constexpr int kErrNotAvailable = -2005530518;
// The codes are 32-bit result codes read as signed numbers, which is why the failures are
// negative.
constexpr RErrorText kErrorTexts[] = {
    {0, "No error"},
    {kErrNotAvailable, "D3DERR_NOTAVAILABLE"},
    {-2005532292, "D3DERR_OUTOFVIDEOMEMORY"},
    {-2005530516, "D3DERR_INVALIDCALL"},
    {-2147024882, "E_OUTOFMEMORY"},
};

constexpr const char* kDepthMessage =
    "This program requires 16-bit (High Color) or 32-bit (Full Color) mode. Please change this in your display "
    "properties and run again.";
constexpr const char* kInitMessage =
    "Failed to initialize Direct3D. Old graphics cards do not support this. Also make sure version 8.0 or later of "
    "DirectX is installed on your machine.";
constexpr const char* kModeMessage = "Failed to retrieve display mode.";
// The text stops inside an open bracket: CreateDevice adds the code and the closing bracket.
constexpr const char* kCreateMessage =
    "D3D.CreateDevice() Error: Please check that your graphics card meets the minimum requirements and that your "
    "drivers are up-to-date. If your graphics card has little memory, try switching your computer to a lower "
    "resolution. (Error: ";

// The creation attempts, each tried only when the one before failed.
struct RCreateAttempt {
    // Written before the attempt is made, so the last such line in the trace names the attempt
    // that was running.
    const char* trace;
    int depthFormat;
    int swapEffect;
};
// The depth format gives way first and the swap effect only after it. CreateDevice records the
// pair that worked, and later resets start from it.
constexpr RCreateAttempt kAttempts[] = {
    {"D3D Create Device :: H/W processing + D24S8 + Copy", platform::kDepthD24S8, platform::kSwapCopy},
    {"D3D Create Device :: H/W processing + D16 + Copy", platform::kDepthD16, platform::kSwapCopy},
    {"D3D Create Device :: H/W processing + D16 + Discard", platform::kDepthD16, platform::kSwapDiscard},
    {"D3D Create Device :: S/W processing + D16 + Discard", platform::kDepthD16, platform::kSwapDiscard},
};

// Swaps the red and blue bytes and sets full alpha: 0x112233 (blue 11, green 22, red 33) becomes
// 0xFF332211. Bits above the lowest 24 are dropped.
uint32_t OpaqueArgb(int bgr)
{
    uint32_t c = uint32_t(bgr);
    return 0xFF000000u | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

void ShowError(const std::string& text) { platform::MessageBox_Show("Error", text); }

// Runs after creation and again after each reset, so the primitive limit kept apart from the caps
// stays in step with them.
void ReadCaps()
{
    GR_D3D_Caps = GR_D3D_Device->Caps();
    GR_D3D_MaxPrimitives = GR_D3D_Caps.maxPrimitiveCount;
}

void ClearAll(float depth)
{
    GR_D3D_Device->Clear(platform::kClearTarget | platform::kClearZBuffer | platform::kClearStencil, 0, depth, 0);
}

// The drawing area into the window's drawing rectangle, the bands around it in the
// window colour (what the window's paint does around a present).
bool Present()
{
    // The colour starts at 0, so without a placement function the bands are black.
    // GR_D3D_Window_To_Drawing falls back to the same rectangle; the two have to agree or clicks
    // would land beside what is shown.
    RPresentPlacement placement;
    placement.rect = {0, 0, GR_D3D_Width, GR_D3D_Height};
    if (g_presentPlacement)
        placement = g_presentPlacement();
    // Only the top-left part of the back buffer, as large as the drawing area, is shown; the
    // rectangle may have another size.
    const RWindowRect& r = placement.rect;
    return GR_D3D_Device->Present(GR_D3D_Width, GR_D3D_Height, r.left, r.top, r.width, r.height, placement.color,
                                  GR_D3D_Synchronization);
}

void ApplyHidden()
{
    // Depth and alpha testing need both the setting and the 3-D mode; in 2-D, later drawing covers
    // earlier drawing. The mode is read here, so the stored setting can be true while the tests
    // are off.
    bool on = g_deviceState.settings.hidden && D3D_Mode;
    GR_D3D_Device->SetRenderState(GpuState::ZEnable, on);
    GR_D3D_Device->SetRenderState(GpuState::AlphaTestEnable, on);
    // The reference and the comparison matter only while the test runs, so they are left alone
    // when it is off.
    if (on) {
        GR_D3D_Device->SetRenderState(GpuState::AlphaRef, 0);
        GR_D3D_Device->SetRenderState(GpuState::AlphaFunc, 5);
    }
}

void ApplyInterpolation()
{
    // One setting drives both filters, so enlarged and reduced textures are treated alike.
    uint32_t f = g_deviceState.settings.interpolation ? 2 : 1;
    GR_D3D_Device->SetStageState(GpuStageState::MagFilter, f);
    GR_D3D_Device->SetStageState(GpuStageState::MinFilter, f);
}

void ApplyTextureBlending()
{
    uint32_t op = g_deviceState.settings.textureBlending ? 4 : 2;
    GR_D3D_Device->SetStageState(GpuStageState::ColorOp, op);
    GR_D3D_Device->SetStageState(GpuStageState::AlphaOp, op);
    GR_D3D_Device->SetStageState(GpuStageState::ColorArg1, 2);
    GR_D3D_Device->SetStageState(GpuStageState::ColorArg2, 0);
    GR_D3D_Device->SetStageState(GpuStageState::AlphaArg1, 2);
    GR_D3D_Device->SetStageState(GpuStageState::AlphaArg2, 0);
}

void ApplyAddressing(uint32_t a)
{
    GR_D3D_Device->SetStageState(GpuStageState::AddressU, a);
    GR_D3D_Device->SetStageState(GpuStageState::AddressV, a);
}

void ApplyTextureRepeat()
{
    // The addressing set next is the game's own setting, so there is nothing left for
    // GR_D3D_Settle_Texture_Repeat to restore.
    g_deviceState.shapeRepeat = false;
    ApplyAddressing(g_deviceState.settings.textureRepeat ? 1 : 3);
}

// Picks the kind of fog from the device's caps: table fog first, then vertex fog, with range fog
// added where the device has it. The caps must therefore have been read before this runs.
void ApplyFog()
{
    RenderSettings& s = g_deviceState.settings;
    if (!s.fog) {
        GR_D3D_Device->SetRenderState(GpuState::FogEnable, 0);
        return;
    }
    if (GR_D3D_Caps.tableFog) {
        GR_D3D_Device->SetRenderState(GpuState::FogTableMode, 3);
    } else if (GR_D3D_Caps.vertexFog) {
        GR_D3D_Device->SetRenderState(GpuState::FogVertexMode, 3);
        if (GR_D3D_Caps.rangeFog)
            GR_D3D_Device->SetRenderState(GpuState::RangeFogEnable, 1);
    } else {
        // With neither kind available the stored setting is turned off too, so GR_D3D_Get_Fog
        // reports what is really drawn.
        s.fog = false;
        GR_D3D_Device->SetRenderState(GpuState::FogEnable, 0);
        return;
    }
    // Reached only when a fog mode has been chosen; the colour and distances are sent each time,
    // so changing them while fog is on takes effect.
    GR_D3D_Device->SetRenderState(GpuState::FogEnable, 1);
    GR_D3D_Device->SetRenderState(GpuState::FogColor, OpaqueArgb(s.fogColor));
    GR_D3D_Device->SetRenderStateFloat(GpuState::FogStart, s.fogStart);
    GR_D3D_Device->SetRenderStateFloat(GpuState::FogEnd, s.fogEnd);
}

// Goes through the attempts until one gives a device. On success the owning pointer is in
// g_deviceState.device and GR_D3D_Device is a plain view of it; on failure the user gets one
// message after the last attempt, while each single failure goes to the trace.
bool CreateDevice(platform::Window& window)
{
    int lastError = kErrNotAvailable;
    for (const RCreateAttempt& attempt : kAttempts) {
        Trace_Write(attempt.trace);
        // The parameters are changed in place, so after a success they still hold the format and
        // effect that worked, and GR_D3D_Reset reuses the depth format from there.
        GR_D3D_PresentParams.depthFormat = attempt.depthFormat;
        GR_D3D_PresentParams.swapEffect = attempt.swapEffect;
        std::string error;
        g_deviceState.device = platform::Gpu_CreateDevice(window, GR_D3D_PresentParams, error);
        if (g_deviceState.device) {
            GR_D3D_DepthFormat = attempt.depthFormat;
            GR_D3D_SwapEffect = attempt.swapEffect;
            GR_D3D_Device = g_deviceState.device.get();
            return true;
        }
        Trace_Write("D3D Create Device :: " + error);
    }
    ShowError(std::string(kCreateMessage) + std::to_string(lastError) + ")");
    return false;
}

}  // namespace

// Loads nothing: it tests whether the file is there and keeps the answer. An empty folder name
// counts as not there, and each call looks again.
bool D3DX_Load()
{
    const std::string& folder = Temp_GetDirectory();
    g_deviceState.d3dxLoaded = !folder.empty() && platform::File_Exists(platform::Path_Join(folder, "D3DX8.dll"));
    return g_deviceState.d3dxLoaded;
}

// Returns whether the library counted as loaded, so a second call in a row gives false.
bool D3DX_Unload()
{
    bool was = g_deviceState.d3dxLoaded;
    g_deviceState.d3dxLoaded = false;
    return was;
}

std::string D3DX_GetErrorString(int code)
{
    for (const RErrorText& e : kErrorTexts)
        if (e.code == code)
            return e.text;
    return "Unknown error " + std::to_string(code);
}

// The checks come before GR_D3D_Free, so a display that fails them leaves an existing device
// working. Once the old device is freed, a failed creation leaves none, and the drawing routines
// then do nothing.
bool GR_D3D_Init(platform::Window& window, int width, int height, bool vsync)
{
    GR_D3D_Synchronization = vsync;
    int depth = platform::Display_GetColorDepth();
    if (depth != 16 && depth != 32) {
        ShowError(kDepthMessage);
        return false;
    }
    if (!platform::Video_Init()) {
        ShowError(kInitMessage);
        return false;
    }
    int screenW = platform::Display_GetWidth(), screenH = platform::Display_GetHeight();
    if (screenW <= 0 || screenH <= 0) {
        ShowError(kModeMessage);
        return false;
    }
    // The drawing area may not exceed the desktop, because the back buffer has just that size:
    // 2000 x 600 asked for on a 1920 x 1080 desktop becomes 1920 x 600.
    GR_D3D_Width = std::min(width, screenW);
    GR_D3D_Height = std::min(height, screenH);
    GR_D3D_Free();
    // The back buffer is as large as the desktop; each frame uses its top-left part.
    GR_D3D_PresentParams = platform::GpuPresentParams{};
    // With a buffer of desktop size, GR_D3D_Set_Size can change the drawing area without a reset.
    GR_D3D_PresentParams.backBufferWidth = screenW;
    GR_D3D_PresentParams.backBufferHeight = screenH;
    GR_D3D_MultiSample = 0;
    if (!CreateDevice(window))
        return false;
    Trace_Write("D3D Create Device :: Success");
    ReadCaps();
    GR_D3D_AALevels = GR_D3D_Caps.multisampleMask;
    Trace_Write("D3D Create Device :: Clear");
    ClearAll(0);
    // Both need the device and the final size, so they follow the creation.
    GR_D3D_Set_Viewport(0, 0, GR_D3D_Width, GR_D3D_Height);
    GR_D3D_Set_Projection(0, 0, GR_D3D_Width, GR_D3D_Height, 0);
    Trace_Write("D3D Create Device :: Texture Init");
    // The hooks come before the settings are applied, so the device's clients are ready by then.
    GR_D3D_MadeHooks.Run();
    Trace_Write("D3D Create Device :: Settings Init");
    GR_D3D_Settings_Init();
    Trace_Write("D3D Create Device :: Finished");
    return true;
}

// The function is asked at each present and each mapping of a point, so it can follow a moved or
// resized window. Null brings back the default placement.
void GR_D3D_SetPresentPlacement(TPresentPlacement placement) { g_presentPlacement = placement; }

RWindowPoint GR_D3D_Window_To_Drawing(int x, int y)
{
    RWindowRect rect{0, 0, GR_D3D_Width, GR_D3D_Height};
    if (g_presentPlacement)
        rect = g_presentPlacement().rect;
    return Window_MapClientToPicture(rect, GR_D3D_Width, GR_D3D_Height, x, y);
}

void GR_D3D_SetBeforeResetHook(std::function<void()> hook) { g_deviceState.beforeReset = std::move(hook); }

// Returns false only without a device or a display width. Otherwise it makes up to three attempts,
// with a five-second wait after each of the first two, so a call can block for ten seconds; if the
// last fails, the program ends.
bool GR_D3D_Reset()
{
    if (!GR_D3D_Device || platform::Display_GetWidth() <= 0)
        return false;
    // A sample count the device does not support falls back to none, together with the copy swap
    // effect, before the parameters are filled in.
    if (!GR_D3D_Device->MultisampleSupported(GR_D3D_MultiSample)) {
        GR_D3D_MultiSample = 0;
        GR_D3D_SwapEffect = platform::kSwapCopy;
    }
    GR_D3D_PresentParams.multiSample = GR_D3D_MultiSample;
    GR_D3D_PresentParams.swapEffect = GR_D3D_SwapEffect;
    // Runs once, ahead of the first attempt and not again for the retries.
    if (g_deviceState.beforeReset)
        g_deviceState.beforeReset();
    if (!GR_D3D_Device->Reset(GR_D3D_PresentParams)) {
        platform::Clock_SleepMicroseconds(5000000);
        if (!GR_D3D_Device->Reset(GR_D3D_PresentParams)) {
            platform::Clock_SleepMicroseconds(5000000);
            // The last attempt asks for the least. The globals are changed along with the
            // parameters, so a later reset starts from these values too.
            GR_D3D_MultiSample = 0;
            GR_D3D_SwapEffect = platform::kSwapDiscard;
            GR_D3D_PresentParams.multiSample = 0;
            GR_D3D_PresentParams.swapEffect = platform::kSwapDiscard;
            if (!GR_D3D_Device->Reset(GR_D3D_PresentParams))
                std::exit(1);
        }
    }
    ReadCaps();
    GR_D3D_Device->SetViewport({0, 0, GR_D3D_Width, GR_D3D_Height, 0, 1});
    ClearAll(1);
    // Puts the remembered settings back on the device, so game code need not set them again after
    // a reset.
    GR_D3D_Settings_Init();
    return true;
}

void GR_D3D_Free()
{
    // Textures and the models' vertex buffers go first: they belong to the device's
    // context. Models keep their vertices and upload them to the next device.
    GR_D3D_FreeingHooks.Run();
    // The plain pointer is cleared before its owner destroys the device, so code running during
    // the destruction finds no device. A second call is harmless here, though the hooks run each
    // time.
    GR_D3D_Device = nullptr;
    g_deviceState.device.reset();
}

// Caps the size at the desktop. A real change replaces the viewport and projection with ones for
// the whole area; an unchanged size returns early, so a view the game has set survives.
void GR_D3D_Set_Size(int w, int h)
{
    w = std::min(w, platform::Display_GetWidth());
    h = std::min(h, platform::Display_GetHeight());
    if (w == GR_D3D_Width && h == GR_D3D_Height)
        return;
    GR_D3D_Width = w;
    GR_D3D_Height = h;
    GR_D3D_Set_Viewport(0, 0, w, h);
    GR_D3D_Set_Projection(0, 0, w, h, 0);
}

void GR_D3D_Get_Size(int& w, int& h)
{
    w = GR_D3D_Width;
    h = GR_D3D_Height;
}

namespace {

// The room's perspective form as set (turned to show y growing downwards), and the same
// form with y growing upwards.
D3DXMATRIX& g_roomPerspective = g_deviceState.roomPerspective;
// Both references stay valid through GR_D3D_ResetState, which assigns over g_deviceState and does
// not move it.
D3DXMATRIX& g_plainPerspective = g_deviceState.plainPerspective;

}  // namespace

void GR_D3D_Set_Viewport(int x, int y, int w, int h)
{
    if (GR_D3D_Device)
        GR_D3D_Device->SetViewport({x, y, w, h, 0.0f, 1.0f});
}

// Chooses the perspective form only in 3-D mode with perspective switched on; otherwise the form
// is orthographic.
void GR_D3D_Set_Projection(double x, double y, double w, double h, double angle)
{
    GR_D3D_Set_Projection_Form(x, y, w, h, angle, D3D_Mode && GR_D3D_Perspective);
}

void GR_D3D_Set_Projection_Form(double x, double y, double w, double h, double angle, bool perspective)
{
    if (!GR_D3D_Device)
        return;
    // The angle comes in degrees and is negated, then turned into the camera's up direction: 0
    // gives (0, 1) and 90 gives (-1, 0).
    double a = -angle * 3.14159265358979323846 / 180;
    D3DXVECTOR3 up = D3DX_Vector3(float(std::sin(a)), float(std::cos(a)), 0);
    D3DXVECTOR3 target = D3DX_Vector3(float(x + w / 2), float(y + h / 2), 0);
    D3DXMATRIX view, projection;
    // Both forms show the w x h rectangle of the plane z = 0 with y growing downwards,
    // as in the room: the negative height turns the picture the right way up.
    if (perspective) {
        // The near plane is 1 wide at distance 1, so at distance w the view is w wide. For 640 x
        // 480 the eye stands 640 in front of (320, 240), and the plane z = 0 shows 640 * 1 by 640
        // * 0.75 = 480.
        view = Matrix_LookAtLH(D3DX_Vector3(target.x, target.y, float(-w)), target, up);
        projection = Matrix_PerspectiveLH(1.0f, float(-h / w), 1.0f, 32000.0f);
        // Both forms are kept at the moment the projection is set;
        // GR_D3D_Plain_Perspective_For_View needs the first to recognise it and the second to
        // replace it.
        g_roomPerspective = projection;
        g_plainPerspective = Matrix_PerspectiveLH(1.0f, float(h / w), 1.0f, 32000.0f);
    } else {
        // The eye stands halfway into the depth range, so things reach about 16000 to either side
        // of z = 0 before they are cut off.
        view = Matrix_LookAtLH(D3DX_Vector3(target.x, target.y, -16000.0f), target, up);
        projection = Matrix_OrthoLH(float(w), float(-h), 1.0f, 32000.0f);
    }
    GR_D3D_Device->SetTransform(platform::GpuTransform::View, view);
    GR_D3D_Device->SetTransform(platform::GpuTransform::Projection, projection);
}

void GR_D3D_Plain_Perspective_For_View()
{
    if (!GR_D3D_Device)
        return;
    const D3DXMATRIX current = GR_D3D_Device->GetTransform(platform::GpuTransform::Projection);
    // The comparison is byte for byte: a projection the game has set itself differs and stays.
    // After the swap the current matrix is the plain one, so repeating the call changes nothing.
    if (std::memcmp(&current, &g_roomPerspective, sizeof current) == 0)
        GR_D3D_Device->SetTransform(platform::GpuTransform::Projection, g_plainPerspective);
}

// Needs no reset, since Present passes the flag along each time.
void GR_D3D_Set_Synchronization(bool on) { GR_D3D_Synchronization = on; }
// Stores the choice only; the next GR_D3D_Set_Projection acts on it.
void GR_D3D_Set_Perspective(bool on) { GR_D3D_Perspective = on; }

// Without a device the call is dropped and the old setting stays, as with culling, interpolation,
// texture blending and texture repeat.
void GR_D3D_Set_Hidden(bool on)
{
    if (!GR_D3D_Device)
        return;
    g_deviceState.settings.hidden = on;
    ApplyHidden();
}

// Stored even without a device, and sent when GR_D3D_Settings_Init runs for the next one. Shading,
// fog and the blend factors work the same way.
void GR_D3D_Set_Lighting(bool on)
{
    g_deviceState.settings.lighting = on;
    if (GR_D3D_Device)
        GR_D3D_Device->SetRenderState(GpuState::Lighting, on);
}

void GR_D3D_Set_Shading(bool on)
{
    g_deviceState.settings.shading = on;
    if (GR_D3D_Device)
        GR_D3D_Device->SetRenderState(GpuState::ShadeMode, on ? 2 : 1);
}

void GR_D3D_Set_Culling(bool on)
{
    if (!GR_D3D_Device)
        return;
    g_deviceState.settings.culling = on;
    // GR_D3D_Settings_Init repeats this choice of values, so a change here has to be made there
    // too.
    GR_D3D_Device->SetRenderState(GpuState::CullMode, on ? 3 : 1);
}

void GR_D3D_Set_Interpolation(bool on)
{
    if (!GR_D3D_Device)
        return;
    g_deviceState.settings.interpolation = on;
    ApplyInterpolation();
}

bool GR_D3D_Get_Interpolation() { return g_deviceState.settings.interpolation; }

void GR_D3D_Set_Texture_Blending(bool on)
{
    if (!GR_D3D_Device)
        return;
    g_deviceState.settings.textureBlending = on;
    ApplyTextureBlending();
}

void GR_D3D_Set_Texture_Repeat(bool on)
{
    if (!GR_D3D_Device)
        return;
    g_deviceState.settings.textureRepeat = on;
    ApplyTextureRepeat();
}

bool GR_D3D_Get_Texture_Repeat() { return g_deviceState.settings.textureRepeat; }

void GR_D3D_Texture_Repeat_For_Shape()
{
    if (!GR_D3D_Device)
        return;
    // Only notes that the device now differs from the stored setting; textureRepeat itself is
    // untouched, so game code still reads back its own choice.
    g_deviceState.shapeRepeat = true;
    ApplyAddressing(1);
}

void GR_D3D_Texture_Clamp_For_Quads()
{
    if (!GR_D3D_Device)
        return;
    g_deviceState.shapeRepeat = false;
    ApplyAddressing(3);
}

// Does nothing unless a shape was the last to change the addressing, so it is cheap to call before
// each draw.
void GR_D3D_Settle_Texture_Repeat()
{
    if (GR_D3D_Device && g_deviceState.shapeRepeat)
        ApplyTextureRepeat();
}

// Without a device the values are only stored, and GR_D3D_Get_Fog gives back the request until
// ApplyFog has checked it against a device's caps.
void GR_D3D_Set_Fog(bool enable, int color, float start, float end)
{
    RenderSettings& s = g_deviceState.settings;
    s.fog = enable;
    s.fogColor = color;
    s.fogStart = start;
    s.fogEnd = end;
    if (GR_D3D_Device)
        ApplyFog();
}

bool GR_D3D_Get_Fog() { return g_deviceState.settings.fog; }

// Each mode becomes a pair of factors set through GR_D3D_Set_Blend_Mode_Ext, so it is remembered
// and survives a reset. The default pair, 5 and 6, is also the initial setting.
void GR_D3D_Set_Blend_Mode(int mode)
{
    switch (mode) {
    case 1: GR_D3D_Set_Blend_Mode_Ext(5, 2); break;
    case 2: GR_D3D_Set_Blend_Mode_Ext(5, 4); break;
    case 3: GR_D3D_Set_Blend_Mode_Ext(1, 4); break;
    default: GR_D3D_Set_Blend_Mode_Ext(5, 6); break;
    }
}

void GR_D3D_Set_Blend_Mode_Ext(int source, int destination)
{
    // A factor the device does not know would leave the blending undefined.
    if (source < 1 || source > 11 || destination < 1 || destination > 11)
        return;
    g_deviceState.settings.srcBlend = source;
    g_deviceState.settings.destBlend = destination;
    if (GR_D3D_Device) {
        GR_D3D_Device->SetRenderState(GpuState::SrcBlend, uint32_t(source));
        GR_D3D_Device->SetRenderState(GpuState::DestBlend, uint32_t(destination));
    }
}

void GR_D3D_Get_Blend_Mode_Ext(int& source, int& destination)
{
    source = g_deviceState.settings.srcBlend;
    destination = g_deviceState.settings.destBlend;
}

// Sends the whole set of remembered settings. A new setting must be added here as well as to its
// setter, or it would be missing after a device is made or reset.
void GR_D3D_Settings_Init()
{
    if (!GR_D3D_Device)
        return;
    RenderSettings& s = g_deviceState.settings;
    GR_D3D_Device->SetRenderState(GpuState::AlphaBlendEnable, 1);
    GR_D3D_Device->SetRenderState(GpuState::NormalizeNormals, 1);
    GR_D3D_Device->SetRenderState(GpuState::CullMode, s.culling ? 3 : 1);
    GR_D3D_Device->SetRenderState(GpuState::SrcBlend, uint32_t(s.srcBlend));
    GR_D3D_Device->SetRenderState(GpuState::DestBlend, uint32_t(s.destBlend));
    GR_D3D_Device->SetRenderState(GpuState::Lighting, s.lighting);
    GR_D3D_Device->SetRenderState(GpuState::ShadeMode, s.shading ? 2 : 1);
    ApplyHidden();
    ApplyFog();
    ApplyInterpolation();
    ApplyTextureBlending();
    ApplyTextureRepeat();
}

bool GR_D3D_Start_Frame()
{
    if (!GR_D3D_Device)
        return false;
    GR_D3D_Device->BeginScene();
    return true;
}

// True means drawing can go on, not that the frame was seen: when presenting fails but the reset
// succeeds, the result is still true.
bool GR_D3D_End_Frame()
{
    if (!GR_D3D_Device)
        return false;
    GR_D3D_Device->EndScene();
    // A frame that could not be presented is lost; the device is made again for the next.
    if (!Present() && !GR_D3D_Reset()) {
        Trace_Write("GR_D3D_End_Frame :: the device could not be reset");
        return false;
    }
    return true;
}

// Presents the picture already in the back buffer, outside a frame. A failed present is ignored
// and causes no reset; the result tells only whether there is a device.
bool GR_D3D_Refresh()
{
    if (!GR_D3D_Device)
        return false;
    Present();
    return true;
}

void Sync_WaitForVerticalBlank()
{
    if (GR_D3D_Device)
        GR_D3D_Device->WaitForVerticalBlank();
}

bool GR_D3D_Read_Screen_Part(int x, int y, int w, int h, platform::Image& out)
{
    if (!GR_D3D_Device)
        return false;
    // A corner above or left of the drawing area moves to its edge with the size kept, so a
    // part asked for w x h is that large wherever it starts, as far as the area reaches.
    x = std::max(x, 0);
    y = std::max(y, 0);
    // Measured from the corner after its move: in an area 640 wide, x = -5 with w = 20 reads 0 to
    // 19, while x = 630 with w = 20 reads only 10 columns.
    w = std::min(w, GR_D3D_Width - x);
    h = std::min(h, GR_D3D_Height - y);
    if (w <= 0 || h <= 0)
        return false;
    // The pixels go into a local image first, so the caller's image is unchanged when the read
    // fails.
    platform::Image image;
    if (!GR_D3D_Device->ReadBackBuffer(x, y, w, h, image.bgra))
        return false;
    image.width = w;
    image.height = h;
    out = std::move(image);
    return true;
}

bool GR_D3D_Read_Screen(platform::Image& out) { return GR_D3D_Read_Screen_Part(0, 0, GR_D3D_Width, GR_D3D_Height, out); }

int GR_D3D_Read_Screen_Pixel(int x, int y)
{
    // A point outside the area has no pixel to read: the part's move to the edge would give
    // the colour of another point.
    platform::Image pixel;
    // Points past the right or bottom edge fail inside the part read, whose width or height comes
    // out as 0 or less. A failed read gives 0 as well, the same value as a black pixel.
    if (x < 0 || y < 0 || !GR_D3D_Read_Screen_Part(x, y, 1, 1, pixel))
        return 0;
    // The bytes lie in the order blue, green, red, and red goes lowest: 11, 22, 33 in hex give
    // 0x112233.
    return pixel.bgra[2] | (pixel.bgra[1] << 8) | (pixel.bgra[0] << 16);
}

void GR_D3D_ResetState()
{
    // Must come first: the assignment below would destroy the device without running the freeing
    // hooks.
    GR_D3D_Free();
    g_deviceState = RDeviceState{};
}
