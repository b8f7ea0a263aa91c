#pragma once
// What the tests share: temporary folders, the runner's path, loading a game from memory
// with the player's messages captured.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tools/writer/GameWriter.h"

namespace bvtest {

std::string RunnerPath();
// The runner of the test build, which also plays the game data in a file given to it as
// "--game-data <file>".
std::string TestRunnerPath();
// The packer, bv_pack.
std::string PackerPath();
std::string DemoGamePath();
std::string SourceDir();

// The bytes that stand in for the runner's executable when a test needs only the
// appended data, not a program that runs.
std::vector<uint8_t> FakeRunnerBytes();

// Result of running a program to its end.
struct ProcessResult {
    int exitCode = -1;  // -1 when it did not exit by itself
    int signal = 0;     // the signal that ended it, 0 when none did
    int elapsedMs = 0;
    bool askedToEnd = false;  // the sign came and the program was asked to end
    std::string output;       // standard output and standard error together
};

// The bound on a program's whole run: what only a program that hangs ever reaches, far
// past the time any run takes on a machine busy with the other tests.
inline constexpr int kProgramLimitSeconds = 300;

// The sign that a running program has reached the state in which the test asks it to
// end, looked at with its output so far whenever it writes or every few milliseconds.
using EndSign = std::function<bool(const std::string& output)>;
// The sign that the output holds `text`.
EndSign OutputHolds(const std::string& text);
// The sign that the file at `path` exists and holds `text`.
EndSign FileHolds(const std::string& path, const std::string& text);

// Called with the process id and the whole output so far, as soon as the process has
// started and again whenever it writes more (and every few milliseconds meanwhile, for a
// file it may have written); it acts on what it sees (sends a signal, ends a server).
using ProcessWatcher = std::function<void(pid_t pid, const std::string& output)>;

// Runs a program with extra environment entries ("NAME=value") to its end, with `watch`
// looking on, killed only at the time limit (a failure bound). It runs in `workingFolder`
// when one is given, and with `addressSpaceBytes` its address space is limited to that
// many bytes.
ProcessResult RunProgramWatched(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::string>& environment, int timeoutSeconds,
                                const ProcessWatcher& watch, const std::string& workingFolder = "",
                                uint64_t addressSpaceBytes = 0);

// RunProgramWatched with a watcher that asks the program to end (SIGTERM) once
// `askToEndWhen` holds.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment, int timeoutSeconds = kProgramLimitSeconds,
                         const EndSign& askToEndWhen = {}, const std::string& workingFolder = "",
                         uint64_t addressSpaceBytes = 0);

// Loads game bytes in this process, with loading messages captured from standard error.
struct LoadResult {
    bool ok = false;
    std::string messages;
};
LoadResult LoadGame(const std::vector<uint8_t>& bytes);

// The full path of `program` on the search path, or "" when it is not there (tests that
// need a tool this machine may lack skip without it).
std::string FindOnPath(const std::string& program);

// The real-window tests run again on an X server of their own: the one test `test` of this
// program under xvfb-run, with BV_XVFB_FOLDER naming `folder` (where the test on the server
// leaves what the test outside looks at; a temporary folder of its own when none is given),
// BV_XVFB_KEEP passed on, and the leak suppressions tests/support/`suppressions` for what the
// system libraries keep. The calling test expects it to pass there, and is skipped when
// xvfb-run is not installed.
void Xvfb_ExpectPassed(const std::string& test, const std::string& suppressions, const std::string& folder = {});

}  // namespace bvtest
