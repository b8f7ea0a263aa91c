#pragma once
// Runner processes watched while they run (RunProgramWatched, in Harness.h): the test acts
// (sends a signal, ends the X server) on what the process shows (a line of its output, a
// file it writes), never after a fixed time. An X server of the test's own, to play real
// windows on and to end.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"

namespace bvtest {

// A watcher that sends `signal` once, when `marker` first appears in the output, or, when
// `file` is given, once that file exists.
ProcessWatcher SignalWhenShown(int signal, const std::string& marker, const std::string& file = "");

// The core fonts of an X server of the test's own. They decide how the video system shows
// the runner's own boxes: with a font that fits its box, in a forked copy of the program;
// without, through the desktop's dialog program. The machine's own X fonts are never on the
// server, so a test sees the same form whatever the machine has installed.
enum class XFonts {
    BuiltIn,   // the server's built-in fixed and cursor fonts alone, as on a bare machine
    Scalable,  // those and a scalable face (Liberation Sans), as on a desktop
};

// An Xvfb server of the test's own. Started() is false when the machine has none. With
// `authFile` the server lets in only the clients that hold a key from that file.
class XServer {
public:
    explicit XServer(XFonts fonts = XFonts::BuiltIn, const std::string& authFile = "");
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
    std::unique_ptr<TempDir> m_fonts;  // the scalable face's folder, removed with the server
};

}  // namespace bvtest
