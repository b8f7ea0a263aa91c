// Watch lists, as the debugger loads them from a file the player chooses: any text at
// all. Its lines written out again must read back to the same lines, and each compiles
// as an expression or fails without harm.
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "script/Code.h"
#include "windows/DebugForm.h"

static int WatchListTarget_TestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<std::string> lines = Debug_WatchLines(bvfuzz::AsText(data, size));
    if (Debug_WatchLines(Debug_WatchFileText(lines)) != lines) {
        std::fprintf(stderr, "a watch list written from what was read reads back differently\n");
        std::abort();
    }
    for (const std::string& line : lines) {
        CCode code(line, true);
        (void)code.Compile();
    }
    return 0;
}

BV_FUZZ_TARGET(watch_list, nullptr, WatchListTarget_TestOneInput);
