// The system's request to end (SIGTERM, SIGINT) while a game loads or is prepared: the
// reading of sections, the decoding of pictures and the compiling of code stop between
// resources, and the runner ends at once with status 0 and its temporary folder gone,
// before the game's first event ran. The request is sent once the trace says the slow
// stage has begun, never after a fixed time.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <functional>
#include <random>

#include "graphics/Sprite.h"
#include "graphics/TBitmap32.h"
#include "tests/e2e/RunnerGames.h"
#include "tests/support/Harness.h"

namespace fs = std::filesystem;

namespace bvtest {
namespace load_quit {
namespace {

// Pictures of noise, which take their time to be unpacked.
void AddNoiseSprites(GameDescription& game, int count, int side)
{
    std::mt19937 random(7);
    for (int k = 0; k < count; ++k) {
        CSprite sprite;
        TBitmap32 frame(side, side, TColor32{0, 0, 0, 255});
        TColor32* pixels = frame.Data();
        for (size_t i = 0; i < size_t(side) * size_t(side); ++i) {
            const uint32_t bits = uint32_t(random());
            pixels[i] = TColor32{uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16), 255};
        }
        sprite.i_bitmap.push_back(std::move(frame));
        sprite.i_tex.assign(1, -1);
        sprite.ComputeMask(false, kBoxFull, {}, kMaskRectangle, 0);
        game.graphics.AddSprite("noise" + std::to_string(k), std::move(sprite));
    }
}

// Scripts of many statements, which take their time to be compiled.
void AddLongScripts(GameDescription& game, int count, int statements)
{
    std::string code;
    for (int k = 0; k < statements; ++k)
        code += "a" + std::to_string(k % 50) + " = (argument0 + " + std::to_string(k) + ") * 3 - sqrt(abs(argument1));\n";
    for (int k = 0; k < count; ++k)
        game.script.scripts.push_back({"long" + std::to_string(k), code});
}

struct RSlowLoad {
    const char* name;
    std::function<void(GameDescription&)> make;
    const char* stage;  // the trace line of the slow stage
    int signal;
};

TEST(LoadQuitTest, AQuitRequestDuringLoadingEndsTheRunnerAtOnce)
{
    const std::vector<RSlowLoad> cases = {
        {"pictures", [](GameDescription& g) { AddNoiseSprites(g, 300, 256); }, "Loading sprites", SIGTERM},
        {"code", [](GameDescription& g) { AddLongScripts(g, 400, 400); }, "Compiling scripts", SIGINT},
    };
    for (const RSlowLoad& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir, temp, work;
        GameDescription game;
        c.make(game);
        const std::string exe = dir.File("game");
        PackCreateGame(exe, std::move(game), "f = file_text_open_write(\"went on\"); file_text_close(f); game_end();");
        auto env = HeadlessEnvironment(temp.path());
        env.push_back("KXLOG_TRACE=1");
        const EndSign loading = FileHolds(dir.File("Trace.log"), c.stage);
        bool sent = false;
        const auto result = RunProgramWatched(
            exe, {}, env, kProgramLimitSeconds,
            [&](pid_t pid, const std::string& output) {
                if (!sent && loading(output)) {
                    sent = true;
                    ::kill(pid, c.signal);
                }
            },
            work.path());
        ASSERT_TRUE(sent) << RunDescription(result);
        EXPECT_EQ(result.exitCode, 0) << RunDescription(result);
        EXPECT_EQ(result.signal, 0) << RunDescription(result);
        EXPECT_FALSE(HasTempFolders(temp.path())) << RunDescription(result);
        // The load did not run to its end: the game's first event never ran, and the
        // preparation never came to the graphics.
        EXPECT_FALSE(fs::exists(work.File("went on"))) << RunDescription(result);
        const std::string trace = ReadTextFile(dir.File("Trace.log"));
        EXPECT_EQ(trace.find("Preparing graphics"), std::string::npos) << trace;
        // No box says the load failed.
        EXPECT_EQ(result.output.find("rror"), std::string::npos) << RunDescription(result);
        std::printf("%s: ended %d ms after the start\n", c.name, result.elapsedMs);
    }
}

}  // namespace
}  // namespace load_quit
}  // namespace bvtest
