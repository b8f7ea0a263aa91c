#include "graphics/Transition.h"

#include <cmath>

#include "core/Ids.h"
#include "core/Numeric.h"
#include "graphics/D3DState.h"
#include "graphics/Device.h"
#include "graphics/Draw.h"
#include "graphics/Surface.h"
#include "platform/QuitRequest.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"
#include "script/Function.h"

namespace {

constexpr int kWhite = 16777215;
constexpr int32_t kTableMargin = 1000;
// Blend factors of the device: the picture replaces what is under it.
constexpr int kBlendZero = 1;
constexpr int kBlendOne = 2;

void (*g_presentHook)() = nullptr;

int64_t RoundStep(double v) { return Real_Round(v); }

// The size of the drawing area, which both surfaces share.
struct RArea {
    int w = 0, h = 0;
};
RArea Area()
{
    RArea a;
    GR_D3D_Get_Size(a.w, a.h);
    return a;
}

// Old and new are drawn as they are, whatever alpha their pixels were left with.
class ROpaque {
public:
    ROpaque()
    {
        GR_D3D_Get_Blend_Mode_Ext(m_source, m_destination);
        GR_D3D_Set_Blend_Mode_Ext(kBlendOne, kBlendZero);
    }
    ~ROpaque() { GR_D3D_Set_Blend_Mode_Ext(m_source, m_destination); }
    ROpaque(const ROpaque&) = delete;
    ROpaque& operator=(const ROpaque&) = delete;

private:
    int m_source = 0, m_destination = 0;
};

void DrawWhole(int32_t surface, double x, double y) { Surface_DrawExt(surface, x, y, 1, 1, 0, kWhite, 1); }

// The rectangle (l, t, w, h) of a surface with its top-left at (x, y).
void DrawPart(int32_t surface, int64_t l, int64_t t, int64_t w, int64_t h, double x, double y)
{
    if (w <= 0 || h <= 0)
        return;
    Surface_DrawPart(surface, double(l), double(t), double(w), double(h), x, y, 1, 1, kWhite, 1);
}

void DrawTheSame(int32_t surface, int64_t l, int64_t t, int64_t w, int64_t h)
{
    DrawPart(surface, l, t, w, h, double(l), double(t));
}

// Kinds 1 to 4: the new room grows in from one side over the old one.
void DrawCreate(int32_t kind, double f, RArea a)
{
    const int32_t o = Transition_OldSurface, n = Transition_NewSurface;
    DrawWhole(o, 0, 0);
    const int64_t w = RoundStep(a.w * f), h = RoundStep(a.h * f);
    switch (kind) {
    case 1:
        DrawTheSame(n, 0, 0, w, a.h);
        break;
    case 2:
        DrawTheSame(n, a.w - w, 0, w, a.h);
        break;
    case 3:
        DrawTheSame(n, 0, 0, a.w, h);
        break;
    default:
        DrawTheSame(n, 0, a.h - h, a.w, h);
        break;
    }
}

// Kinds 10 to 13: every second strip first, then the rest grows in from the same side.
void DrawInterlaced(int32_t kind, double f, RArea a)
{
    const int32_t n = Transition_NewSurface;
    const int64_t s = Transition_Steps, c = RoundStep(f * double(s)), g = s / 2;
    if (c == s) {
        DrawWhole(n, 0, 0);
        return;
    }
    const bool vertical = kind == 10 || kind == 11;
    const bool fromStart = kind == 10 || kind == 12;
    if (g < c)
        DrawCreate(vertical ? (fromStart ? 1 : 2) : (fromStart ? 3 : 4), double(c - g) / double(g), a);
    else
        DrawWhole(Transition_OldSurface, 0, 0);
    for (int64_t i = 0; i <= g; ++i) {
        if (fromStart ? i > c : i < g - c)
            continue;
        if (vertical) {
            const int64_t x = RoundStep(2.0 * double(i) * a.w / double(s));
            DrawTheSame(n, x, 0, RoundStep(double(a.w) / double(s)), a.h);
        } else {
            const int64_t y = RoundStep(2.0 * double(i) * a.h / double(s));
            DrawTheSame(n, 0, y, a.w, RoundStep(double(a.h) / double(s)));
        }
    }
}

// Kinds 18 and 19: the new room turns in about the centre while it grows.
void DrawRotate(bool clockwise, double f, RArea a)
{
    DrawWhole(Transition_OldSurface, 0, 0);
    const double degrees = (clockwise ? -360.0 : 360.0) * std::sqrt(f);
    const double rad = degrees * 3.14159265358979323846 / 180;
    const double c = std::cos(rad), s = std::sin(rad);
    const double x = a.w / 2.0 - f * (a.w * c + a.h * s) / 2;
    const double y = a.h / 2.0 - f * (a.h * c - a.w * s) / 2;
    Surface_DrawExt(Transition_NewSurface, x, y, f, f, degrees, kWhite, 1);
}

void FreeSurfaces()
{
    Surface_Free(Transition_OldSurface);
    Surface_Free(Transition_NewSurface);
    Transition_OldSurface = Transition_NewSurface = -1;
}

void PresentTransitionFrame()
{
    if (g_presentHook)
        g_presentHook();
    GR_D3D_End_Frame();
}

}  // namespace

