/*
 * Holds the state of the one game window and keeps it in step with the platform form. Setters
 * follow a fixed cycle: Window_StorePlacement reads the form's current placement into the state,
 * the setter changes its own part, and Window_ApplyStyle pushes the whole state back. The same
 * state feeds the mapping of mouse and screen points through the drawing region and the view slots
 * into the room, and tells the device where to present. Without a form the settings are just
 * remembered, and setting a form applies its style and placement.
 */
#include "graphics/GameWindow.h"

#include <algorithm>

#include "core/Numeric.h"
#include "graphics/Device.h"
#include "graphics/View.h"
#include "platform/Window.h"

namespace {

struct WindowState {
    platform::Window* form = nullptr;
    // The id of the event subscription for the form; 0 means there is none.
    int listener = 0;
    bool fullScreen = false, showBorder = true, showIcons = true, sizeable = true;
    // Kept here: a video driver without a window manager forgets it.
    bool stayOnTop = false;
    // The last windowed placement, which is restored on leaving full screen and reported by the
    // getters while there is no form.
    int clientX = 100, clientY = 100, clientW = 640, clientH = 480;
    int extraW = 8, extraH = 32;
    // Set while this code itself changes the form, so that resize events raised by the change do
    // not overwrite the remembered placement.
    bool applying = false;
    int regionW = 640, regionH = 480;
    // Above 0 the scale is fixed and sets a least client size; at 0 or below it puts no limit on
    // the size.
    double scale = 1.0;
    RWindowViews views{};
    // The number of visible entries in views. Window_SetView, Window_HideView and
    // Window_ClearViews keep it exact, and the room mapping relies on 0 meaning no views.
    int viewCount = 0;
    std::string caption;
    int cursor = 0;
    int color = 0;
};

// Window_Reset assigns a fresh one.
WindowState g_window;
WindowState& W() { return g_window; }

int Round(double v) { return Real_RoundToInt32(v); }

RWindowGeometry Geometry()
{
    // Position and size come from the getters, not the stored fields, because in full screen those
    // fields still hold the windowed placement.
    RWindowGeometry g;
    g.clientX = Window_GetX();
    g.clientY = Window_GetY();
    g.clientWidth = Window_GetWidth();
    g.clientHeight = Window_GetHeight();
    g.regionWidth = W().regionW;
    g.regionHeight = W().regionH;
    g.scale = W().scale;
    return g;
}

// With a fixed scale the client may not become smaller than the scaled region: the
// window's minimum size stands for the check made while the border is dragged.
void UpdateMinimumSize()
{
    WindowState& s = W();
    if (!s.form)
        return;
    if (s.scale > 0)
        s.form->SetMinimumSize(Round(s.regionW * s.scale), Round(s.regionH * s.scale));
    else
        s.form->SetMinimumSize(1, 1);
}

// With adjust the client becomes exactly the scaled region; without it the client only grows. A
// 640 by 480 region at scale 2 needs 1280 by 960, so a remembered client of 1000 by 1000 becomes
// 1280 by 1000.
void AdjustToScale(bool adjust)
{
    WindowState& s = W();
    if (s.scale <= 0)
        return;
    int tw = Round(s.regionW * s.scale), th = Round(s.regionH * s.scale);
    if (adjust)
        Window_SetSize(tw, th);
    else if (s.clientW < tw || s.clientH < th)
        Window_SetSize(std::max(s.clientW, tw), std::max(s.clientH, th));
}

void Invalidate() { Window_FormPaint(); }

}  // namespace

void Window_SetForm(platform::Window* form)
{
    WindowState& s = W();
    // The old subscription goes first, or events would still be handled for the previous form.
    if (s.listener)
        platform::Events_RemoveListener(s.listener);
    s.listener = 0;
    s.form = form;
    // The runner's own windows belong to the game window.
    platform::Window_SetOwner(form ? form->SystemHandle() : 0);
    if (form) {
        uint32_t id = form->Id();
        // The handler keeps the window's id rather than the form pointer, and drops events that
        // belong to other windows.
        s.listener = platform::Events_AddListener([id](const platform::Event& e) {
            if (e.windowId != id)
                return;
            if (e.kind == platform::Event::Resized)
                Window_FormResize();
            else if (e.kind == platform::Event::Exposed)
                Window_FormPaint();
        });
    }
    Window_ApplyStyle();
}

platform::Window* Window_GetForm() { return W().form; }

