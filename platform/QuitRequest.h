#pragma once
// The system's request that the program end (SIGTERM, SIGINT). The signal handler only
// sets a flag; the message pump turns it into a Quit event, and running game code, which
// may never return to the pump, reads it at every loop turn and call.
#include <csignal>

namespace platform {

// Set from the signal handler, so of the one type a handler may write.
extern volatile std::sig_atomic_t Quit_Flag;

// Installs the handlers of SIGTERM and SIGINT (before the video layer starts, which
// then leaves them in place).
void Quit_InstallSignalHandlers();

// One load: cheap enough for the interpreter's every back-edge.
[[nodiscard]] inline bool Quit_Requested() { return Quit_Flag != 0; }

// Clears the request (tests; a fresh run of the program starts without one).
void Quit_Clear();

}  // namespace platform
