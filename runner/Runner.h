#pragma once
// The frame of the runner's process: program entry, the main window with its start and
// end timers, the message pump, the unhandled-exception handler and clean-up.
#include <exception>
#include <memory>
#include <string>

namespace platform {
class Window;
}

// The main and game window. It is created hidden; graphics later sizes and shows it.
class TRunnerForm {
public:
    [[nodiscard]] bool FormCreate(const std::string& title);
    void FormDestroy();
    // Fires once shortly after the message loop starts: loads, prepares and runs the game.
    void StartTimerTimer();
    // Debug mode only: waits until the game has stopped, then ends the process.
    void EndTimerTimer();

    platform::Window* Window() const { return m_window.get(); }

private:
    std::unique_ptr<platform::Window> m_window;
    int m_startTimer = 0;
    int m_endTimer = 0;
};

extern TRunnerForm* RunnerForm;

// The path of the file whose appended game is played: the program itself, or the file
// the test builds' runner was given.
extern std::string Run_ExecutablePath;
// The process's exit status: 0 after a game was played, 1 when it could not be loaded.
extern int Run_ExitCode;

// `gamePath` names the file whose appended game is played; empty, it is the program
// itself (the shipped runner always plays its own).
int Runner_Main(int argc, char** argv, const std::string& gamePath = std::string());
// Loads, prepares and plays the game; true when it was played to its end.
[[nodiscard]] bool Runner_LoadAndRun();
// Releases what a played game holds, in the order the devices need.
void Runner_CleanUp();
// The whole runner back to the start of the program, each subsystem by its own reset,
// from the top down: the game in play, the loaded game, the built-ins, the windows, the
// multiplayer (its connection closed), the world, sound, graphics, the language and the
// input devices. The game window and the device are left to their owner, which frees
// them after this.
void Runner_ResetAll();
// Traces an exception that nothing else caught, with the stack, and shows it.
void KXExceptionHandler(const std::exception& e);
