#include "tests/support/Harness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "core/Trace.h"
#include "platform/Files.h"
#include "runner/GameData.h"
#include "platform/Sanitizers.h"

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace bvtest {

std::string FindOnPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        size_t end = all.find(':', start);
        std::string folder = all.substr(start, end == std::string::npos ? std::string::npos : end - start);
        std::string candidate = (std::filesystem::path(folder.empty() ? "." : folder) / program).string();
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return "";
}

std::string RunnerPath() { return BV_RUNNER_PATH; }
std::string TestRunnerPath() { return BV_RUNNER_TEST_PATH; }
std::string PackerPath() { return BV_PACK_PATH; }
std::string DemoGamePath() { return BV_DEMO_GAME_PATH; }
std::string SourceDir() { return BV_SOURCE_DIR; }

std::vector<uint8_t> FakeRunnerBytes()
{
    std::vector<uint8_t> bytes(4096);
    std::mt19937 rng(7);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(rng());
    return bytes;
}

EndSign OutputHolds(const std::string& text)
{
    return [text](const std::string& output) { return output.find(text) != std::string::npos; };
}

EndSign FileHolds(const std::string& path, const std::string& text)
{
    return [path, text](const std::string&) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return in && all.str().find(text) != std::string::npos;
    };
}

ProcessResult RunProgramWatched(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& environment, int timeoutSeconds,
                                const ProcessWatcher& watch, const std::string& workingFolder,
                                uint64_t addressSpaceBytes)
{
    ProcessResult result;
    // Close-on-exec: a program another thread starts meanwhile must not hold this pipe
    // open, or its end would never be seen here.
    int pipefd[2];
    if (pipe2(pipefd, O_CLOEXEC) != 0)
        return result;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(pipefd[1], 1);
        dup2(pipefd[1], 2);
#if BV_ADDRESS_SANITIZER
        // The runner's leaks are looked for in process, where the tests play the same code.
        // At the end of a whole runner process the leak check's own tracer can crash on the
        // threads the GL driver and the sound library keep until exit, which says nothing of
        // the program; address errors still end the child as they should.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
#endif
        for (const auto& e : environment)
            putenv(const_cast<char*>(e.c_str()));
        if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0)
            _exit(126);
        if (addressSpaceBytes > 0) {
            const rlimit limit{addressSpaceBytes, addressSpaceBytes};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(125);
        }
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(pipefd[1]);
    if (pid < 0) {
        close(pipefd[0]);
        return result;
    }
    fcntl(pipefd[0], F_SETFL, O_NONBLOCK);
    // The program's end wakes the wait as its output does (where the system has pid
    // descriptors); a watcher, which may look for a file, is called every few milliseconds.
    const int exited = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::seconds(timeoutSeconds);
    bool outputOpen = true;
    int status = 0;
    char buffer[4096];
    if (watch)
        watch(pid, result.output);
    for (;;) {
        pollfd watched[2];
        nfds_t count = 0;
        if (outputOpen)
            watched[count++] = {pipefd[0], POLLIN, 0};
        if (exited >= 0)
            watched[count++] = {exited, POLLIN, 0};
        (void)poll(watched, count, watch || exited < 0 ? 10 : 1000);
        ssize_t n;
        while ((n = read(pipefd[0], buffer, sizeof buffer)) > 0)
            result.output.append(buffer, static_cast<size_t>(n));
        if (n == 0)
            outputOpen = false;  // every writer is gone: only the end is left to wait for
        if (waitpid(pid, &status, WNOHANG) == pid)
            break;
        if (watch)
            watch(pid, result.output);
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            result.output += "\n[killed: time limit]";
            break;
        }
    }
    if (exited >= 0)
        close(exited);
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

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment, int timeoutSeconds, const EndSign& askToEndWhen,
                         const std::string& workingFolder, uint64_t addressSpaceBytes)
{
    bool asked = false;
    ProcessWatcher askToEnd;
    if (askToEndWhen)
        askToEnd = [&](pid_t pid, const std::string& output) {
            if (!asked && askToEndWhen(output)) {
                kill(pid, SIGTERM);
                asked = true;
            }
        };
    ProcessResult result =
        RunProgramWatched(program, args, environment, timeoutSeconds, askToEnd, workingFolder, addressSpaceBytes);
    result.askedToEnd = asked;
    return result;
}

LoadResult LoadGame(const std::vector<uint8_t>& bytes)
{
    GameData_Reset();
    testing::internal::CaptureStderr();
    LoadResult result;
    result.ok = Runner_LoadGameBytes(bytes);
    result.messages = testing::internal::GetCapturedStderr();
    return result;
}

namespace {

constexpr const char* kNoXvfb = "xvfb-run is not installed (apt-get install -y xvfb); the real-window test is skipped";

// None when xvfb-run is not installed.
std::optional<ProcessResult> Xvfb_RunSelf(const std::string& test, const std::string& folder,
                                          const std::string& suppressions)
{
    const std::string xvfbRun = FindOnPath("xvfb-run");
    if (xvfbRun.empty())
        return std::nullopt;
    // The run is of the one test, whatever share of its program this one is.
    std::vector<std::string> env = {"BV_XVFB_FOLDER=" + folder,
                                    "LSAN_OPTIONS=print_suppressions=0:suppressions=" + SourceDir() +
                                        "/tests/support/" + suppressions,
                                    "GTEST_TOTAL_SHARDS=1", "GTEST_SHARD_INDEX=0"};
    if (const char* keep = std::getenv("BV_XVFB_KEEP"))
        env.push_back(std::string("BV_XVFB_KEEP=") + keep);
    // The server's built-in fonts alone (tests/support/Watch.h, XFonts): a box of the video
    // system's, should one be asked for, takes the same form whatever X fonts are installed.
    return RunProgram(xvfbRun,
                      {"-a", "-s", "-screen 0 1024x768x24 -fp built-ins", platform::Program_Path(),
                       "--gtest_filter=" + test},
                      env);
}

}  // namespace

void Xvfb_ExpectPassed(const std::string& test, const std::string& suppressions, const std::string& folder)
{
    std::optional<TempDir> own;
    if (folder.empty())
        own.emplace();
    const auto run = Xvfb_RunSelf(test, folder.empty() ? own->path() : folder, suppressions);
    if (!run)
        GTEST_SKIP() << kNoXvfb;
    ASSERT_EQ(run->exitCode, 0) << run->output;
    ASSERT_NE(run->output.find("[  PASSED  ] 1 test"), std::string::npos) << run->output;
}

}  // namespace bvtest
