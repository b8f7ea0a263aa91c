#pragma once
// The game window: its placement and style, the drawing region and the scale with which
// it is fitted into the client area, and the view slots through which window points are
// mapped back into the room.
#include <array>
#include <string>

#include "graphics/WindowGeometry.h"

namespace platform {
class Window;
}
struct CView;

// The form acted on; the device is made on it and presents into it.
void Window_SetForm(platform::Window* form);
platform::Window* Window_GetForm();
// Forgets the form and puts every setting back to its initial value (tests).
void Window_Reset();

void Window_SetVisible(bool visible);
[[nodiscard]] bool Window_GetVisible();
void Window_SetFullScreen(bool full);
[[nodiscard]] bool Window_GetFullScreen();
// A display-mode change: the window goes full screen in the mode (parts of 0 or less as
// they are), keeping its region and scale. False, with window and mode as they were,
// when the display has no such mode or refuses it. Without a form the mode is only
// remembered for when the window goes full screen.
[[nodiscard]] bool Window_SetDisplayMode(int width, int height, int frequency, int depth);
void Window_SetShowBorder(bool show);
[[nodiscard]] bool Window_GetShowBorder();
void Window_SetShowIcons(bool show);
[[nodiscard]] bool Window_GetShowIcons();
void Window_SetSizeable(bool sizeable);
[[nodiscard]] bool Window_GetSizeable();
void Window_SetStayOnTop(bool stay);
[[nodiscard]] bool Window_GetStayOnTop();
void Window_SetCaption(const std::string& caption);
std::string Window_GetCaption();
// The class library's cursor numbers; -1 hides the cursor.
void Window_SetCursor(int cursor);
int Window_GetCursor();
// BGR; fills the client outside the drawing rectangle and clears the views.
void Window_SetColor(int color);
int Window_GetColor();

// Placement of the client area, in screen pixels.
void Window_SetPosition(int x, int y);
void Window_SetSize(int w, int h);
void Window_SetRectangle(int x, int y, int w, int h);
void Window_Center();
void Window_Default();
int Window_GetX();
int Window_GetY();
int Window_GetWidth();
int Window_GetHeight();
void Window_StorePlacement();
void Window_ApplyStyle();

void Window_SetRegionSize(int w, int h, bool adjust);
void Window_SetRegionScale(double scale, bool adjust);
int Window_GetRegionWidth();
int Window_GetRegionHeight();
double Window_GetRegionScale();
RWindowRect Window_GetDrawRect();

void Window_SetView(int index, double xport, double yport, double wport, double hport, double xview, double yview, double wview,
                    double hview, double angle);
void Window_HideView(int index);
void Window_ClearViews();
int Window_GetViewCount();
const RWindowViews& Window_GetViews();
// What room drawing does each frame: slots 0..7 hidden, then set again from the room's
// visible views when the room uses views.
void Window_SetRoomViews(const std::array<CView, 8>& views, bool enabled);

RWindowPoint Window_ToRegion(int screenX, int screenY);
RWindowPoint Window_ScreenToRoomInView(int view, int screenX, int screenY);
RWindowPoint Window_ScreenToRoom(int screenX, int screenY);
RWindowPoint Window_RoomToRegionInView(int view, double roomX, double roomY);

int Window_GetMouseX();
int Window_GetMouseY();
void Window_SetMouse(int x, int y);
void Window_SetMouseRegion(double x, double y);
int Window_GetViewMouseX(int view);
int Window_GetViewMouseY(int view);
void Window_SetViewMouse(int view, double x, double y);
int Window_GetRoomMouseX();
int Window_GetRoomMouseY();
void Window_SetRoomMouse(double x, double y);

// The form's handlers: paint shows the last frame again in the drawing rectangle with
// the bands around it in the window colour; resize remembers the placement and paints.
void Window_FormPaint();
void Window_FormResize();
