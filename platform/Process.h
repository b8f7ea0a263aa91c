#pragma once
// Starting programs and opening documents. Programs always get an argument vector;
// nothing here goes through a shell.
#include <functional>
#include <string>
#include <vector>

namespace platform {

// Splits a command-line text into arguments the way such texts are written by hand:
// blanks separate, double quotes group, a backslash before a quote keeps the quote.
std::vector<std::string> CommandLine_Split(const std::string& text);

// Starts `program` with `arguments` in `folder` (empty: the current one); a program name
// without "/" is looked up in PATH. With `wait`, polls every 50 ms until it ends,
// calling `pump` between polls: the caller hands in its message pump, so its windows
// stay responsive. A quit request (platform/QuitRequest.h) ends the wait; the program
// goes on. False when it cannot be started.
[[nodiscard]] bool Process_Run(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& folder, bool wait, const std::function<void()>& pump);

// Opens a document, folder or address with the desktop's opener (xdg-open), which takes
// the one target and no arguments; a target starting with "-" is named from `folder`
// ("./-x"), so the opener never reads it as an option. A target that is a program file
// (executable) is started directly with `arguments` instead, when it starts. False when nothing could
// be started.
[[nodiscard]] bool Shell_Open(const std::string& target, const std::vector<std::string>& arguments,
                const std::string& folder);

// This process's number.
long Process_Id();
// Whether no process has the number any more, so that what a process of that number left
// behind (a kill gives it no time to clean up) may be removed. This process is never gone,
// and neither is a process of another user; a number taken again since counts as live.
[[nodiscard]] bool Process_Gone(long pid);

// How much of the machine the game takes: 0 normal, 1 above normal, 2 high. Raising
// the priority needs a right the user may not have; then it stays as it is.
void Process_SetPriority(int level);
// The priority game code asks for: -3 idle, -2 lowest, -1 below normal, 1 above normal,
// 2 high, 3 the highest there is, anything else normal.
void Process_SetPriorityClass(int priority);

// Sets how the process's heap serves and gives back large blocks; called once at start,
// before anything large is allocated.
void Memory_SetUp();

// A dump of the calling stack, one frame per line.
std::string StackTrace_Current();

// Memory set aside at start for the last words of a program that has run out: the
// handler of an unhandled exception gives it back (StackTrace_ReleaseReserve) before it
// writes its lines, shows its message and cleans up, so that these find memory. Setting
// aside also loads what the stack dump needs, which would otherwise be loaded (and
// allocated) only at the first dump.
void StackTrace_SetAside();
void StackTrace_ReleaseReserve();

}  // namespace platform
