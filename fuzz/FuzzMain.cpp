// The entry points of libFuzzer for all the targets: the name the program was started
// under (bv_fuzz_<name>, the build's link to it) picks the target from the table, whose
// entries each target's file adds as the program starts.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "fuzz/FuzzTarget.h"
#include "platform/Sanitizers.h"

namespace {

constexpr size_t kMaxFuzzTargets = 64;
// Plain data, set to zeros before any registration runs, whatever order the files'
// registrations run in.
bvfuzz::Target g_fuzzTargets[kMaxFuzzTargets];
size_t g_fuzzTargetCount = 0;
const bvfuzz::Target* g_fuzzTarget = nullptr;

constexpr std::string_view kFuzzPrefix = "bv_fuzz_";

const bvfuzz::Target* FindFuzzTarget(std::string_view program)
{
    const size_t slash = program.rfind('/');
    if (slash != std::string_view::npos)
        program.remove_prefix(slash + 1);
    if (!program.starts_with(kFuzzPrefix))
        return nullptr;
    program.remove_prefix(kFuzzPrefix.size());
    for (size_t k = 0; k < g_fuzzTargetCount; ++k)
        if (program == g_fuzzTargets[k].name)
            return &g_fuzzTargets[k];
    return nullptr;
}

}  // namespace

bvfuzz::Registration::Registration(const char* name, void (*initialise)(),
                                   int (*testOneInput)(const uint8_t*, size_t))
{
    if (g_fuzzTargetCount == kMaxFuzzTargets) {
        std::fprintf(stderr, "bv_fuzz holds at most %zu targets\n", kMaxFuzzTargets);
        std::abort();
    }
    g_fuzzTargets[g_fuzzTargetCount++] = {name, initialise, testOneInput};
}

#if BV_ADDRESS_SANITIZER
// The loading window of a debug-mode game writes its text with the font library, whose
// configuration is loaded once and kept for the life of the process; it is never freed
// (the library alone reports the same). Only that library is named here, never our code.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    const char* program = *argc > 0 && (*argv)[0] != nullptr ? (*argv)[0] : "";
    g_fuzzTarget = FindFuzzTarget(program);
    if (g_fuzzTarget == nullptr) {
        // The names on standard output, one a line, as fuzz/targets.txt lists them.
        std::fprintf(stderr, "%s is no fuzz target; start the program as bv_fuzz_<target>, one of:\n", program);
        std::sort(g_fuzzTargets, g_fuzzTargets + g_fuzzTargetCount,
                  [](const bvfuzz::Target& a, const bvfuzz::Target& b) { return std::strcmp(a.name, b.name) < 0; });
        for (size_t k = 0; k < g_fuzzTargetCount; ++k)
            std::printf("%s\n", g_fuzzTargets[k].name);
        std::fflush(stdout);
        std::exit(2);
    }
    if (g_fuzzTarget->initialise != nullptr)
        g_fuzzTarget->initialise();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return g_fuzzTarget->testOneInput(data, size);
}
