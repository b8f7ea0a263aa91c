// Display, window and screen built-ins: the display mode, the game window's placement,
// style, region and scale, the mouse through the window and the views, synchronisation,
// automatic drawing, redraws and saving the screen. Each converts its arguments and
// calls the routine that does the work; the handler table is in id order.
#include <cstdint>
#include <iterator>

#include "builtins/GraphicsBuiltins.h"
#include "core/Numeric.h"
#include "core/Settings.h"
#include "graphics/Device.h"
#include "graphics/GameWindow.h"
#include "platform/Gpu.h"
#include "platform/Window.h"
#include "view/Screen.h"
#include "world/RunCommands.h"
#include "world/RunState.h"

namespace {

// Arguments that need a whole number are rounded here instead of cut off: 2.7 becomes 3, where a
// plain cast would give 2. Display_Reset is the exception and takes the floor.
int Int(const RValue& v) { return Real_RoundToInt32(v.val); }
// True starts at 0.5. Negative numbers are false, so -1 does not count as true here the way it
// would in a C++ condition.
bool Flag(const RValue& v) { return v.val >= 0.5; }
// Handlers answer by writing into the result they are given. Those that leave that parameter
// unnamed write nothing, so the caller's initial value stands.
void Set(RValue& r, double v) { Value_SetReal(r, v); }
// Yes and no answers go back to game code as the reals 1 and 0.
void SetFlag(RValue& r, bool v) { Value_SetReal(r, v ? 1 : 0); }

// ---- display ----

void Display_GetWidthBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, platform::Display_GetWidth()); }
void Display_GetHeightBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, platform::Display_GetHeight()); }
void Display_GetColorDepthBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, platform::Display_GetColorDepth()); }
void Display_GetFrequencyBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, platform::Display_GetFrequency()); }

// Display_ChangeMode takes width, height, frequency and depth in that order. Zeros fill the places
// this call has no value for. The result is 1 when the mode is in place and 0 when the window
// refused it.
void Display_SetSize(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { SetFlag(r, Display_ChangeMode(Int(a[0]), Int(a[1]), 0, 0)); }
// The depth is the fourth argument, after the frequency, so the single value from game code must
// not slide into the third place.
void Display_SetColorDepth(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { SetFlag(r, Display_ChangeMode(0, 0, 0, Int(a[0]))); }
// Here the one value goes third. The size and the depth are sent as zero.
void Display_SetFrequency(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { SetFlag(r, Display_ChangeMode(0, 0, Int(a[0]), 0)); }
void Display_SetAll(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    // Game code gives the four values in the same order as Display_ChangeMode, so they pass
    // straight through.
    SetFlag(r, Display_ChangeMode(Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3])));
}
void Display_TestAll(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    // This only asks the platform about the mode. It goes around Display_ChangeMode, so neither
    // the window nor the device is touched.
    SetFlag(r, platform::Display_TestMode(Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3])));
}

// The reset itself waits for the main loop, after the next presented frame.
void Display_Reset(CInstance*, CInstance*, int32_t argc, RValue* a, RValue&)
{
    // The sample count is optional, so argc is looked at before a[0] is read. No argument means no
    // multisampling.
    const double aa = argc > 0 ? a[0].val : 0;
    // The floor makes 4.9 count as 4, while 3.9 counts as 3 and is turned down below.
    const int64_t samples = Real_Floor(aa);
    // Copy is the swap effect for a device without multisampling. It is set on each call, so a
    // later reset with 0 samples undoes an earlier choice of discard.
    GR_D3D_SwapEffect = platform::kSwapCopy;
    // Only 2, 4 and 8 are taken. Any other count, such as 3 or 16, turns multisampling off instead
    // of being moved to a neighbour.
    GR_D3D_MultiSample = samples == 2 || samples == 4 || samples == 8 ? int(samples) : 0;
    // Direct3D allows multisampling only with the discard swap effect, so the two settings have to
    // change together.
    if (GR_D3D_MultiSample != 0)
        GR_D3D_SwapEffect = platform::kSwapDiscard;
    // The request goes up last, when both settings already hold their new values.
    Display_ResetRequest = true;
}

