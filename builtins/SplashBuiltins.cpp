// The splash built-ins of the interaction area: the settings of the splash screens and
// the shows of a video, a picture, a text or a web page.
#include "builtins/BuiltinKit.h"
#include "builtins/FileBuiltins.h"
#include "builtins/InteractionBuiltins.h"
#include "core/Numeric.h"
#include "script/ErrorReport.h"
#include "windows/Splash.h"
#include "world/Input.h"

namespace {

int32_t Int(const RValue& v) { return Real_RoundToInt32(v.val); }
// Rounds first and then needs at least 1, so negative numbers are off. Nz below differs there: -1
// is off for Set and on for Nz.
bool Set(const RValue& v) { return Int(v) >= 1; }
bool Nz(const RValue& v) { return Int(v) != 0; }
// A value that is not a string gives an empty text, whatever its number.
std::string Text(const RValue& v) { return Value_IsString(v) ? v.str : std::string(); }

constexpr const char* kVideoNotFound = "Video file not found (or name too long).";
constexpr const char* kImageNotFound = "Image file not found.";
constexpr const char* kTextNotFound = "Text file not found.";
constexpr const char* kWebNotFound = "Web page not found.";

// Every show clears the input afterwards, after a failure too, so the key or click that
// closed the splash does not reach the game.
void Shown(bool ok, const char* failure)
{
    // The show runs while the caller evaluates the ok argument, so it has already returned when
    // the input is cleared here.
    IO_Clear();
    if (!ok)
        Code_ReportActionError(failure, false);
}

// This and the setters that follow only store into the shared Splash_Settings. Nothing is shown
// yet, and a value stays for later shows until something overwrites it.
BUILTIN_ROUTINE(F_SetCaption) { Splash_Settings.caption = Text(a[0]); }
BUILTIN_ROUTINE(F_SetFullscreen) { Splash_Settings.fullScreen = Set(a[0]); }
BUILTIN_ROUTINE(F_SetBorder) { Splash_Settings.border = Set(a[0]); }
BUILTIN_ROUTINE(F_SetSize)
{
    Splash_Settings.width = Int(a[0]);
    Splash_Settings.height = Int(a[1]);
}
BUILTIN_ROUTINE(F_SetPosition)
{
    Splash_Settings.left = Int(a[0]);
    Splash_Settings.top = Int(a[1]);
}
BUILTIN_ROUTINE(F_SetAdapt) { Splash_Settings.adapt = Set(a[0]); }
BUILTIN_ROUTINE(F_SetTop) { Splash_Settings.stayOnTop = Set(a[0]); }
BUILTIN_ROUTINE(F_SetColor) { Splash_Settings.color = Int(a[0]); }
BUILTIN_ROUTINE(F_SetMain) { Splash_Settings.inGameWindow = Set(a[0]); }
// Kept as the real it is; rounding as the other numeric settings do would lose fractions such as
// 0.5.
BUILTIN_ROUTINE(F_SetScale) { Splash_Settings.scale = a[0].val; }
BUILTIN_ROUTINE(F_SetCursor) { Splash_Settings.cursor = Set(a[0]); }
BUILTIN_ROUTINE(F_SetInterrupt) { Splash_Settings.interrupt = Set(a[0]); }
BUILTIN_ROUTINE(F_SetStopKey) { Splash_Settings.stopKey = Set(a[0]); }
BUILTIN_ROUTINE(F_SetCloseButton) { Splash_Settings.closeButton = Set(a[0]); }
BUILTIN_ROUTINE(F_SetStopMouse) { Splash_Settings.stopMouse = Set(a[0]); }

BUILTIN_ROUTINE(F_ShowVideo)
{
    // The path is resolved by File_GamePath before the show, and the outcome goes straight to
    // Shown, which picks between silence and the error text.
    Shown(Splash_ShowVideo(File_GamePath(Text(a[0])), Set(a[1])), kVideoNotFound);
}
BUILTIN_ROUTINE(F_ShowImage)
{
    Shown(Splash_ShowImage(File_GamePath(Text(a[0])), Int(a[1])), kImageNotFound);
}
BUILTIN_ROUTINE(F_ShowText)
{
    Shown(Splash_ShowText(File_GamePath(Text(a[0])), Int(a[1])), kTextNotFound);
}
BUILTIN_ROUTINE(F_ShowWeb)
{
    // Uses File_GameAddress where the other shows use File_GamePath, since the argument names a
    // web page.
    Shown(Splash_ShowWeb(File_GameAddress(Text(a[0])), Int(a[1])), kWebNotFound);
}

// The show_* forms choose the host for good: a non-zero second argument is full screen
// in a window of its own.
void Host_Choose(const RValue& fullScreen)
{
    // The two flags are written as opposites: 1 gives fullScreen true and inGameWindow false, 0
    // the reverse. This replaces whatever splash_set_fullscreen and splash_set_main stored.
    Splash_Settings.fullScreen = Nz(fullScreen);
    Splash_Settings.inGameWindow = !Nz(fullScreen);
}

BUILTIN_ROUTINE(F_ShowImageFull)
{
    // Has to precede the Shown line, because the show happens inside that call's argument and
    // would otherwise run with the earlier host.
    Host_Choose(a[1]);
    Shown(Splash_ShowImage(File_GamePath(Text(a[0])), Int(a[2])), kImageNotFound);
}
BUILTIN_ROUTINE(F_ShowVideoFull)
{
    Host_Choose(a[1]);
    // The third argument is read with Nz, while splash_show_video reads its flag with Set, so -1
    // counts as on here and off there.
    Shown(Splash_ShowVideo(File_GamePath(Text(a[0])), Nz(a[2])), kVideoNotFound);
}
BUILTIN_ROUTINE(F_ShowTextFull)
{
    Host_Choose(a[1]);
    // Stored in the shared settings, so the colour also outlasts this show, just as if
    // splash_set_color had been called.
    Splash_Settings.color = Int(a[2]);
    Shown(Splash_ShowText(File_GamePath(Text(a[0])), Int(a[3])), kTextNotFound);
}

}  // namespace

// Defined outside the unnamed namespace for use by other files. A const array has internal linkage
// by default, so this relies on an extern declaration seen earlier.
const RBuiltinHandler kInteractionSplashHandlers[] = {
    {"splash_set_caption", F_SetCaption},
    {"splash_set_fullscreen", F_SetFullscreen},
    {"splash_set_border", F_SetBorder},
    {"splash_set_size", F_SetSize},
    {"splash_set_position", F_SetPosition},
    {"splash_set_adapt", F_SetAdapt},
    {"splash_set_top", F_SetTop},
    {"splash_set_color", F_SetColor},
    {"splash_set_main", F_SetMain},
    {"splash_set_scale", F_SetScale},
    {"splash_set_cursor", F_SetCursor},
    {"splash_set_interrupt", F_SetInterrupt},
    {"splash_set_stop_key", F_SetStopKey},
    {"splash_set_close_button", F_SetCloseButton},
    {"splash_set_stop_mouse", F_SetStopMouse},
    {"splash_show_video", F_ShowVideo},
    {"splash_show_image", F_ShowImage},
    {"splash_show_text", F_ShowText},
    {"splash_show_web", F_ShowWeb},
    {"show_image", F_ShowImageFull},
    {"show_video", F_ShowVideoFull},
    {"show_text", F_ShowTextFull},
};
// Derived from the array, so adding a handler needs no second edit.
const int32_t kInteractionSplashHandlerCount = static_cast<int32_t>(std::size(kInteractionSplashHandlers));