void Window_Reset()
{
    // The subscription must end before the state is replaced, since the fresh state no longer
    // knows its id.
    if (W().listener)
        platform::Events_RemoveListener(W().listener);
    W() = WindowState{};
    platform::Window_SetOwner(0);
    // A mode the game asked for goes with its window.
    platform::Display_Restore();
}

void Window_SetVisible(bool visible)
{
    if (W().form) {
        if (visible)
            W().form->Show();
        else
            W().form->Hide();
    }
    // The form's placement is read again after showing or hiding, so the remembered values agree
    // with what it now reports.
    Window_StorePlacement();
}

bool Window_GetVisible() { return W().form && W().form->Visible(); }

void Window_SetFullScreen(bool full)
{
    if (full == W().fullScreen)
        return;
    // This has to come before the flag changes: once fullScreen is set, storing does nothing, and
    // the windowed rectangle to return to would be out of date.
    Window_StorePlacement();
    W().fullScreen = full;
    Window_ApplyStyle();
}

bool Window_GetFullScreen() { return W().fullScreen; }

bool Window_SetDisplayMode(int width, int height, int frequency, int depth)
{
    WindowState& s = W();
    if (!s.form)
        return platform::Display_SetMode(width, height, frequency, depth);
    Window_StorePlacement();
    // The mode switch may resize the form, and without this guard the mode's size could be stored
    // as the windowed size.
    s.applying = true;
    const bool ok = s.form->SetFullScreenMode(width, height, frequency, depth);
    s.applying = false;
    if (!ok)
        return false;
    // The flag is set only after the mode was accepted, so a refusal leaves the window's state as
    // it was.
    s.fullScreen = true;
    Window_ApplyStyle();
    return true;
}

void Window_SetShowBorder(bool show)
{
    // Picks up where the user has moved or sized the window; otherwise Window_ApplyStyle would put
    // it back at an older placement. The other style setters store first for the same reason.
    Window_StorePlacement();
    W().showBorder = show;
    Window_ApplyStyle();
}

bool Window_GetShowBorder() { return W().showBorder; }

void Window_SetShowIcons(bool show)
{
    Window_StorePlacement();
    W().showIcons = show;
    Window_ApplyStyle();
}

bool Window_GetShowIcons() { return W().showIcons; }

void Window_SetSizeable(bool sizeable)
{
    Window_StorePlacement();
    W().sizeable = sizeable;
    Window_ApplyStyle();
}

bool Window_GetSizeable() { return W().sizeable; }

void Window_SetStayOnTop(bool stay)
{
    W().stayOnTop = stay;
    if (W().form)
        W().form->SetStayOnTop(stay);
}

bool Window_GetStayOnTop() { return W().stayOnTop; }

void Window_SetCaption(const std::string& caption)
{
    W().caption = caption;
    if (W().form)
        W().form->SetTitle(caption);
}

std::string Window_GetCaption() { return W().caption; }

void Window_SetCursor(int cursor)
{
    W().cursor = cursor;
    platform::Cursor_SetShape(cursor);
}

int Window_GetCursor() { return W().cursor; }
void Window_SetColor(int color) { W().color = color; }
int Window_GetColor() { return W().color; }

void Window_SetPosition(int x, int y)
{
    // The stored position is overwritten at once, but the store is still needed for the size,
    // which Window_ApplyStyle pushes as well.
    Window_StorePlacement();
    W().clientX = x;
    W().clientY = y;
    Window_ApplyStyle();
}

// The remembered size, raised to the scaled region when the scale is fixed.
static void RememberSize(int w, int h)
{
    WindowState& s = W();
    // Each side is raised on its own: with a 640 by 480 region at scale 1, a request for 320 by
    // 600 is remembered as 640 by 600.
    if (s.scale > 0) {
        w = std::max(w, Round(s.regionW * s.scale));
        h = std::max(h, Round(s.regionH * s.scale));
    }
    s.clientW = w;
    s.clientH = h;
}

void Window_SetSize(int w, int h)
{
    Window_StorePlacement();
    RememberSize(w, h);
    Window_ApplyStyle();
}

void Window_SetRectangle(int x, int y, int w, int h)
{
    Window_StorePlacement();
    W().clientX = x;
    W().clientY = y;
    RememberSize(w, h);
    Window_ApplyStyle();
}

void Window_Center()
{
    Window_SetPosition((platform::Display_GetWidth() - Window_GetWidth()) / 2, (platform::Display_GetHeight() - Window_GetHeight()) / 2);
}

