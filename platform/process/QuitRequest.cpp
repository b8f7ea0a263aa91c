#include "platform/QuitRequest.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

std::atomic<bool> Quit_Flag{false};

namespace {

// The self-pipe: the handler writes a byte, the waits poll the read end. Never drained
// while the request stands, so every later wait sees it at once.
int g_wake[2] = {-1, -1};

// A copy of the program forked while `g_endCopies` is on, ended by the handler.
volatile sig_atomic_t g_endCopies = 0;
volatile sig_atomic_t g_copy = 0;
// The copy tells its process id through this pipe before it does anything else.
int g_handoff[2] = {-1, -1};

void OnQuitSignal(int)
{
    const int saved = errno;
    Quit_Flag.store(true, std::memory_order_relaxed);
    if (g_wake[1] >= 0) {
        const char byte = 'q';
        (void)!write(g_wake[1], &byte, 1);
    }
    if (g_copy > 0)
        kill(static_cast<pid_t>(g_copy), SIGKILL);
    errno = saved;
}

void BeforeFork()
{
    if (g_endCopies && pipe2(g_handoff, O_CLOEXEC) != 0)
        g_handoff[0] = g_handoff[1] = -1;
}

void InParentAfterFork()
{
    if (g_handoff[0] < 0)
        return;
    close(g_handoff[1]);
    pid_t copy = 0;
    ssize_t n;
    while ((n = read(g_handoff[0], &copy, sizeof copy)) < 0 && errno == EINTR) {
    }
    close(g_handoff[0]);
    g_handoff[0] = g_handoff[1] = -1;
    if (n != sizeof copy || copy <= 0)
        return;
    g_copy = copy;
    // A request between the fork and now found no copy to end.
    if (Quit_Requested())
        kill(copy, SIGKILL);
}

void InCopyAfterFork()
{
    if (g_handoff[1] < 0)
        return;
    const pid_t self = getpid();
    (void)!write(g_handoff[1], &self, sizeof self);
    close(g_handoff[0]);
    close(g_handoff[1]);
    g_handoff[0] = g_handoff[1] = -1;
    g_endCopies = 0;
    // The request came before the fork: the parent is already ending.
    if (Quit_Requested())
        _exit(0);
}

}  // namespace

void Quit_InstallSignalHandlers()
{
    if (g_wake[0] < 0 && pipe2(g_wake, O_NONBLOCK | O_CLOEXEC) != 0)
        g_wake[0] = g_wake[1] = -1;
    static const bool forkWatch = pthread_atfork(BeforeFork, InParentAfterFork, InCopyAfterFork) == 0;
    (void)forkWatch;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls: a read interrupted by the signal goes on, and the request
    // is seen at the next check; the waits poll the self-pipe, so they wake all the same.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // A closed terminal (SIGHUP) ends the game as a quit does, unless the player started it
    // to outlive the terminal (nohup leaves the signal ignored).
    struct sigaction hangup {};
    if (sigaction(SIGHUP, nullptr, &hangup) == 0 && hangup.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &action, nullptr);
    // A write to a connection the other end has closed (the display's, a program's pipe)
    // fails with its error, which the writer reports, instead of ending the game unheard.
    // Programs the game starts get the usual handling back (Process_Run).
    signal(SIGPIPE, SIG_IGN);
}

int Quit_WakeDescriptor() { return g_wake[0]; }

bool Quit_SleepMicroseconds(int64_t microseconds)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const int64_t end = int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000 + microseconds;
    for (;;) {
        if (Quit_Requested())
            return true;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const int64_t left = end - (int64_t(now.tv_sec) * 1000000 + now.tv_nsec / 1000);
        if (left <= 0)
            return false;
        const timespec span{static_cast<time_t>(left / 1000000), static_cast<long>((left % 1000000) * 1000)};
        pollfd wake{g_wake[0], POLLIN, 0};
        // Without the pipe (handlers not installed) the poll of no descriptor is a sleep.
        (void)ppoll(&wake, g_wake[0] >= 0 ? 1 : 0, &span, nullptr);
    }
}

void Quit_EndForkedCopies(bool on)
{
    g_copy = 0;
    g_endCopies = on ? 1 : 0;
}

void Quit_Clear()
{
    Quit_Flag.store(false, std::memory_order_relaxed);
    char buffer[64];
    if (g_wake[0] >= 0)
        while (read(g_wake[0], buffer, sizeof buffer) > 0) {
        }
}

}  // namespace platform
