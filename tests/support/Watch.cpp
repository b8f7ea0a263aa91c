#include "tests/support/Watch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

namespace bvtest {

namespace fs = std::filesystem;

ProcessWatcher SignalWhenShown(int signal, const std::string& marker, const std::string& file)
{
    auto sent = std::make_shared<bool>(false);
    return [=](pid_t pid, const std::string& output) {
        if (*sent)
            return;
        const bool shown = file.empty() ? output.find(marker) != std::string::npos : fs::exists(file);
        if (shown) {
            *sent = true;
            kill(pid, signal);
        }
    };
}

namespace {

// The face the runner's tests already rely on (fonts-liberation2, which the set-up installs).
constexpr const char* kScalableFace = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

// A font folder the server reads: the face, and its names in the two encodings a box's font
// set asks for (Latin-1, and Unicode under a UTF-8 locale). Empty when the face is missing.
std::string ScalableFontPath(const TempDir& folder)
{
    std::error_code error;
    fs::create_symlink(kScalableFace, folder.File("LiberationSans-Regular.ttf"), error);
    if (error || !fs::exists(kScalableFace))
        return "";
    std::ofstream(folder.File("fonts.dir"))
        << "2\n"
           "LiberationSans-Regular.ttf -misc-liberation sans-medium-r-normal--0-0-0-0-p-0-iso8859-1\n"
           "LiberationSans-Regular.ttf -misc-liberation sans-medium-r-normal--0-0-0-0-p-0-iso10646-1\n";
    return "built-ins," + folder.path();
}

}  // namespace

XServer::XServer(XFonts fonts, const std::string& authFile)
{
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty())
        return;
    std::string fontPath = "built-ins";
    if (fonts == XFonts::Scalable) {
        m_fonts = std::make_unique<TempDir>();
        fontPath = ScalableFontPath(*m_fonts);
        if (fontPath.empty())
            return;
    }
    int fds[2];
    if (pipe(fds) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        const std::string fd = std::to_string(fds[1]);
        std::vector<const char*> args{xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24",
                                      "-nolisten", "tcp", "-fp", fontPath.c_str()};
        if (!authFile.empty()) {
            args.push_back("-auth");
            args.push_back(authFile.c_str());
        }
        args.push_back(nullptr);
        execv(xvfb.c_str(), const_cast<char* const*>(args.data()));
        _exit(127);
    }
    close(fds[1]);
    // The server writes its display number once it takes connections.
    std::string number;
    char c;
    pollfd p{fds[0], POLLIN, 0};
    while (poll(&p, 1, 60000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(fds[0]);
    if (!number.empty())
        m_display = ":" + number;
}

XServer::~XServer() { Kill(); }

void XServer::Kill()
{
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGKILL);
    waitpid(m_pid, nullptr, 0);
    m_pid = -1;
}

}  // namespace bvtest