void Display_MouseGetX(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, platform::Display_GetMouseX()); }
void Display_MouseGetY(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, platform::Display_GetMouseY()); }
// Apart from Display_Reset, the handlers here read a[] without looking at argc. The caller has to
// supply at least as many arguments as the highest index used.
void Display_MouseSet(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { platform::Display_SetMousePosition(Int(a[0]), Int(a[1])); }

// ---- window style ----

void Window_SetVisibleBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Window_SetVisible(Flag(a[0])); }
void Window_GetVisibleBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { SetFlag(r, Window_GetVisible()); }
void Window_SetFullScreenBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Window_SetFullScreen(Flag(a[0])); }
void Window_GetFullScreenBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { SetFlag(r, Window_GetFullScreen()); }
void Window_SetShowBorderBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Window_SetShowBorder(Flag(a[0])); }
void Window_GetShowBorderBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { SetFlag(r, Window_GetShowBorder()); }
void Window_SetShowIconsBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Window_SetShowIcons(Flag(a[0])); }
void Window_GetShowIconsBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { SetFlag(r, Window_GetShowIcons()); }
void Window_SetStayOnTopBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Window_SetStayOnTop(Flag(a[0])); }
void Window_GetStayOnTopBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { SetFlag(r, Window_GetStayOnTop()); }
void Window_SetSizeableBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Window_SetSizeable(Flag(a[0])); }
void Window_GetSizeableBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { SetFlag(r, Window_GetSizeable()); }
// The caption is read from the string side of the value. A number is not converted to text here.
void Window_SetCaptionBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Window_SetCaption(a[0].str); }
void Window_GetCaptionBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Value_SetString(r, Window_GetCaption()); }

// A game that picks a cursor wants to see one; only "none" hides it for good.
void Window_SetCursorBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    const int cursor = Int(a[0]);
    // The window and the setting below get the same rounded number, so they cannot disagree about
    // a fraction such as -0.8, which both see as -1.
    Window_SetCursor(cursor);
    Game_Settings.ShowCursor = cursor != -1;
}
void Window_GetCursorBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Window_GetCursor()); }
void Window_SetColorBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Window_SetColor(Int(a[0])); }
void Window_GetColorBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Window_GetColor()); }

// ---- window placement and region ----

void Window_SetPositionBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Window_SetPosition(Int(a[0]), Int(a[1])); }
void Window_SetSizeBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Window_SetSize(Int(a[0]), Int(a[1])); }
void Window_SetRectangleBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    Window_SetRectangle(Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3]));
}
void Window_CenterBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue&) { Window_Center(); }
void Window_DefaultBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue&) { Window_Default(); }
void Window_GetXBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Window_GetX()); }
void Window_GetYBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Window_GetY()); }
void Window_GetWidthBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Window_GetWidth()); }
void Window_GetHeightBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Window_GetHeight()); }

void Window_SetRegionSizeBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    // The first two values are rounded to whole numbers, and the third is a flag read with the 0.5
    // limit.
    Window_SetRegionSize(Int(a[0]), Int(a[1]), Flag(a[2]));
}
void Window_GetRegionWidthBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Window_GetRegionWidth()); }
void Window_GetRegionHeightBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Window_GetRegionHeight()); }
// The scale stays a real, because rounding would turn 1.25 into 1.
void Window_SetRegionScaleBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Window_SetRegionScale(a[0].val, Flag(a[1])); }
void Window_GetRegionScaleBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Window_GetRegionScale()); }

// ---- the mouse through the window and the views ----

void Window_MouseGetX(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Window_GetMouseX()); }
void Window_MouseGetY(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Window_GetMouseY()); }
void Window_MouseSet(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Window_SetMouse(Int(a[0]), Int(a[1])); }
// The view index is only rounded here; this layer makes no range test of its own.
void Window_ViewMouseGetX(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Set(r, Window_GetViewMouseX(Int(a[0]))); }
void Window_ViewMouseGetY(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Set(r, Window_GetViewMouseY(Int(a[0]))); }
// The view index is a whole number but the position keeps its fraction, unlike Window_MouseSet,
// which rounds both coordinates.
void Window_ViewMouseSet(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Window_SetViewMouse(Int(a[0]), a[1].val, a[2].val); }
void Window_ViewsMouseGetX(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Window_GetRoomMouseX()); }
void Window_ViewsMouseGetY(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Set(r, Window_GetRoomMouseY()); }
// No view index is given here, and the two coordinates go on as unrounded reals.
void Window_ViewsMouseSet(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Window_SetRoomMouse(a[0].val, a[1].val); }

