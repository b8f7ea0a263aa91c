// Why a display that the environment names could not be opened. The video system falls
// back to a driver that shows nothing and keeps no reason; the display is asked again here,
// directly, for the player's one line.
#include <sys/socket.h>
#include <sys/un.h>
#include <fcntl.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/window/DisplayModeSdl.h"

namespace platform {
namespace {

// Cuts line ends and spaces off the end only; line breaks inside become spaces, so the reason
// stays on one line.
std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    return text;
}

// The X library writes the server's reason for refusing a connection (its authorisation,
// mostly) to standard error itself; it is taken from there for the one line.
std::string XReason(const char* name)
{
    int pipeFds[2];
    // Nothing reads the pipe until the attempt is over, so a full pipe must fail the write rather
    // than block it. If the pipe or the copy of descriptor 2 cannot be made, the attempt still
    // runs, without the captured text.
    const bool capture = pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) == 0;
    const int savedErr = capture ? dup(2) : -1;
    if (capture && savedErr >= 0)
        dup2(pipeFds[1], 2);
    // Cleared so that a nonzero value afterwards comes from the attempt, and copied before later
    // calls can change it.
    errno = 0;
    xcb_connection_t* connection = xcb_connect(name, nullptr);
    const int connectErrno = errno;
    // xcb_connect returns an object even on failure; its error must be read before the disconnect
    // frees it.
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    std::string said;
    if (capture) {
        if (savedErr >= 0) {
            // Putting descriptor 2 back also drops its hold on the pipe's write end; with the
            // close below, no writer is left here and the read loop ends at 0.
            dup2(savedErr, 2);
            close(savedErr);
        }
        close(pipeFds[1]);
        char buffer[512];
        ssize_t got = 0;
        while ((got = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            said.append(buffer, static_cast<size_t>(got));
        close(pipeFds[0]);
    }
    said = Trimmed(said);
    // This attempt succeeded, so the display does answer and the cause lies elsewhere.
    if (error == 0)
        return "the video system could not use it";
    if (error == XCB_CONN_CLOSED_PARSE_ERR)
        return "it is not a display name";
    if (error == XCB_CONN_CLOSED_INVALID_SCREEN)
        return "it has no such screen";
    if (!said.empty())
        return "the X server refused the connection (" + said + ")";
    if (connectErrno != 0)
        return std::string("nothing answers there (") + std::strerror(connectErrno) + ")";
    return "nothing answers there";
}

// `name` must not be empty, since front() is called on it. An absolute name is the socket's path
// as it stands; "wayland-0" with a runtime directory of "/run/user/1000" gives
// "/run/user/1000/wayland-0".
std::string WaylandReason(const char* name)
{
    std::string path = name;
    if (path.front() != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (!runtime || !*runtime)
            return "XDG_RUNTIME_DIR is not set";
        path = std::string(runtime) + "/" + path;
    }
    sockaddr_un address{};
    // Equal length is refused too: the copy below includes the terminating zero.
    if (path.size() >= sizeof address.sun_path)
        return "its path is too long";
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return std::string("no socket (") + std::strerror(errno) + ")";
    const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const int connectErrno = errno;
    close(fd);
    if (connected)
        return "the video system could not use it";
    return std::string("nothing answers there (") + std::strerror(connectErrno) + ")";
}

}  // namespace

std::string Display_WhyNotOpened()
{
    std::string named;
    // The first entry opens the sentence; a second one continues it with "; nor the display".
    const auto add = [&named](const char* variable, const char* name, const std::string& reason) {
        named += std::string(named.empty() ? "Cannot open the display \"" : "; nor the display \"") + name + "\" (" +
                 variable + "): " + reason;
    };
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (wayland && *wayland)
        add("WAYLAND_DISPLAY", wayland, WaylandReason(wayland));
    const char* x = std::getenv("DISPLAY");
    if (x && *x)
        add("DISPLAY", x, XReason(x));
    return named;
}

}  // namespace platform
