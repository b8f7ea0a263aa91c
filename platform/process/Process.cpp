#include "platform/Process.h"

#include "platform/QuitRequest.h"

#include <execinfo.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>

extern char** environ;

namespace platform {

std::vector<std::string> CommandLine_Split(const std::string& text)
{
    std::vector<std::string> out;
    std::string current;
    bool inArg = false, quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size() && text[i + 1] == '"') {
            current.push_back('"');
            inArg = true;
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            inArg = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArg)
                out.push_back(current);
            current.clear();
            inArg = false;
        } else {
            current.push_back(c);
            inArg = true;
        }
    }
    if (inArg)
        out.push_back(current);
    return out;
}

bool Process_Run(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& folder, bool wait, const std::function<void()>& pump)
{
    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // The runner ignores SIGPIPE; the program starts with its usual handling.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    pid_t pid;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    // Children started without waiting are collected at the next start, each by its own
    // id, so a child some other part of the program waits for is never taken from it.
    static std::vector<pid_t> running;
    running.erase(std::remove_if(running.begin(), running.end(),
                                 [](pid_t p) { return waitpid(p, nullptr, WNOHANG) != 0; }),
                  running.end());
    if (!wait) {
        running.push_back(pid);
        return true;
    }
    // A quit request ends the wait, not the program: it is collected later like one
    // started without waiting.
    int status;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid || (done < 0 && errno != EINTR))
            break;
        if (pump)
            pump();
        if (Quit_SleepMicroseconds(50 * 1000)) {
            running.push_back(pid);
            break;
        }
    }
    return true;
}

bool Shell_Open(const std::string& target, const std::vector<std::string>& arguments,
                const std::string& folder)
{
    if (target.empty())
        return false;
    struct stat st;
    if (target.find("://") == std::string::npos && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        (st.st_mode & 0111) != 0) {
        // A program: started as itself, with its arguments. A relative name is made
        // one that a search of PATH cannot take for another program. A document that
        // merely carries execute bits (as on some mounted disks) does not start, and
        // goes to the opener like any other.
        std::string program = target.find('/') == std::string::npos ? "./" + target : target;
        if (Process_Run(program, arguments, folder, false, nullptr))
            return true;
    }
    // The opener takes one target and no arguments. A target starting with "-" would be
    // read as one of its options, so it is named from the folder instead.
    std::string opened = target[0] == '-' ? "./" + target : target;
    return Process_Run("xdg-open", {opened}, folder, false, nullptr);
}

namespace {

// Large enough for the handler's text, the message box's process and the clean-up. It is
// mapped of its own rather than taken from the heap (which keeps blocks far larger than this),
// so that giving it up gives its address space back to whatever needs it next.
constexpr size_t kReserveBytes = size_t(8) << 20;
void* g_reserve = nullptr;

}  // namespace

void StackTrace_SetAside()
{
    if (!g_reserve) {
        void* block = mmap(nullptr, kReserveBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        g_reserve = block == MAP_FAILED ? nullptr : block;
    }
    void* frames[4];
    (void)backtrace(frames, 4);
}

void StackTrace_ReleaseReserve()
{
    if (g_reserve)
        (void)munmap(g_reserve, kReserveBytes);
    g_reserve = nullptr;
}

std::string StackTrace_Current()
{
    void* frames[64];
    int n = backtrace(frames, 64);
    std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(frames, n), &std::free);
    std::string out;
    for (int i = 0; i < n; ++i) {
        out += names ? names.get()[i] : "?";
        out += '\n';
    }
    return out;
}

long Process_Id() { return long(::getpid()); }

bool Process_Gone(long pid)
{
    return pid > 0 && pid != long(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace platform

void platform::Process_SetPriority(int level)
{
    // Niceness: lower is more; without the right to lower it the call fails harmlessly.
    int nice = level >= 2 ? -10 : level == 1 ? -5 : 0;
    if (nice < 0)
        (void)setpriority(PRIO_PROCESS, 0, nice);
}
