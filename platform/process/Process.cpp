#include "platform/Process.h"

#include <execinfo.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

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
    pid_t pid;
    int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    if (!wait) {
        // Reap it later without blocking: a detached waiter is not needed for one
        // process per call, so collect any finished children now and then.
        while (waitpid(-1, nullptr, WNOHANG) > 0) {
        }
        return true;
    }
    int status;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (pump)
            pump();
        usleep(50 * 1000);
    }
    return true;
}

bool Shell_Open(const std::string& target, const std::vector<std::string>& arguments,
                const std::string& folder)
{
    std::vector<std::string> args{target};
    args.insert(args.end(), arguments.begin(), arguments.end());
    return Process_Run("xdg-open", args, folder, false, nullptr);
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

}  // namespace platform

void platform::Process_SetPriority(int level)
{
    // Niceness: lower is more; without the right to lower it the call fails harmlessly.
    int nice = level >= 2 ? -10 : level == 1 ? -5 : 0;
    if (nice < 0)
        (void)setpriority(PRIO_PROCESS, 0, nice);
}