void Transition_Prepare(int32_t kind, const std::function<void()>& drawRoom)
{
    // Whatever an earlier change left unplayed goes first.
    Transition_Cancel();
    Transition_Current = kind;
    if (!Transition_Exists(kind))
        return;
    const RArea a = Area();
    Transition_OldSurface = Surface_Create(a.w, a.h);
    if (Transition_OldSurface < 0 || !Surface_SetTarget(Transition_OldSurface)) {
        FreeSurfaces();
        Transition_Current = -1;
        return;
    }
    if (drawRoom)
        drawRoom();
    Transition_NewSurface = Surface_Create(a.w, a.h);
    if (Transition_NewSurface < 0 || !Surface_SetTarget(Transition_NewSurface)) {
        Transition_Cancel();
        Transition_Current = -1;
    }
}

bool Transition_TargetNew()
{
    return Transition_Exists(Transition_Current) && Surface_Exists(Transition_OldSurface) &&
           Surface_Exists(Transition_NewSurface) && Surface_SetTarget(Transition_NewSurface);
}

bool Transition_Perform(const TTransitionScriptCall& call)
{
    if (!Transition_Exists(Transition_Current) || !Surface_Exists(Transition_OldSurface) ||
        !Surface_Exists(Transition_NewSurface)) {
        Transition_Cancel();
        return false;
    }
    if (Surface_Target >= 0)
        (void)Surface_ResetTarget();  // freeing the surfaces below puts the screen back in any case
    const RArea a = Area();
    const int32_t kind = Transition_Current;
    const int32_t steps = Transition_Steps;
    // The two pictures are flat: the room's 3-D mode (its perspective and depth test)
    // is left off while they are drawn, and is back on for the room's next step.
    const bool mode3d = D3D_Mode;
    const double depth = D3D_Depth;
    (void)D3D_SetMode(false);
    // The system's request to end stops the animation; the loop's pump then sees it.
    for (int32_t count = 0; count <= steps && !platform::Quit_Requested(); ++count) {
        const double f = double(count) / double(steps);
        GR_D3D_Start_Frame();
        GR_D3D_Set_Viewport(0, 0, a.w, a.h);
        GR_D3D_Set_Projection(0, 0, a.w, a.h, 0);
        Draw_Clear(0);
        if (Transition_IsUserDefined(kind))
            Transition_DrawUser(kind, f, call);
        else
            Transition_DrawKind(kind, f);
        // A user function may leave a surface as the target; the frame goes to the screen.
        if (Surface_Target >= 0)
            (void)Surface_ResetTarget();
        Sync_WaitForVerticalBlank();
        PresentTransitionFrame();
    }
    (void)D3D_SetMode(mode3d);
    D3D_Depth = depth;
    FreeSurfaces();
    return true;
}

void Transition_Cancel()
{
    if (Surface_Target >= 0 && (Surface_Target == Transition_OldSurface || Surface_Target == Transition_NewSurface))
        (void)Surface_ResetTarget();  // freeing the target puts the screen back as well
    FreeSurfaces();
}

bool Transition_Define(int32_t kind, const std::string& name)
{
    int32_t id = -1;
    if (!Function_Resolve(name, id))
        return false;
    Transition_Store(kind, id, name);
    return true;
}

void Transition_Store(int32_t kind, int32_t functionId, const std::string& name)
{
    if (kind <= 0 || kind >= kTransitionUserEnd)
        return;
    if (size_t(kind) >= Transition_UserFunctions.size()) {
        Transition_UserFunctions.resize(size_t(kind) + kTableMargin, -1);
        Transition_UserNames.resize(size_t(kind) + kTableMargin);
    }
    Transition_UserFunctions[size_t(kind)] = functionId;
    Transition_UserNames[size_t(kind)] = name;
}