// ---- screen ----

void Set_Synchronization(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { GR_D3D_Set_Synchronization(Flag(a[0])); }
// This one calls no routine: it writes the run state flag directly, and the flag takes effect
// wherever the run state is next read.
void Set_AutomaticDraw(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Run_AutomaticDraw = Flag(a[0]); }

// Without a device there is no frame to end or begin; the room drawing does nothing then.
// A draw event that asks for a redraw is inside one already: drawing the room again from
// there would never end.
void Screen_RedrawBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue&)
{
    // The flag is static so that a nested call, made from a draw event while Screen_Redraw is
    // still running, sees what the outer call has set.
    static bool redrawing = false;
    // The nested call also leaves before the frame calls below. Otherwise it would end the frame
    // that the outer redraw is still drawing into.
    if (redrawing)
        return;
    redrawing = true;
    Screen_Redraw();
    // The flag covers the drawing only. Once it is cleared, the next call from game code draws
    // again; the finished frame is then ended and a new one begun for whatever is drawn
    // afterwards.
    redrawing = false;
    (void)GR_D3D_End_Frame();
    (void)GR_D3D_Start_Frame();
}
// The outcome of the refresh is dropped, so game code gets no answer from this call.
void Screen_RefreshBuiltin(CInstance*, CInstance*, int32_t, RValue*, RValue&) { (void)GR_D3D_Refresh(); }
void Screen_WaitVsync(CInstance*, CInstance*, int32_t, RValue*, RValue&) { Sync_WaitForVerticalBlank(); }
void Screen_SaveBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { Screen_SaveToFile(a[0].str); }
void Screen_SavePartBuiltin(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    // The file name comes first, so the four whole numbers of the part start at index 1.
    Screen_SavePartToFile(a[0].str, Int(a[1]), Int(a[2]), Int(a[3]), Int(a[4]));
}

}  // namespace

// Brings the display into the given mode and reports whether it is in place. The window changes
// the mode first and the device is reset after it, so the reset meets the new mode. When the mode
// is already current, both steps are skipped and the answer is that of the mode test.
bool Display_ChangeMode(int width, int height, int frequency, int depth)
{
    // Asking for the mode the screen is in changes nothing, the window least of all.
    if (platform::Display_IsCurrentMode(width, height, frequency, depth))
        return platform::Display_TestMode(width, height, frequency, depth);
    // A refused mode returns before the reset, so the device is left alone when nothing has
    // changed for it.
    if (!Window_SetDisplayMode(width, height, frequency, depth))
        return false;
    // Without a device there is nothing to reset; one that cannot be reset at all ends
    // the program inside the reset.
    (void)GR_D3D_Reset();
    // The answer is about the display mode alone. It is true even when there was no device to
    // reset.
    return true;
}

