// A packed game in debug mode played as a real program with no display: the debugger
// is not shown, the game plays to its end, the program exits, and the debug messages of
// game code go to standard error.
#include <gtest/gtest.h>

#include "tests/support/Harness.h"
#include "world/Room.h"

namespace {

TEST(DebugGameTest, DebugModeWithoutADisplayPlaysTheGame)
{
    bvtest::TempDir dir, temp, config;
    GameDescription game;
    game.debug = true;
    CRoom room;
    room.r_code = "show_debug_message('debugging ' + string(debug_mode)); game_end();";
    game.world.AddRoom("only", std::move(room));
    const std::string exe = dir.File("game");
    std::string error;
    ASSERT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exe, game, error)) << error;
    auto result = bvtest::RunProgram(exe, {},
                                     {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                      "DISPLAY=", "TEMP=" + temp.path(), "TMPDIR=" + temp.path(),
                                      "XDG_CONFIG_HOME=" + config.path()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("debugging 1\n"), std::string::npos) << result.output;
}

}  // namespace
