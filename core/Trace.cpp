#include "core/Trace.h"

#include <cstdlib>
#include <cstring>

#include "platform/Files.h"

bool Run_TraceOn = false;

namespace {
// Never destroyed: a line traced by anything that runs while the process ends must not
// find the path already gone.
std::string& LogPath()
{
    static std::string* const path = new std::string();
    return *path;
}
}  // namespace

bool Trace_SwitchFromEnvironment(int argc, const char* const* argv)
{
    const char* env = std::getenv("KXLOG_TRACE");
    if (env && std::strcmp(env, "1") == 0)
        return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--KXTrace") == 0)
            return true;
    return false;
}

void Trace_SetLogPath(const std::string& path) { LogPath() = path; }

const std::string& Trace_LogPath()
{
    if (LogPath().empty())
        LogPath() = platform::Path_Join(platform::Program_Directory(), "Trace.log");
    return LogPath();
}

void Trace_Write(const std::string& text)
{
    if (Run_TraceOn)
        Trace_Append(text);
}

void Trace_Append(const std::string& text)
{
    // Said once: a log that cannot be written fails for every line after the first too.
    static bool reported = false;
    if (!platform::File_AppendLine(Trace_LogPath(), text) && !reported) {
        reported = true;
        platform::File_ReportWriteFailure(Trace_LogPath());
    }
}
