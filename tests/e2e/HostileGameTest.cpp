// Games that try to take the machine down with them, run as real programs: code that
// never ends, values that would fill the memory, a run that fails half way, the ending
// of a run with tracing on. Each must end on its own terms, never by a signal.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>

#include "tests/loop/LoopGames.h"
#include "tests/support/Harness.h"
#include "platform/Sanitizers.h"
#include "tests/e2e/RunnerGames.h"

namespace fs = std::filesystem;

namespace bvtest {
namespace {

// One room with one instance of an object whose events run the given code.
std::string PackGame(const TempDir& dir, const std::vector<REventCode>& events)
{
    GameDescription game;
    const int object = AddObject(game, "actor", events);
    CRoom room = MakeRoom(30);
    Writer_PlaceInstance(room, 0, 0, object, 100001);
    game.world.AddRoom("only", std::move(room));
    std::string exe = dir.File("game");
    std::string error;
    EXPECT_TRUE(GameWriter_PackFile(RunnerPath(), exe, game, error)) << error;
    return exe;
}

std::string Describe(const ProcessResult& r)
{
    return "exit " + std::to_string(r.exitCode) + ", signal " + std::to_string(r.signal) + ", after " +
           std::to_string(r.elapsedMs) + " ms:\n" + r.output;
}

TEST(HostileGameTest, EndlessCodeEndsWhenTheSystemAsksTheProgramToEnd)
{
    // The request comes once the game says that its endless code is about to start. Code
    // that cannot be stopped runs into the time limit instead, and is killed.
    const char* codes[] = {"while (true) {}", "do {} until (false)", "for (i = 0; true; i += 0) {}",
                           "while (true) { repeat (10) {} }"};
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        TempDir dir, temp;
        std::string exe = PackGame(dir, {{kEventStep, kStepNormal, std::string("show_debug_message('looping'); ") + code}});
        auto result = RunProgram(exe, {}, HeadlessEnvironment(temp.path()), kProgramLimitSeconds, OutputHolds("looping\n"));
        EXPECT_TRUE(result.askedToEnd) << Describe(result);
        EXPECT_EQ(result.exitCode, 0) << Describe(result);
        EXPECT_EQ(result.signal, 0) << Describe(result);
        EXPECT_FALSE(HasTempFolders(temp.path()));
    }
}

// A value that would take more memory than one value may is a run-time error of the
// game, not the end of the process. Under an address space of 1.5 GB, of which the
// program and its libraries take about 1 GB, the allocation fails first, which is the
// same error and comes long before the machine's memory is filled.
TEST(HostileGameTest, AValueThatWouldFillTheMemoryIsARunTimeError)
{
#if BV_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit allows";
#else
    const char* codes[] = {
        "for (i = 0; i < 32000; i += 1) a[i, 31999] = 1;",
        "s = 'ab'; repeat (40) s = s + s;",
    };
    for (const char* code : codes) {
        SCOPED_TRACE(code);
        TempDir dir, temp;
        std::string exe = PackGame(dir, {{kEventCreate, 0, code}, {kEventStep, kStepNormal, "game_end()"}});
        auto env = HeadlessEnvironment(temp.path());
        // Few drawing threads and one allocation arena, so the address space goes to the game.
        env.push_back("LP_NUM_THREADS=1");
        env.push_back("MALLOC_ARENA_MAX=1");
        auto result = RunProgram(exe, {}, env, kProgramLimitSeconds, {}, "", uint64_t(3) << 29);
        EXPECT_EQ(result.exitCode, 0) << Describe(result);
        EXPECT_EQ(result.signal, 0) << Describe(result);
        EXPECT_NE(result.output.find("Out of memory: a text or array is too large."), std::string::npos)
            << Describe(result);
        EXPECT_FALSE(HasTempFolders(temp.path()));
    }
#endif
}

// The run ends by an exception while the game is played, after graphics started: the
// clean-up runs all the same and the process says so and exits with 1.
TEST(HostileGameTest, AnExceptionDuringPlayEndsTheProcessWithStatusOne)
{
    TempDir dir, temp;
    std::string exe = PackGame(dir, {{kEventDraw, 0, "draw_text(0, 0, 'x')"}});
    auto env = HeadlessEnvironment(temp.path());
    env.push_back("BV_TEST_RAISE_AT_GAME_START=1");
    auto result = RunProgram(exe, {}, env);
    EXPECT_EQ(result.exitCode, 1) << Describe(result);
    EXPECT_EQ(result.signal, 0) << Describe(result);
    EXPECT_NE(result.output.find("Unexpected error occured when running the game."), std::string::npos)
        << Describe(result);
    EXPECT_FALSE(HasTempFolders(temp.path()));
}

// With tracing on, everything that holds a texture (a font of the game, the default
// font text is drawn in) is freed while the log still takes lines: the run ends clean,
// under the sanitizers too, and writes nothing in the working folder.
TEST(HostileGameTest, ARunWithTracingEndsCleanAndWritesOnlyTheLog)
{
    TempDir dir, temp, work;
    GameDescription game;
    CFont font;  // an atlas of its own, so no installed face is needed
    font.s_name = "Face";
    font.s_bw = font.s_bh = 8;
    font.s_bytes.assign(64, 255);
    game.graphics.AddFont("face", font);
    const int object = AddObject(game, "actor", {{kEventCreate, 0, "n = 0"},
                                                 {kEventDraw, 0, "draw_text(0, 0, 'x')"},
                                                 {kEventStep, kStepNormal, "n += 1; if (n == 3) game_end()"}});
    CRoom room = MakeRoom(30);
    Writer_PlaceInstance(room, 0, 0, object, 100001);
    game.world.AddRoom("only", std::move(room));
    std::string exe = dir.File("game");
    std::string error;
    ASSERT_TRUE(GameWriter_PackFile(RunnerPath(), exe, game, error)) << error;
    auto result = RunProgram(exe, {"--KXTrace"}, HeadlessEnvironment(temp.path()), kProgramLimitSeconds, {}, work.path());
    EXPECT_EQ(result.exitCode, 0) << Describe(result);
    EXPECT_EQ(result.signal, 0) << Describe(result);
    EXPECT_TRUE(fs::is_empty(work.path())) << fs::directory_iterator(work.path())->path();
    // The font's texture was made, and freed while the log was there.
    const std::string trace = ReadTextFile(dir.File("Trace.log"));
    EXPECT_NE(trace.find("GR_Texture_Free"), std::string::npos) << trace << Describe(result);
    EXPECT_FALSE(HasTempFolders(temp.path()));
}

}  // namespace
}  // namespace bvtest
