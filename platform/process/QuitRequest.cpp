#include "platform/QuitRequest.h"

#include <signal.h>

namespace platform {

volatile std::sig_atomic_t Quit_Flag = 0;

namespace {

void OnQuitSignal(int) { Quit_Flag = 1; }

}  // namespace

void Quit_InstallSignalHandlers()
{
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls: a read or a wait interrupted by the signal goes on, and
    // the request is seen at the next check.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void Quit_Clear() { Quit_Flag = 0; }

}  // namespace platform
