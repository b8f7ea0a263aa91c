// Display, window and screen built-ins: the display mode, the game window's placement,
// style, region and scale, the mouse through the window and the views, synchronisation,
// automatic drawing, redraws and saving the screen. Each converts its arguments and
// calls the routine that does the work; the handler table is in id order.
#include <cstdint>
#include <iterator>

#include "builtins/BuiltinKit.h"
#include "builtins/graphics/GraphicsBuiltins.h"
#include "core/Numeric.h"
#include "core/Settings.h"
#include "graphics/Device.h"
#include "graphics/GameWindow.h"
#include "platform/Gpu.h"
#include "platform/Window.h"
#include "world/Screen.h"
#include "world/RunCommands.h"
#include "world/RunState.h"

namespace {

// Game code receives its truth values as the reals 1 and 0.
void SetFlag(RValue& r, bool v) { Value_SetReal(r, v ? 1 : 0); }

// ---- display ----

BUILTIN_ROUTINE(Display_GetWidthBuiltin) { Ret_Real(r, platform::Display_GetWidth()); }
// The platform is asked on each call and nothing is kept here, so a mode change shows in the next
// answer.
BUILTIN_ROUTINE(Display_GetHeightBuiltin) { Ret_Real(r, platform::Display_GetHeight()); }
BUILTIN_ROUTINE(Display_GetColorDepthBuiltin) { Ret_Real(r, platform::Display_GetColorDepth()); }
BUILTIN_ROUTINE(Display_GetFrequencyBuiltin) { Ret_Real(r, platform::Display_GetFrequency()); }

// The two zeros stand for the frequency and the depth, which this built-in does not set; 640 and
// 480 arrive as (640, 480, 0, 0).
BUILTIN_ROUTINE(Display_SetSize) { SetFlag(r, Display_ChangeMode(Arg_Int(a[0]), Arg_Int(a[1]), 0, 0)); }
// The depth is the fourth parameter, after the frequency, so a depth of 32 arrives as (0, 0, 0,
// 32).
BUILTIN_ROUTINE(Display_SetColorDepth) { SetFlag(r, Display_ChangeMode(0, 0, 0, Arg_Int(a[0]))); }
// The frequency is the third parameter: 60 arrives as (0, 0, 60, 0).
BUILTIN_ROUTINE(Display_SetFrequency) { SetFlag(r, Display_ChangeMode(0, 0, Arg_Int(a[0]), 0)); }
BUILTIN_ROUTINE(Display_SetAll)
{
    // Game code gives the values in the order the routine takes them: width, height, frequency,
    // depth.
    SetFlag(r, Display_ChangeMode(Arg_Int(a[0]), Arg_Int(a[1]), Arg_Int(a[2]), Arg_Int(a[3])));
}
BUILTIN_ROUTINE(Display_TestAll)
{
    // Only asks about the mode: this goes to the platform test directly and not through
    // Display_ChangeMode, so neither the window nor the device is involved.
    SetFlag(r, platform::Display_TestMode(Arg_Int(a[0]), Arg_Int(a[1]), Arg_Int(a[2]), Arg_Int(a[3])));
}

// The reset itself waits for the main loop, after the next presented frame.
BUILTIN_ROUTINE(Display_Reset)
{
    // The argument may be left out, which asks for no antialiasing.
    const double aa = argc > 0 ? a[0].val : 0;
    const int64_t samples = Real_Floor(aa);
    // The copy effect is put back first, so that a reset without samples also undoes the discard
    // effect of an earlier one.
    GR_D3D_SwapEffect = platform::kSwapCopy;
    // Only 2, 4 and 8 samples are taken. After the floor above, 4.9 counts as 4, while 3 or 16
    // turns multisampling off.
    GR_D3D_MultiSample = samples == 2 || samples == 4 || samples == 8 ? int(samples) : 0;
    // Direct3D accepts multisampling only together with the discard swap effect, so these two
    // settings must change together.
    if (GR_D3D_MultiSample != 0)
        GR_D3D_SwapEffect = platform::kSwapDiscard;
    // Raised last, when both settings already hold the values that the reset is to use.
    Display_ResetRequest = true;
}

// Mouse positions of the display come straight from the platform; the window and view variants
// further down go through the game window's routines instead.
BUILTIN_ROUTINE(Display_MouseGetX) { Ret_Real(r, platform::Display_GetMouseX()); }
BUILTIN_ROUTINE(Display_MouseGetY) { Ret_Real(r, platform::Display_GetMouseY()); }
BUILTIN_ROUTINE(Display_MouseSet) { platform::Display_SetMousePosition(Arg_Int(a[0]), Arg_Int(a[1])); }

// ---- window style ----

BUILTIN_ROUTINE(Window_SetVisibleBuiltin) { Window_SetVisible(Arg_Flag(a[0])); }
// The getters of the style flags ask the window routines for the present state, so they answer
// with what the window holds and not with the last argument that was passed.
BUILTIN_ROUTINE(Window_GetVisibleBuiltin) { SetFlag(r, Window_GetVisible()); }
BUILTIN_ROUTINE(Window_SetFullScreenBuiltin) { Window_SetFullScreen(Arg_Flag(a[0])); }
BUILTIN_ROUTINE(Window_GetFullScreenBuiltin) { SetFlag(r, Window_GetFullScreen()); }
BUILTIN_ROUTINE(Window_SetShowBorderBuiltin) { Window_SetShowBorder(Arg_Flag(a[0])); }
BUILTIN_ROUTINE(Window_GetShowBorderBuiltin) { SetFlag(r, Window_GetShowBorder()); }
BUILTIN_ROUTINE(Window_SetShowIconsBuiltin) { Window_SetShowIcons(Arg_Flag(a[0])); }
BUILTIN_ROUTINE(Window_GetShowIconsBuiltin) { SetFlag(r, Window_GetShowIcons()); }
BUILTIN_ROUTINE(Window_SetStayOnTopBuiltin) { Window_SetStayOnTop(Arg_Flag(a[0])); }
BUILTIN_ROUTINE(Window_GetStayOnTopBuiltin) { SetFlag(r, Window_GetStayOnTop()); }
BUILTIN_ROUTINE(Window_SetSizeableBuiltin) { Window_SetSizeable(Arg_Flag(a[0])); }
BUILTIN_ROUTINE(Window_GetSizeableBuiltin) { SetFlag(r, Window_GetSizeable()); }
// The caption is read from the string side of the argument, with no conversion of a number.
BUILTIN_ROUTINE(Window_SetCaptionBuiltin) { Window_SetCaption(a[0].str); }
BUILTIN_ROUTINE(Window_GetCaptionBuiltin) { Value_SetString(r, Window_GetCaption()); }

// A game that picks a cursor wants to see one; only "none" hides it for good.
BUILTIN_ROUTINE(Window_SetCursorBuiltin)
{
    // Converted once, because both the window and the setting below depend on the same number.
    const int cursor = Arg_Int(a[0]);
    Window_SetCursor(cursor);
    // This overwrites the game's own setting: any cursor but -1 turns ShowCursor on, even when it
    // was off before.
    Game_Settings.ShowCursor = cursor != -1;
}
BUILTIN_ROUTINE(Window_GetCursorBuiltin) { Ret_Real(r, Window_GetCursor()); }
BUILTIN_ROUTINE(Window_SetColorBuiltin) { Window_SetColor(Arg_Int(a[0])); }
BUILTIN_ROUTINE(Window_GetColorBuiltin) { Ret_Real(r, Window_GetColor()); }

// ---- window placement and region ----

BUILTIN_ROUTINE(Window_SetPositionBuiltin) { Window_SetPosition(Arg_Int(a[0]), Arg_Int(a[1])); }
BUILTIN_ROUTINE(Window_SetSizeBuiltin) { Window_SetSize(Arg_Int(a[0]), Arg_Int(a[1])); }
BUILTIN_ROUTINE(Window_SetRectangleBuiltin)
{
    // The order is the one of game code and is passed on unchanged; no argument is checked here.
    Window_SetRectangle(Arg_Int(a[0]), Arg_Int(a[1]), Arg_Int(a[2]), Arg_Int(a[3]));
}
BUILTIN_ROUTINE(Window_CenterBuiltin) { Window_Center(); }
BUILTIN_ROUTINE(Window_DefaultBuiltin) { Window_Default(); }
BUILTIN_ROUTINE(Window_GetXBuiltin) { Ret_Real(r, Window_GetX()); }
BUILTIN_ROUTINE(Window_GetYBuiltin) { Ret_Real(r, Window_GetY()); }
BUILTIN_ROUTINE(Window_GetWidthBuiltin) { Ret_Real(r, Window_GetWidth()); }
BUILTIN_ROUTINE(Window_GetHeightBuiltin) { Ret_Real(r, Window_GetHeight()); }

BUILTIN_ROUTINE(Window_SetRegionSizeBuiltin)
{
    // The first two arguments are the new size and the third is a flag, so a size given as reals
    // is converted to whole numbers on the way.
    Window_SetRegionSize(Arg_Int(a[0]), Arg_Int(a[1]), Arg_Flag(a[2]));
}
BUILTIN_ROUTINE(Window_GetRegionWidthBuiltin) { Ret_Real(r, Window_GetRegionWidth()); }
BUILTIN_ROUTINE(Window_GetRegionHeightBuiltin) { Ret_Real(r, Window_GetRegionHeight()); }
// The scale stays a real, so that a value such as 1.5 reaches the window unrounded.
BUILTIN_ROUTINE(Window_SetRegionScaleBuiltin) { Window_SetRegionScale(a[0].val, Arg_Flag(a[1])); }
BUILTIN_ROUTINE(Window_GetRegionScaleBuiltin) { Ret_Real(r, Window_GetRegionScale()); }

// ---- the mouse through the window and the views ----

BUILTIN_ROUTINE(Window_MouseGetX) { Ret_Real(r, Window_GetMouseX()); }
BUILTIN_ROUTINE(Window_MouseGetY) { Ret_Real(r, Window_GetMouseY()); }
// Positions within the window are whole numbers, unlike the view and room positions set below.
BUILTIN_ROUTINE(Window_MouseSet) { Window_SetMouse(Arg_Int(a[0]), Arg_Int(a[1])); }
BUILTIN_ROUTINE(Window_ViewMouseGetX) { Ret_Real(r, Window_GetViewMouseX(Arg_Int(a[0]))); }
BUILTIN_ROUTINE(Window_ViewMouseGetY) { Ret_Real(r, Window_GetViewMouseY(Arg_Int(a[0]))); }
// Only the view's number is converted. The position is in room coordinates and keeps its fraction,
// which may matter when a view is shown enlarged.
BUILTIN_ROUTINE(Window_ViewMouseSet) { Window_SetViewMouse(Arg_Int(a[0]), a[1].val, a[2].val); }
BUILTIN_ROUTINE(Window_ViewsMouseGetX) { Ret_Real(r, Window_GetRoomMouseX()); }
BUILTIN_ROUTINE(Window_ViewsMouseGetY) { Ret_Real(r, Window_GetRoomMouseY()); }
// Takes no view number: which view the room position belongs to is left to the window routine.
BUILTIN_ROUTINE(Window_ViewsMouseSet) { Window_SetRoomMouse(a[0].val, a[1].val); }

// ---- screen ----

BUILTIN_ROUTINE(Set_Synchronization) { GR_D3D_Set_Synchronization(Arg_Flag(a[0])); }
// Only stores the flag and draws nothing itself, so a game that turns automatic drawing off has to
// call the redraw built-in for its pictures.
BUILTIN_ROUTINE(Set_AutomaticDraw) { Run_AutomaticDraw = Arg_Flag(a[0]); }

// Without a device there is no frame to end or begin; the room drawing does nothing then.
// A draw event that asks for a redraw is inside one already: drawing the room again from
// there would never end.
BUILTIN_ROUTINE(Screen_RedrawBuiltin)
{
    // Static, because the nested call arrives through the game's own draw event and has no other
    // way to learn of the outer one.
    static bool redrawing = false;
    // The nested call leaves before the frame calls as well, so the frame that the outer redraw is
    // drawing into stays open.
    if (redrawing)
        return;
    redrawing = true;
    // The room is drawn into the frame that is already open; ending that frame comes next, and a
    // new one is started so that later drawing in the same event has a frame to go to.
    Screen_Redraw();
    // Cleared once the room is drawn, or each later redraw in the run would be ignored.
    redrawing = false;
    (void)GR_D3D_End_Frame();
    (void)GR_D3D_Start_Frame();
}
// Whether the refresh worked is dropped on purpose, as this built-in has no result to give to game
// code.
BUILTIN_ROUTINE(Screen_RefreshBuiltin) { (void)GR_D3D_Refresh(); }
BUILTIN_ROUTINE(Screen_WaitVsync) { Sync_WaitForVerticalBlank(); }
// A save that fails is not an error for the game here: it gets 0 and can go on.
BUILTIN_ROUTINE(Screen_SaveBuiltin) { SetFlag(r, Screen_SaveToFile(a[0].str)); }
BUILTIN_ROUTINE(Screen_SavePartBuiltin)
{
    // The file name comes first, then the four whole numbers that describe the part, in the order
    // of game code.
    SetFlag(r, Screen_SavePartToFile(a[0].str, Arg_Int(a[1]), Arg_Int(a[2]), Arg_Int(a[3]), Arg_Int(a[4])));
}

}  // namespace

