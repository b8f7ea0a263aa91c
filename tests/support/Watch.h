#pragma once
// Runner processes watched while they run (RunProgramWatched, in Harness.h): the test acts
// (sends a signal, ends the X server) on what the process shows (a line of its output, a
// file it writes), never after a fixed time. An X server of the test's own, to play real
// windows on and to end.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/support/Harness.h"

namespace bvtest {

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
