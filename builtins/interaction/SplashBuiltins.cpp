// The splash built-ins of the interaction area: the settings of the splash screens and
// the shows of a video, a picture, a text or a web page.
#include "builtins/BuiltinKit.h"
#include "builtins/files/FileBuiltins.h"
#include "builtins/interaction/InteractionBuiltins.h"
#include "core/Numeric.h"
#include "script/ErrorReport.h"
#include "windows/Splash.h"
#include "world/InputEvents.h"

namespace {

// The video, image and text messages are shared by the splash_show routines and their show_*
// counterparts, so both forms report a failure in the same words.
constexpr const char* kSplashVideoNotFound = "Video file not found (or name too long).";
constexpr const char* kImageNotFound = "Image file not found.";
constexpr const char* kTextNotFound = "Text file not found.";
constexpr const char* kWebNotFound = "Web page not found.";

// Every show clears the input afterwards, after a failure too, so the key or click that
// closed the splash does not reach the game.
void SplashShown(bool ok, const char* failure)
{
    // The show is an argument of this call, so it has already returned by the time the input is
    // cleared.
    IO_Clear();
    if (!ok)
        Code_ReportActionError(failure, false);
}

// The setters down to F_SetStopMouse only write a field of Splash_Settings and open nothing. A
// script calls them before a show, and the values stay until something writes them again.
BUILTIN_ROUTINE(F_SetCaption) { Splash_Settings.caption = Arg_StringText(a[0]); }
BUILTIN_ROUTINE(F_SetFullscreen) { Splash_Settings.fullScreen = Arg_Set(a[0]); }
BUILTIN_ROUTINE(F_SetBorder) { Splash_Settings.border = Arg_Set(a[0]); }
BUILTIN_ROUTINE(F_SetSize)
{
    Splash_Settings.width = Arg_Int(a[0]);
    Splash_Settings.height = Arg_Int(a[1]);
}
BUILTIN_ROUTINE(F_SetPosition)
{
    Splash_Settings.left = Arg_Int(a[0]);
    Splash_Settings.top = Arg_Int(a[1]);
}
BUILTIN_ROUTINE(F_SetAdapt) { Splash_Settings.adapt = Arg_Set(a[0]); }
BUILTIN_ROUTINE(F_SetTop) { Splash_Settings.stayOnTop = Arg_Set(a[0]); }
BUILTIN_ROUTINE(F_SetColor) { Splash_Settings.color = Arg_Int(a[0]); }
BUILTIN_ROUTINE(F_SetMain) { Splash_Settings.inGameWindow = Arg_Set(a[0]); }
// Kept as a real, unlike the size and position, so a fractional scale is not lost.
BUILTIN_ROUTINE(F_SetScale) { Splash_Settings.scale = a[0].val; }
BUILTIN_ROUTINE(F_SetCursor) { Splash_Settings.cursor = Arg_Set(a[0]); }
BUILTIN_ROUTINE(F_SetInterrupt) { Splash_Settings.interrupt = Arg_Set(a[0]); }
BUILTIN_ROUTINE(F_SetStopKey) { Splash_Settings.stopKey = Arg_Set(a[0]); }
BUILTIN_ROUTINE(F_SetCloseButton) { Splash_Settings.closeButton = Arg_Set(a[0]); }
BUILTIN_ROUTINE(F_SetStopMouse) { Splash_Settings.stopMouse = Arg_Set(a[0]); }

BUILTIN_ROUTINE(F_ShowVideo)
{
    // The flag in the second argument goes straight to the show and is not stored in the settings.
    SplashShown(Splash_ShowVideo(File_GamePath(Arg_StringText(a[0])), Arg_Set(a[1])), kSplashVideoNotFound);
}
BUILTIN_ROUTINE(F_ShowImage)
{
    SplashShown(Splash_ShowImage(File_GamePath(Arg_StringText(a[0])), Arg_Int(a[1])), kImageNotFound);
}
BUILTIN_ROUTINE(F_ShowText)
{
    SplashShown(Splash_ShowText(File_GamePath(Arg_StringText(a[0])), Arg_Int(a[1])), kTextNotFound);
}
BUILTIN_ROUTINE(F_ShowWeb)
{
    // The page goes through File_GameAddress, where the other shows use File_GamePath for their
    // files.
    SplashShown(Splash_ShowWeb(File_GameAddress(Arg_StringText(a[0])), Arg_Int(a[1])), kWebNotFound);
}

// The show_* forms choose the host for good: a non-zero second argument is full screen
// in a window of its own.
void Host_Choose(const RValue& fullScreen)
{
    // The two settings are written as opposites, so exactly one of them is on: an argument of 1
    // gives full screen outside the game window, and 0 gives the game window without full screen.
    // This replaces what splash_set_fullscreen and splash_set_main stored, for later splash_show_*
    // calls as well.
    Splash_Settings.fullScreen = Arg_NonZero(fullScreen);
    Splash_Settings.inGameWindow = !Arg_NonZero(fullScreen);
}

BUILTIN_ROUTINE(F_ShowImageFull)
{
    // The host has to be chosen before the show, which takes no argument for it. Because a[1] is
    // used up by this, the number F_ShowImage reads from a[1] is a[2] here.
    Host_Choose(a[1]);
    SplashShown(Splash_ShowImage(File_GamePath(Arg_StringText(a[0])), Arg_Int(a[2])), kImageNotFound);
}
BUILTIN_ROUTINE(F_ShowVideoFull)
{
    Host_Choose(a[1]);
    // The flag is read with Arg_NonZero here but with Arg_Set in F_ShowVideo, so compare the two
    // helpers before merging the routines.
    SplashShown(Splash_ShowVideo(File_GamePath(Arg_StringText(a[0])), Arg_NonZero(a[2])), kSplashVideoNotFound);
}
BUILTIN_ROUTINE(F_ShowTextFull)
{
    Host_Choose(a[1]);
    // The colour has no parameter of its own in the show, so it goes through the settings and
    // replaces the one from splash_set_color from now on.
    Splash_Settings.color = Arg_Int(a[2]);
    SplashShown(Splash_ShowText(File_GamePath(Arg_StringText(a[0])), Arg_Int(a[3])), kTextNotFound);
}

}  // namespace

