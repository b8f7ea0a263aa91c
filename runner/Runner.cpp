#include "runner/Runner.h"

#include <cstdio>
#include <cstdlib>

#include "builtins/files/FileBuiltins.h"
#include "builtins/Builtins.h"
#include "builtins/Registration.h"
#include "builtins/text_drawing/TextLayout.h"
#include "core/Application.h"
#include "core/SecureMode.h"
#include "core/Settings.h"
#include "core/TempFolder.h"
#include "core/Trace.h"
#include "graphics/Device.h"
#include "graphics/GameWindow.h"
#include "graphics/Graphics.h"
#include "graphics/Surface.h"
#include "multiplayer/Multiplayer.h"
#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/SystemFonts.h"
#include "platform/Input.h"
#include "platform/Process.h"
#include "platform/QuitRequest.h"
#include "platform/Window.h"
#include "runner/Game.h"
#include "runner/GameData.h"
#include "runner/Preparation.h"
#include "runner/Startup.h"
#include "script/DllFunction.h"
#include "script/ScriptReset.h"
#include "sound/Sound.h"
#include "sound/SoundEngine.h"
#include "windows/DebugForm.h"
#include "windows/DebugWindow.h"
#include "windows/Windows.h"
#include "world/IncludedFile.h"
#include "world/RunState.h"
#include "world/World.h"

TRunnerForm* RunnerForm = nullptr;
std::string Run_ExecutablePath;
int Run_ExitCode = 0;

namespace {
constexpr uint32_t kStartDelayMs = 100;
constexpr uint32_t kEndPollMs = 100;
}  // namespace

bool TRunnerForm::FormCreate(const std::string& title)
{
    // The start timer runs from the form's creation: the display's set-up, which making
    // the window starts, goes on during its wait instead of before it.
    m_startTimer = platform::Timer_Create(kStartDelayMs, true, [this] { StartTimerTimer(); });
    m_endTimer = platform::Timer_Create(kEndPollMs, false, [this] { EndTimerTimer(); });
    // The game window carries the graphics device once the game is prepared.
    m_window = platform::Window::Create(title, true);
    if (!m_window)
        return false;
    m_window->SetBounds(0, 0, 0, 0);
    platform::Events_AddListener([](const platform::Event& e) {
        // The system asks the program to end (a signal, the session closing): a game in
        // play ends as if the player had ended it, so nothing is left half done.
        if (e.kind != platform::Event::Quit)
            return;
        // A game the debugger holds paused runs no step that could end it: it stops now.
        if (Run_Running && Run_Paused)
            Game_Stop();
        else if (Run_Running)
            Game_End();
        else
            platform::App_Terminate();
    });
    return true;
}

void TRunnerForm::FormDestroy()
{
    platform::Timer_Destroy(m_startTimer);
    platform::Timer_Destroy(m_endTimer);
    m_window.reset();
}

void TRunnerForm::StartTimerTimer()
{
    platform::Timer_SetEnabled(m_startTimer, false);
    if (m_window)
        m_window->Hide();
    bool played = Runner_LoadAndRun();
    if (played && Run_DebugMode) {
        platform::Timer_SetEnabled(m_endTimer, true);
        return;
    }
    // Every way out, a game that failed half way included, releases what it made while
    // the devices are still there to release it.
    Runner_CleanUp();
    if (played) {
        if (m_window)
            m_window->Hide();
    } else {
        Run_ExitCode = 1;
    }
    platform::App_Terminate();
}

void TRunnerForm::EndTimerTimer()
{
    // A question of the debugger still open waits for its answer before the end.
    if (Run_Running || Debug_Busy())
        return;
    platform::Timer_SetEnabled(m_endTimer, false);
    Runner_CleanUp();
    if (m_window)
        m_window->Hide();
    platform::App_Terminate();
}

namespace {

// The box after an unhandled exception, which may have been the end of the memory: a box
// that cannot be shown any more leaves the program to end as it would after it.
void Runner_ShowUnexpectedError()
{
    try {
        platform::MessageBox_Show(Run_ApplicationTitle, "Unexpected error occured when running the game.");
    } catch (...) {
        std::fputs("Unexpected error occured when running the game.\n", stderr);
    }
}

}  // namespace

bool Runner_LoadAndRun()
{
    // Loading and preparation stop between resources once the system asks the program to
    // end; the game then ends unplayed, as asked, not as a failed load.
    if (!Runner_LoadExecutable(Run_ExecutablePath))
        return Loading_StoppedByQuit();
    platform::Display_AllowScreenSaver(!Game_Settings.NoScreenSaver);
    // The main form is the game window that preparation styles and puts the device on.
    if (RunnerForm)
        Window_SetForm(RunnerForm->Window());
    try {
        if (!Runner_PrepareGame())
            return Loading_StoppedByQuit();
        // In debug mode the debugger shows beside the game, where there is a display; a
        // request to end that came while loading is honoured before play starts.
        if (Run_DebugMode && !platform::App_Terminated())
            (void)DebugWindow_Open();
        if (!platform::App_Terminated() && !platform::Quit_Requested())
            Game_Run();
        return true;
    } catch (const std::exception& e) {
        KXExceptionHandler(e);
        Runner_ShowUnexpectedError();
        return false;
    } catch (...) {
        platform::StackTrace_ReleaseReserve();
        try {
            Trace_Write("Unhandled Exception - not a standard exception");
        } catch (...) {
        }
        Runner_ShowUnexpectedError();
        return false;
    }
}

