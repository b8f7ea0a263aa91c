// The handler of an unhandled exception when the memory has run out: it gives back what
// was set aside at start and writes its lines and its message without throwing again, so
// that the program still cleans up and ends with its status.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <new>
#include <string>

#include "platform/Process.h"
#include "runner/Runner.h"
#include "platform/Sanitizers.h"

namespace {

// The address space the process has mapped now, in bytes.
uint64_t MappedBytes()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmSize:", 0) == 0)
            return uint64_t(std::atoll(line.c_str() + 7)) * 1024;
    return 0;
}

TEST(ExceptionHandlerTest, AProgramWithoutMemoryLeftStillWritesItsLastWords)
{
    // The address sanitizer keeps its own reserve and quarantine: under a limit of this size
    // its allocator neither fails plainly nor lets the program's memory run out as it would.
    if (BV_ADDRESS_SANITIZER)
        GTEST_SKIP() << "the address sanitizer's allocator does not run out as the program's does";
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::StackTrace_SetAside();
        const uint64_t mapped = MappedBytes();
        rlimit limit{mapped + (uint64_t(64) << 20), mapped + (uint64_t(64) << 20)};
        if (mapped == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            ::_exit(3);
        // Everything there is, in ever smaller pieces, so that not even a short text fits.
        for (size_t piece = size_t(1) << 20; piece >= 16; piece /= 2)
            while (std::malloc(piece)) {
            }
        try {
            KXExceptionHandler(std::bad_alloc());
        } catch (...) {
            ::_exit(2);  // the handler threw: the program would have aborted here
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
