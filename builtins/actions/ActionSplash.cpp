// The splash-screen actions, and opening a web page in the desktop's browser.
#include <filesystem>
#include <system_error>

#include "builtins/actions/ActionArgs.h"
#include "builtins/actions/ActionBuiltins.h"
#include "builtins/files/FileBuiltins.h"
#include "core/SecureMode.h"
#include "platform/Process.h"
#include "windows/Splash.h"
#include "world/InputEvents.h"

namespace {

constexpr const char* kVideoNotFound = "Video file not found (or name too long).";

// The key or click that closed the splash is kept from the game, after a failure too.
void Shown(bool ok, const char* failure)
{
    IO_Clear();
    if (!ok)
        Builtin_Report(failure);
}

// Every file the splash actions show goes through File_GamePath here first; web addresses take
// File_GameAddress or go to the browser as they are.
std::string Path(const RValue& v) { return File_GamePath(v.str); }

// The desktop's browser; false with the refusal or failure reported.
bool Browser_Open(const std::string& address)
{
    if (Run_SecureMode) {
        Builtin_Report("In secure mode you cannot open webpages.");
        return false;
    }
    std::error_code ec;
    // This overload puts a failure in ec instead of throwing, and the call below then passes an
    // empty folder.
    const std::string folder = std::filesystem::current_path(ec).string();
    // An empty address counts as a failure and never reaches the shell.
    if (address.empty() || !platform::Shell_Open(address, {}, ec ? "" : folder)) {
        Builtin_Report("Failed to open the webpage.");
        return false;
    }
    return true;
}

BUILTIN_ROUTINE(Action_ShowVideo)
{
    // The choice stays in Splash_Settings after the video ends: 1 gives full screen, while 0 or
    // less gives the game window.
    Splash_Settings.fullScreen = Arg_Int(a[1]) > 0;
    Splash_Settings.inGameWindow = !Splash_Settings.fullScreen;
    Shown(Splash_ShowVideo(Path(a[0]), Arg_Int(a[2]) > 0), kVideoNotFound);
}

BUILTIN_ROUTINE(Action_SplashVideo)
{
    // The placement is whatever Splash_Settings already holds, so an earlier settings or
    // show-video action decides it.
    Shown(Splash_ShowVideo(Path(a[0]), Arg_Int(a[1]) > 0), kVideoNotFound);
}

BUILTIN_ROUTINE(Action_SplashText)
{
    Shown(Splash_ShowText(Path(a[0]), 0), "Text file not found.");
}

BUILTIN_ROUTINE(Action_SplashImage)
{
    Shown(Splash_ShowImage(Path(a[0]), 0), "Image file not found.");
}

BUILTIN_ROUTINE(Action_SplashWeb)
{
    // Below 1 the page is shown as a splash; from 1 up the address goes to the desktop's browser.
    if (Arg_Int(a[1]) < 1) {
        Shown(Splash_ShowWeb(File_GameAddress(a[0].str), 0), "Web page not found.");
        return;
    }
    // A refusal ends the action before any input is cleared.
    if (Browser_Open(a[0].str) || !Run_SecureMode)
        IO_Clear();
}

BUILTIN_ROUTINE(Action_SplashSettings)
{
    Splash_Settings.caption = a[0].str;
    // 0 picks the game window and 2 full screen; any other number, such as 1, leaves both flags
    // false.
    const int32_t where = Arg_Int(a[1]);
    Splash_Settings.fullScreen = where == 2;
    Splash_Settings.inGameWindow = where == 0;
    // These three arguments count backwards: 0 turns the flag on, any other number turns it off.
    Splash_Settings.closeButton = Arg_Int(a[2]) == 0;
    Splash_Settings.stopKey = Arg_Int(a[3]) == 0;
    Splash_Settings.stopMouse = Arg_Int(a[4]) == 0;
}

// Browser_Open has already reported a failure, so its result is dropped; input is not cleared
// here.
BUILTIN_ROUTINE(Action_Webpage) { (void)Browser_Open(a[0].str); }

}  // namespace

const RBuiltinHandler kActionSplashHandlers[] = {
    {BI::action_show_video, Action_ShowVideo},   {BI::action_splash_video, Action_SplashVideo},
    {BI::action_splash_text, Action_SplashText}, {BI::action_splash_image, Action_SplashImage},
    {BI::action_splash_web, Action_SplashWeb},   {BI::action_splash_settings, Action_SplashSettings},
    {BI::action_webpage, Action_Webpage},
};
const int32_t kActionSplashHandlerCount = static_cast<int32_t>(std::size(kActionSplashHandlers));
