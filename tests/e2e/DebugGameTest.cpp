// A packed game in debug mode played as a real program with no display: the debugger
// is not shown, the game plays to its end, the program exits, and the debug messages of
// game code go to standard error.
#include <gtest/gtest.h>

#include "tests/support/Harness.h"
#include "world/Room.h"

namespace {

// The debug-mode game of one room with the room's code, played with no display.
bvtest::ProcessResult PlayDebugRoom(const std::string& code)
{
    bvtest::TempDir dir, temp, config;
    GameDescription game;
    game.debug = true;
    CRoom room;
    room.r_code = code;
    game.world.AddRoom("only", std::move(room));
    const std::string exe = dir.File("game");
    std::string error;
    EXPECT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exe, game, error)) << error;
    return bvtest::RunProgram(exe, {},
                              {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null", "DISPLAY=",
                               "TEMP=" + temp.path(), "TMPDIR=" + temp.path(), "XDG_CONFIG_HOME=" + config.path()});
}

TEST(DebugGameTest, DebugModeWithoutADisplayPlaysTheGame)
{
    auto result = PlayDebugRoom("show_debug_message('debugging ' + string(debug_mode)); game_end();");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("debugging 1\n"), std::string::npos) << result.output;
}

// A fatal error ends the program at once; in debug mode too it frees the game's device
// and the rest before the exit, never in the exit handlers (which would abort).
TEST(DebugGameTest, AFatalErrorInDebugModeEndsTheProgramCleanly)
{
    auto result = PlayDebugRoom("x = undefined_thing + 1;");
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("Unknown variable undefined_thing"), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("Assertion"), std::string::npos) << result.output;
}

}  // namespace