// The last three rows are the show_* forms that choose their host; the others use the host set
// beforehand.
const RBuiltinHandler kInteractionSplashHandlers[] = {
    {BI::splash_set_caption, F_SetCaption},
    {BI::splash_set_fullscreen, F_SetFullscreen},
    {BI::splash_set_border, F_SetBorder},
    {BI::splash_set_size, F_SetSize},
    {BI::splash_set_position, F_SetPosition},
    {BI::splash_set_adapt, F_SetAdapt},
    {BI::splash_set_top, F_SetTop},
    {BI::splash_set_color, F_SetColor},
    {BI::splash_set_main, F_SetMain},
    {BI::splash_set_scale, F_SetScale},
    {BI::splash_set_cursor, F_SetCursor},
    {BI::splash_set_interrupt, F_SetInterrupt},
    {BI::splash_set_stop_key, F_SetStopKey},
    {BI::splash_set_close_button, F_SetCloseButton},
    {BI::splash_set_stop_mouse, F_SetStopMouse},
    {BI::splash_show_video, F_ShowVideo},
    {BI::splash_show_image, F_ShowImage},
    {BI::splash_show_text, F_ShowText},
    {BI::splash_show_web, F_ShowWeb},
    {BI::show_image, F_ShowImageFull},
    {BI::show_video, F_ShowVideoFull},
    {BI::show_text, F_ShowTextFull},
};
// Registration sits in another source that cannot see the array's size, so it relies on this
// count.
const int32_t kInteractionSplashHandlerCount = static_cast<int32_t>(std::size(kInteractionSplashHandlers));
