#include "tests/support/Watch.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace bvtest {

ProcessResult RunProgramWatched(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& environment, int timeoutSeconds,
                                const ProcessWatcher& watch, const std::string& workingFolder)
{
    ProcessResult result;
    int pipefd[2];
    if (pipe(pipefd) != 0)
        return result;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], 1);
        dup2(pipefd[1], 2);
        close(pipefd[0]);
        close(pipefd[1]);
#if defined(__SANITIZE_ADDRESS__)
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
#endif
        for (const auto& e : environment)
            putenv(const_cast<char*>(e.c_str()));
        if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0)
            _exit(126);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipefd[1]);
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    bool exited = false, open = true;
    char buffer[4096];
    if (watch)
        watch(pid, result.output);
    while (!exited) {
        if (open) {
            // Woken by output; the short bound lets the watcher look for files.
            pollfd p{pipefd[0], POLLIN, 0};
            if (poll(&p, 1, 20) > 0) {
                const ssize_t n = read(pipefd[0], buffer, sizeof buffer);
                if (n > 0)
                    result.output.append(buffer, static_cast<size_t>(n));
                else
                    open = false;
            }
        } else {
            usleep(20000);
        }
        if (waitpid(pid, &status, WNOHANG) == pid)
            exited = true;
        else if (watch)
            watch(pid, result.output);
        if (!exited && std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.output += "\n[killed: time limit]";
            break;
        }
    }
    fcntl(pipefd[0], F_SETFL, O_NONBLOCK);
    ssize_t n;
    while ((n = read(pipefd[0], buffer, sizeof buffer)) > 0)
        result.output.append(buffer, static_cast<size_t>(n));
    close(pipefd[0]);
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.elapsedMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    return result;
}

ProcessWatcher SignalWhenShown(int signal, const std::string& marker, const std::string& file)
{
    auto sent = std::make_shared<bool>(false);
    return [=](pid_t pid, const std::string& output) {
        if (*sent)
            return;
        const bool shown = file.empty() ? output.find(marker) != std::string::npos : std::filesystem::exists(file);
        if (shown) {
            *sent = true;
            kill(pid, signal);
        }
    };
}

XServer::XServer()
{
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty())
        return;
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
        execl(xvfb.c_str(), xvfb.c_str(), "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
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