void Window_Default()
{
    WindowState& s = W();
    int w = s.regionW, h = s.regionH;
    if (s.scale > 0) {
        w = Round(w * s.scale);
        h = Round(h * s.scale);
    }
    // Unlike Window_Center, this also resets the size. On a 1920 by 1080 display, a 640 by 480
    // region at scale 1 lands at 640, 300.
    Window_SetRectangle((platform::Display_GetWidth() - w) / 2, (platform::Display_GetHeight() - h) / 2, w, h);
}

int Window_GetX()
{
    // The remembered value stands unless a form is there to overwrite it. GetPosition fills both
    // coordinates, so y is only a place for the unwanted one; the three getters below work alike.
    int x = W().clientX, y = 0;
    if (W().form)
        W().form->GetPosition(x, y);
    return x;
}

int Window_GetY()
{
    int x = 0, y = W().clientY;
    if (W().form)
        W().form->GetPosition(x, y);
    return y;
}

int Window_GetWidth()
{
    int w = W().clientW, h = 0;
    if (W().form)
        W().form->GetSize(w, h);
    return w;
}

int Window_GetHeight()
{
    int w = 0, h = W().clientH;
    if (W().form)
        W().form->GetSize(w, h);
    return h;
}

void Window_StorePlacement()
{
    WindowState& s = W();
    // In full screen the form's size is not the windowed one, and during an apply it may be half
    // changed, so in both cases the remembered placement is kept.
    if (s.fullScreen || s.applying || !s.form)
        return;
    s.form->GetPosition(s.clientX, s.clientY);
    s.form->GetSize(s.clientW, s.clientH);
    int left, top, right, bottom;
    s.form->GetBorders(left, top, right, bottom);
    s.extraW = left + right;
    s.extraH = top + bottom;
}

void Window_ApplyStyle()
{
    WindowState& s = W();
    if (!s.form)
        return;
    s.applying = true;
    if (s.fullScreen) {
        s.form->SetBordered(false);
        s.form->SetFullScreen(true);
    } else {
        // Full screen is left before the border, size and position are set, so that these act on a
        // normal window.
        s.form->SetFullScreen(false);
        s.form->SetBordered(s.showBorder);
        s.form->SetFrameButtons(s.showIcons);
        // A window without a border is never resizable, whatever the sizeable setting says; the
        // setting itself is kept for when the border returns.
        s.form->SetResizable(s.showBorder && s.sizeable);
        // Lifts the old minimum first, as it could keep the form from taking a smaller size.
        // UpdateMinimumSize puts the proper limit back below.
        s.form->SetMinimumSize(1, 1);
        s.form->SetSize(s.clientW, s.clientH);
        s.form->SetPosition(s.clientX, s.clientY);
    }
    UpdateMinimumSize();
    s.applying = false;
}

void Window_SetRegionSize(int w, int h, bool adjust)
{
    // A width or height of 0 or less leaves that side of the region unchanged.
    if (w > 0)
        W().regionW = w;
    if (h > 0)
        W().regionH = h;
    AdjustToScale(adjust);
    UpdateMinimumSize();
    Invalidate();
}

void Window_SetRegionScale(double scale, bool adjust)
{
    W().scale = scale;
    AdjustToScale(adjust);
    UpdateMinimumSize();
    Invalidate();
}

int Window_GetRegionWidth() { return W().regionW; }
int Window_GetRegionHeight() { return W().regionH; }
double Window_GetRegionScale() { return W().scale; }
RWindowRect Window_GetDrawRect() { return Window_ComputeDrawRect(Geometry()); }

void Window_SetView(int index, double xport, double yport, double wport, double hport, double xview, double yview, double wview,
                    double hview, double angle)
{
    if (index < 0 || index >= kWindowViewSlots)
        return;
    RWindowView& v = W().views[size_t(index)];
    // Only a slot going from hidden to visible counts, so setting the same view again each frame
    // does not inflate the count.
    if (!v.visible)
        ++W().viewCount;
    // The parameters give the port before the view, but the record takes the view first, so the
    // order here is deliberately different.
    v = RWindowView{true, xview, yview, wview, hview, xport, yport, wport, hport, angle};
}

void Window_HideView(int index)
{
    if (index < 0 || index >= kWindowViewSlots)
        return;
    RWindowView& v = W().views[size_t(index)];
    if (v.visible)
        --W().viewCount;
    // Only the flag is cleared; the slot's rectangle stays until Window_SetView overwrites it.
    v.visible = false;
}

void Window_ClearViews()
{
    for (auto& v : W().views)
        v.visible = false;
    W().viewCount = 0;
}