// The window goes first and the device follows: a request for the present mode returns early, a
// refusal by the window returns before the reset, and only an accepted mode reaches it.
bool Display_ChangeMode(int width, int height, int frequency, int depth)
{
    // Asking for the mode the screen is in changes nothing, the window least of all.
    if (platform::Display_IsCurrentMode(width, height, frequency, depth))
        return platform::Display_TestMode(width, height, frequency, depth);
    // This has to come before the reset, since a refusal must leave the device as it was.
    if (!Window_SetDisplayMode(width, height, frequency, depth))
        return false;
    // Without a device there is nothing to reset; one that cannot be reset at all ends
    // the program inside the reset.
    (void)GR_D3D_Reset();
    // The reset's result does not count here; the mode change itself has succeeded by now.
    return true;
}

// Each entry ties a built-in's id to its routine. A new built-in needs its routine above and its
// entry at the place its id has in the order.
const RBuiltinHandler kDisplayHandlers[] = {
    {BI::display_get_width, Display_GetWidthBuiltin},
    {BI::display_get_height, Display_GetHeightBuiltin},
    {BI::display_get_colordepth, Display_GetColorDepthBuiltin},
    {BI::display_get_frequency, Display_GetFrequencyBuiltin},
    {BI::display_set_size, Display_SetSize},
    {BI::display_set_colordepth, Display_SetColorDepth},
    {BI::display_set_frequency, Display_SetFrequency},
    {BI::display_set_all, Display_SetAll},
    {BI::display_test_all, Display_TestAll},
    {BI::display_reset, Display_Reset},
    {BI::display_mouse_get_x, Display_MouseGetX},
    {BI::display_mouse_get_y, Display_MouseGetY},
    {BI::display_mouse_set, Display_MouseSet},
    {BI::window_set_visible, Window_SetVisibleBuiltin},
    {BI::window_get_visible, Window_GetVisibleBuiltin},
    {BI::window_set_fullscreen, Window_SetFullScreenBuiltin},
    {BI::window_get_fullscreen, Window_GetFullScreenBuiltin},
    {BI::window_set_showborder, Window_SetShowBorderBuiltin},
    {BI::window_get_showborder, Window_GetShowBorderBuiltin},
    {BI::window_set_showicons, Window_SetShowIconsBuiltin},
    {BI::window_get_showicons, Window_GetShowIconsBuiltin},
    {BI::window_set_stayontop, Window_SetStayOnTopBuiltin},
    {BI::window_get_stayontop, Window_GetStayOnTopBuiltin},
    {BI::window_set_sizeable, Window_SetSizeableBuiltin},
    {BI::window_get_sizeable, Window_GetSizeableBuiltin},
    {BI::window_set_caption, Window_SetCaptionBuiltin},
    {BI::window_get_caption, Window_GetCaptionBuiltin},
    {BI::window_set_cursor, Window_SetCursorBuiltin},
    {BI::window_get_cursor, Window_GetCursorBuiltin},
    {BI::window_set_color, Window_SetColorBuiltin},
    {BI::window_get_color, Window_GetColorBuiltin},
    {BI::window_set_position, Window_SetPositionBuiltin},
    {BI::window_set_size, Window_SetSizeBuiltin},
    {BI::window_set_rectangle, Window_SetRectangleBuiltin},
    {BI::window_center, Window_CenterBuiltin},
    {BI::window_default, Window_DefaultBuiltin},
    {BI::window_get_x, Window_GetXBuiltin},
    {BI::window_get_y, Window_GetYBuiltin},
    {BI::window_get_width, Window_GetWidthBuiltin},
    {BI::window_get_height, Window_GetHeightBuiltin},
    {BI::window_set_region_size, Window_SetRegionSizeBuiltin},
    {BI::window_get_region_width, Window_GetRegionWidthBuiltin},
    {BI::window_get_region_height, Window_GetRegionHeightBuiltin},
    {BI::window_set_region_scale, Window_SetRegionScaleBuiltin},
    {BI::window_get_region_scale, Window_GetRegionScaleBuiltin},
    {BI::window_mouse_get_x, Window_MouseGetX},
    {BI::window_mouse_get_y, Window_MouseGetY},
    {BI::window_mouse_set, Window_MouseSet},
    {BI::window_view_mouse_get_x, Window_ViewMouseGetX},
    {BI::window_view_mouse_get_y, Window_ViewMouseGetY},
    {BI::window_view_mouse_set, Window_ViewMouseSet},
    {BI::window_views_mouse_get_x, Window_ViewsMouseGetX},
    {BI::window_views_mouse_get_y, Window_ViewsMouseGetY},
    {BI::window_views_mouse_set, Window_ViewsMouseSet},
    {BI::set_synchronization, Set_Synchronization},
    {BI::set_automatic_draw, Set_AutomaticDraw},
    {BI::screen_redraw, Screen_RedrawBuiltin},
    {BI::screen_refresh, Screen_RefreshBuiltin},
    {BI::screen_wait_vsync, Screen_WaitVsync},
    {BI::screen_save, Screen_SaveBuiltin},
    {BI::screen_save_part, Screen_SavePartBuiltin},
};
// The header declares the table without a length, so other files cannot measure it; taking the
// count from the table keeps the two in step when an entry is added.
const int32_t kDisplayHandlerCount = static_cast<int32_t>(std::size(kDisplayHandlers));

bool Builtins_RegisterGraphics()
{
    // Both tables go into a single call for the area, the drawing one coming from
    // DrawBuiltins.cpp, and the result of that call is passed on to the caller.
    return Builtins_RegisterArea(BuiltinArea::Graphics,
                                 {RHandlerGroup(kDisplayHandlers, size_t(kDisplayHandlerCount)),
                                  RHandlerGroup(kDrawHandlers, size_t(kDrawHandlerCount))});
}
