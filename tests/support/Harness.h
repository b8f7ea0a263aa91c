#pragma once
// What the tests share: temporary folders, the runner's path, loading a game from memory
// with the player's messages captured.
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tools/writer/GameWriter.h"

namespace bvtest {

std::string RunnerPath();
// The runner of the test build, which also plays the game data in a file given to it as
// "--game-data <file>".
std::string TestRunnerPath();
std::string DemoGamePath();
std::string SourceDir();

// The bytes that stand in for the runner's executable when a test needs only the
// appended data, not a program that runs.
std::vector<uint8_t> FakeRunnerBytes();

// Result of running a program to its end.
struct ProcessResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};
// Runs a program with extra environment entries ("NAME=value") and a time limit; with
// `terminateAfterMs`, the program is asked to end (SIGTERM) after that long.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::vector<std::string>& environment, int timeoutSeconds = 60,
                         int terminateAfterMs = -1);

// Loads game bytes in this process, with loading messages captured from standard error.
struct LoadResult {
    bool ok = false;
    std::string messages;
};
LoadResult LoadGame(const std::vector<uint8_t>& bytes);


}  // namespace bvtest