int Window_GetViewCount() { return W().viewCount; }
const RWindowViews& Window_GetViews() { return W().views; }

void Window_SetRoomViews(const std::array<CView, 8>& views, bool enabled)
{
    // Hiding all eight first removes views the room no longer shows, and leaves none of them
    // active when views are disabled.
    for (int i = 0; i < 8; ++i)
        Window_HideView(i);
    if (!enabled)
        return;
    for (int i = 0; i < 8; ++i) {
        const CView& v = views[size_t(i)];
        if (v.visible)
            Window_SetView(i, v.xport, v.yport, v.wport, v.hport, v.xview, v.yview, v.wview, v.hview, v.angle);
    }
}

RWindowPoint Window_ToRegion(int screenX, int screenY) { return Window_MapToRegion(Geometry(), screenX, screenY); }

RWindowPoint Window_ScreenToRoomInView(int view, int screenX, int screenY)
{
    RWindowPoint region = Window_ToRegion(screenX, screenY);
    return Window_MapRegionToRoomInView(W().views, view, region.x, region.y);
}

RWindowPoint Window_ScreenToRoom(int screenX, int screenY)
{
    // With no views the region shows the room directly, so region coordinates already are room
    // coordinates.
    if (W().viewCount == 0)
        return Window_ToRegion(screenX, screenY);
    return Window_MapScreenToRoom(Geometry(), W().views, screenX, screenY);
}

RWindowPoint Window_RoomToRegionInView(int view, double roomX, double roomY)
{
    // The mapping needs somewhere to report whether the view could be used. It is ignored here, so
    // the point is returned either way, while Window_SetViewMouse acts on it.
    bool usable;
    return Window_MapRoomToRegionInView(W().views, view, roomX, roomY, usable);
}

int Window_GetMouseX() { return platform::Display_GetMouseX() - Window_GetX(); }
int Window_GetMouseY() { return platform::Display_GetMouseY() - Window_GetY(); }
void Window_SetMouse(int x, int y) { platform::Display_SetMousePosition(Window_GetX() + x, Window_GetY() + y); }

void Window_SetMouseRegion(double x, double y)
{
    // Goes through the current geometry, so region scale and window position are both accounted
    // for before the pointer moves.
    RWindowPoint p = Window_MapRegionToScreen(Geometry(), x, y);
    platform::Display_SetMousePosition(p.x, p.y);
}

int Window_GetViewMouseX(int view) { return Window_ScreenToRoomInView(view, platform::Display_GetMouseX(), platform::Display_GetMouseY()).x; }
int Window_GetViewMouseY(int view) { return Window_ScreenToRoomInView(view, platform::Display_GetMouseX(), platform::Display_GetMouseY()).y; }

void Window_SetViewMouse(int view, double x, double y)
{
    bool usable;
    RWindowPoint p = Window_MapRoomToRegionInView(W().views, view, x, y, usable);
    // If the view cannot map the point, the pointer stays where it is.
    if (usable)
        Window_SetMouseRegion(p.x, p.y);
}

int Window_GetRoomMouseX() { return Window_ScreenToRoom(platform::Display_GetMouseX(), platform::Display_GetMouseY()).x; }
int Window_GetRoomMouseY() { return Window_ScreenToRoom(platform::Display_GetMouseX(), platform::Display_GetMouseY()).y; }

void Window_SetRoomMouse(double x, double y)
{
    if (W().viewCount == 0) {
        Window_SetMouseRegion(x, y);
        return;
    }
    for (int i = 0; i < kWindowViewSlots; ++i)
        if (W().views[size_t(i)].visible) {
            // The first visible slot decides, even if the point lies outside what that view shows.
            Window_SetViewMouse(i, x, y);
            return;
        }
}

void Window_FormPaint() { GR_D3D_Refresh(); }

void Window_FormResize()
{
    // Storing comes first so that the new size is remembered; during an apply the store is skipped
    // but the repaint still happens.
    Window_StorePlacement();
    Window_FormPaint();
}

namespace {

// The device presents into the window's drawing rectangle, the bands around it in the
// window colour (what the window's paint does around a present).
RPresentPlacement Window_PresentPlacement() { return {Window_GetDrawRect(), uint32_t(Window_GetColor())}; }
// The comma expression turns the registration into an initialiser, so it runs during static
// initialisation with no explicit call. The device is given a function rather than values, so
// later changes of size, scale or colour need no new registration.
[[maybe_unused]] const bool kWindowPresentPlacement = (GR_D3D_SetPresentPlacement(Window_PresentPlacement), true);

}  // namespace