void Runner_CleanUp()
{
    DebugWindow_Close();
    // Whatever holds a texture of the device goes before the device: surfaces, the
    // default font, the game's fonts, sprites and backgrounds. Done here, not left to
    // the exit handlers, which run without the device's context and after the trace log.
    Surface_Reset();
    Text_Reset();
    Graphics_ResetAll();
    GR_D3D_Free();
    // The mixing worker is stopped and joined here, before anything it reads goes away.
    Sound_Shutdown();
    IncludedFile_RemoveAll();
    // The game is over: what it left open is closed, so its buffered text reaches the disk.
    Files_ResetAll();
    // The other players see us leave now, not when their connections time out.
    MPlay_End();
}

void Runner_ResetAll()
{
    Game_Reset();
    GameData_Reset();
    Builtins_ResetAll();
    Windows_ResetAll();
    Multiplayer_ResetAll();
    World_ResetAll();
    Sound_ResetAll();
    Graphics_ResetAll();
    Script_ResetAll();
    platform::Input_Reset();
}

void KXExceptionHandler(const std::exception& e)
{
    // The exception may be the end of the memory: what was set aside for this moment is
    // given back first, and nothing here may throw again, or the program would abort
    // without its message and clean-up.
    platform::StackTrace_ReleaseReserve();
    try {
        Trace_Write(std::string("Unhandled Exception - ") + e.what());
        Trace_Write("Stack Trace");
        Trace_Write(platform::StackTrace_Current());
        platform::MessageBox_Show(Run_ApplicationTitle, e.what());
    } catch (...) {
        std::fputs("Unhandled Exception - out of memory\n", stderr);  // unbuffered: takes no memory
    }
}

namespace {

// The display has gone: nothing that holds a window, a texture or a sound can be freed
// any more, and the process ends without exit handlers. What the game left on disk goes.
void Runner_DisplayLost()
{
    (void)IncludedFile_RemoveAll();  // a file that stays is traced
    Temp_Remove();
}

// With no runtime folder of the session the sound library's client makes one of its own
// in the temporary base, and leaves it there when the game ends; one inside our temporary
// folder goes with it. The display libraries, which look for their sockets there, then
// find none and say nothing of it.
void GiveRuntimeFolder()
{
    const auto runtime = platform::Env_Get("XDG_RUNTIME_DIR");
    if ((runtime && !runtime->empty()) || Temp_GetDirectory().empty())
        return;
    const std::string folder = platform::Path_Join(Temp_GetDirectory(), "runtime");
    if (platform::Directory_CreateNew(folder, 0700))
        setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

}  // namespace

int Runner_Main(int argc, char** argv, const std::string& gamePath)
{
    // The program's main() has installed the quit-request handlers already; here again
    // for any other way in, always before the video layer starts, so that it leaves the
    // handlers to us.
    platform::Quit_InstallSignalHandlers();
    // What each module sets up before the first window exists.
    std::string programDirectory = platform::Program_Directory();
    Temp_Init(programDirectory);
    GiveRuntimeFolder();
    Run_ExecutablePath = gamePath.empty() ? platform::Program_Path() : gamePath;
    // The libraries a game names are its own, beside it.
    DLL_SetGameFolder(platform::Path_Directory(Run_ExecutablePath));
    Run_Parameters.assign(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));

    platform::StackTrace_SetAside();
    Run_TraceOn = Trace_SwitchFromEnvironment(argc, argv);
    Trace_Write("Brontavel runner: start");
    SecureMode_Read();
    Startup_InitModules();
    // A built-in whose handler is not at its id would answer as a stand-in at run time:
    // a runner built so is refused before any game starts.
    if (!Builtins_RegisteredWhole()) {
        platform::MessageBox_Show(Run_ApplicationTitle, Builtins_RefusalText(Builtins_RegistrationFaults()));
        Temp_Remove();
        Runner_ResetAll();
        return 1;
    }
    platform::Display_SetLostHook(Runner_DisplayLost);

    int exitCode = 0;
    Run_ExitCode = 0;
    try {
        TRunnerForm form;
        RunnerForm = &form;
        if (!form.FormCreate(platform::Path_StripExtension(platform::Path_FileName(Run_ExecutablePath)))) {
            // With no display to open there is no one to show a box to: the one line says why.
            if (platform::Video_NoDisplay())
                std::fprintf(stderr, "%s\n", platform::Video_NoDisplayLine().c_str());
            else
                platform::MessageBox_Show("Error", "Cannot open the game window.");
            exitCode = 1;
        } else {
            platform::Events_RunLoop();
            exitCode = Run_ExitCode;
        }
        // A request to end that came before the timers cleaned up (a fatal error while the
        // debugger's end timer still waited for the game) has skipped their clean-up; it
        // is done here, while the device is there, never in the exit handlers.
        Runner_CleanUp();
        form.FormDestroy();
        RunnerForm = nullptr;
    } catch (const std::exception& e) {
        // The timers clean up on every way out of a game; an exception past them has
        // skipped that.
        KXExceptionHandler(e);
        Runner_CleanUp();
        exitCode = 1;
    }

    // Each module's final code. A game that ended without its clean-up may still have the
    // mixing worker running; it is joined here. Nothing of the game outlives this function:
    // the globals that the exit handlers destroy afterwards are empty by then.
    Sound_Shutdown();
    DLL_FreeAll();
    Temp_Remove();
    Runner_ResetAll();
    platform::Video_Quit();
    platform::CodePage_CloseConverters();
    return exitCode;
}