// Builtins_RegisterGraphics copies these rows in the order they stand. A row added or removed in
// the middle moves each later one by a place, and the whole drawing table with them.
const RBuiltinHandler kDisplayHandlers[] = {
    {"display_get_width", Display_GetWidthBuiltin},
    {"display_get_height", Display_GetHeightBuiltin},
    {"display_get_colordepth", Display_GetColorDepthBuiltin},
    {"display_get_frequency", Display_GetFrequencyBuiltin},
    {"display_set_size", Display_SetSize},
    {"display_set_colordepth", Display_SetColorDepth},
    {"display_set_frequency", Display_SetFrequency},
    {"display_set_all", Display_SetAll},
    {"display_test_all", Display_TestAll},
    {"display_reset", Display_Reset},
    {"display_mouse_get_x", Display_MouseGetX},
    {"display_mouse_get_y", Display_MouseGetY},
    {"display_mouse_set", Display_MouseSet},
    {"window_set_visible", Window_SetVisibleBuiltin},
    {"window_get_visible", Window_GetVisibleBuiltin},
    {"window_set_fullscreen", Window_SetFullScreenBuiltin},
    {"window_get_fullscreen", Window_GetFullScreenBuiltin},
    {"window_set_showborder", Window_SetShowBorderBuiltin},
    {"window_get_showborder", Window_GetShowBorderBuiltin},
    {"window_set_showicons", Window_SetShowIconsBuiltin},
    {"window_get_showicons", Window_GetShowIconsBuiltin},
    {"window_set_stayontop", Window_SetStayOnTopBuiltin},
    {"window_get_stayontop", Window_GetStayOnTopBuiltin},
    {"window_set_sizeable", Window_SetSizeableBuiltin},
    {"window_get_sizeable", Window_GetSizeableBuiltin},
    {"window_set_caption", Window_SetCaptionBuiltin},
    {"window_get_caption", Window_GetCaptionBuiltin},
    {"window_set_cursor", Window_SetCursorBuiltin},
    {"window_get_cursor", Window_GetCursorBuiltin},
    {"window_set_color", Window_SetColorBuiltin},
    {"window_get_color", Window_GetColorBuiltin},
    {"window_set_position", Window_SetPositionBuiltin},
    {"window_set_size", Window_SetSizeBuiltin},
    {"window_set_rectangle", Window_SetRectangleBuiltin},
    {"window_center", Window_CenterBuiltin},
    {"window_default", Window_DefaultBuiltin},
    {"window_get_x", Window_GetXBuiltin},
    {"window_get_y", Window_GetYBuiltin},
    {"window_get_width", Window_GetWidthBuiltin},
    {"window_get_height", Window_GetHeightBuiltin},
    {"window_set_region_size", Window_SetRegionSizeBuiltin},
    {"window_get_region_width", Window_GetRegionWidthBuiltin},
    {"window_get_region_height", Window_GetRegionHeightBuiltin},
    {"window_set_region_scale", Window_SetRegionScaleBuiltin},
    {"window_get_region_scale", Window_GetRegionScaleBuiltin},
    {"window_mouse_get_x", Window_MouseGetX},
    {"window_mouse_get_y", Window_MouseGetY},
    {"window_mouse_set", Window_MouseSet},
    {"window_view_mouse_get_x", Window_ViewMouseGetX},
    {"window_view_mouse_get_y", Window_ViewMouseGetY},
    {"window_view_mouse_set", Window_ViewMouseSet},
    {"window_views_mouse_get_x", Window_ViewsMouseGetX},
    {"window_views_mouse_get_y", Window_ViewsMouseGetY},
    {"window_views_mouse_set", Window_ViewsMouseSet},
    {"set_synchronization", Set_Synchronization},
    {"set_automatic_draw", Set_AutomaticDraw},
    {"screen_redraw", Screen_RedrawBuiltin},
    {"screen_refresh", Screen_RefreshBuiltin},
    {"screen_wait_vsync", Screen_WaitVsync},
    {"screen_save", Screen_SaveBuiltin},
    {"screen_save_part", Screen_SavePartBuiltin},
};
// Taken from the table itself, so the count follows when a row is added.
const int32_t kDisplayHandlerCount = static_cast<int32_t>(std::size(kDisplayHandlers));

// Joins the display and drawing tables into one array and registers them as a single area of ids.
// The display rows have to come first, since the order of the array is the order handed to the
// registration.
void Builtins_RegisterGraphics()
{
    // One slot for each id from kGraphicsFirstId up to, but not including, kTextDrawingFirstId.
    RBuiltinHandler all[kTextDrawingFirstId - kGraphicsFirstId];
    int32_t n = 0;
    // The second condition stops the copy when the array is full, so tables that outgrow the id
    // range cannot write past its end.
    for (int32_t k = 0; k < kDisplayHandlerCount && n < kTextDrawingFirstId - kGraphicsFirstId; ++k)
        all[n++] = kDisplayHandlers[k];
    // n runs on from the first loop, so the drawing rows follow without a gap: after 61 display
    // rows, draw_getpixel lands in slot 61.
    for (int32_t k = 0; k < kDrawHandlerCount && n < kTextDrawingFirstId - kGraphicsFirstId; ++k)
        all[n++] = kDrawHandlers[k];
    (void)Builtins_RegisterArea(kGraphicsFirstId, kTextDrawingFirstId, all, n);  // a test checks every handler is used
}
