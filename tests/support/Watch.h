#pragma once
// Runner processes watched while they run: the test acts (sends a signal, ends the X
// server) on what the process shows (a line of its output, a file it writes), never after
// a fixed time. An X server of the test's own, to play real windows on and to end.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/Harness.h"

namespace bvtest {

// Called with the process id and the whole output so far, as soon as the process has
// started and again whenever it writes more (and now and then meanwhile, for a file it
// may have written); it acts on what it sees.
using ProcessWatcher = std::function<void(pid_t pid, const std::string& output)>;

// Runs a program as RunProgram does, with `watch` looking on; the time limit is a failure
// bound only.
ProcessResult RunProgramWatched(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& environment, int timeoutSeconds,
                                const ProcessWatcher& watch, const std::string& workingFolder = "");

// A watcher that sends `signal` once, when `marker` first appears in the output, or, when
// `file` is given, once that file exists.
ProcessWatcher SignalWhenShown(int signal, const std::string& marker, const std::string& file = "");

// An Xvfb server of the test's own. Started() is false when the machine has none.
class XServer {
public:
    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    [[nodiscard]] bool Started() const { return m_pid > 0 && !m_display.empty(); }
    // ":N", for DISPLAY.
    const std::string& Display() const { return m_display; }
    // Ends the server at once (SIGKILL) and waits for it.
    void Kill();

private:
    pid_t m_pid = -1;
    std::string m_display;
};

}  // namespace bvtest
