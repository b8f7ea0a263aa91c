#pragma once
// The system's request that the program end (SIGTERM, SIGINT, SIGHUP). The signal handler only
// sets a flag and wakes the waits; the message pump turns it into a Quit event, running
// game code, which may never return to the pump, reads it at every loop turn and call,
// and every wait of the program gives up when it is set.
#include <atomic>
#include <cstdint>

namespace platform {

// Written from the signal handler, so lock-free: a handler may touch nothing else.
static_assert(std::atomic<bool>::is_always_lock_free);
extern std::atomic<bool> Quit_Flag;

// Installs the handlers of SIGTERM, SIGINT and SIGHUP (before the video layer starts, which
// then leaves them in place).
void Quit_InstallSignalHandlers();

// One load: cheap enough for the interpreter's every back-edge.
[[nodiscard]] inline bool Quit_Requested() { return Quit_Flag.load(std::memory_order_relaxed); }

// A descriptor that becomes readable once a quit is requested, and stays so: a wait on
// something else polls it beside its own. -1 before the handlers are installed.
[[nodiscard]] int Quit_WakeDescriptor();

// Sleeps up to `microseconds`; true when it ended early because a quit was requested
// (also when one was already requested: then it does not sleep at all).
bool Quit_SleepMicroseconds(int64_t microseconds);

// While on, a copy of the program made by fork() (as some libraries make one to show a
// box and wait for it) is ended when a quit is requested, so that the waiting parent
// goes on and hears the request; a copy made after the request ends at once.
void Quit_EndForkedCopies(bool on);

// Clears the request (tests; a fresh run of the program starts without one).
void Quit_Clear();

}  // namespace platform