bool Transition_IsBuiltIn(int32_t kind) { return kind >= 1 && kind <= kTransitionBuiltInLast; }

bool Transition_IsUserDefined(int32_t kind)
{
    return kind >= 1 && size_t(kind) < Transition_UserFunctions.size() && Transition_UserFunctions[size_t(kind)] >= 0;
}

bool Transition_Exists(int32_t kind) { return Transition_IsBuiltIn(kind) || Transition_IsUserDefined(kind); }

void Transition_SetSteps(int32_t n) { Transition_Steps = n > 0 ? n : 1; }
int32_t Transition_GetSteps() { return Transition_Steps; }

void Transition_DrawKind(int32_t kind, double f)
{
    const RArea a = Area();
    const int32_t o = Transition_OldSurface, n = Transition_NewSurface;
    if (kind == 20 || kind == 21) {
        if (kind == 20) {
            ROpaque opaque;
            DrawWhole(o, 0, 0);
        } else {
            Draw_Clear(0);
        }
        if (kind == 20)
            Surface_DrawExt(n, 0, 0, 1, 1, 0, kWhite, f);
        else if (f > 0.5)
            Surface_DrawExt(n, 0, 0, 1, 1, 0, kWhite, 2 * f - 1);
        else
            Surface_DrawExt(o, 0, 0, 1, 1, 0, kWhite, 1 - 2 * f);
        return;
    }
    ROpaque opaque;
    const int64_t dx = RoundStep(a.w * f), dy = RoundStep(a.h * f);
    switch (kind) {
    case 1:
    case 2:
    case 3:
    case 4:
        DrawCreate(kind, f, a);
        break;
    case 5: {
        DrawWhole(o, 0, 0);
        const double wf = a.w * f, hf = a.h * f;
        DrawTheSame(n, RoundStep((a.w - wf) / 2), RoundStep((a.h - hf) / 2), RoundStep(wf), RoundStep(hf));
        break;
    }
    case 6:
        DrawWhole(o, 0, 0);
        DrawWhole(n, double(dx - a.w), 0);
        break;
    case 7:
        DrawWhole(o, 0, 0);
        DrawWhole(n, double(a.w - dx), 0);
        break;
    case 8:
        DrawWhole(o, 0, 0);
        DrawWhole(n, 0, double(dy - a.h));
        break;
    case 9:
        DrawWhole(o, 0, 0);
        DrawWhole(n, 0, double(a.h - dy));
        break;
    case 10:
    case 11:
    case 12:
    case 13:
        DrawInterlaced(kind, f, a);
        break;
    case 14:
        DrawWhole(o, double(dx), 0);
        DrawWhole(n, double(dx - a.w), 0);
        break;
    case 15:
        DrawWhole(o, double(-dx), 0);
        DrawWhole(n, double(a.w - dx), 0);
        break;
    case 16:
        DrawWhole(o, 0, double(dy));
        DrawWhole(n, 0, double(dy - a.h));
        break;
    case 17:
        DrawWhole(o, 0, double(-dy));
        DrawWhole(n, 0, double(a.h - dy));
        break;
    case 18:
    case 19:
        DrawRotate(kind == 19, f, a);
        break;
    default:
        break;
    }
}

void Transition_DrawUser(int32_t kind, double f, const TTransitionScriptCall& call)
{
    if (!Transition_IsUserDefined(kind)) {
        Code_ReportError("Transition Function does not exist.", false);
        return;
    }
    const int32_t id = Transition_UserFunctions[size_t(kind)];
    // A built-in function's id is kept but draws nothing; extension functions are not
    // loaded by this runner, so no id of theirs can have been defined.
    if (id < kScriptIdBase || id >= kExtensionFunctionIdBase || !call)
        return;
    const RArea a = Area();
    RValue args[5];
    Value_SetReal(args[0], Transition_OldSurface);
    Value_SetReal(args[1], Transition_NewSurface);
    Value_SetReal(args[2], a.w);
    Value_SetReal(args[3], a.h);
    Value_SetReal(args[4], f);
    if (!call(id - kScriptIdBase, args, 5)) {
        Code_ReportError("ERROR in transition function " + Transition_UserNames[size_t(kind)] + "\r" + Code_ErrorMessage,
                         false);
        Code_ClearError();
    }
}

void Transition_SetPresentHook(void (*hook)()) { g_presentHook = hook; }

void Transition_Reset() { g_transitions = RTransitionState{}; }
