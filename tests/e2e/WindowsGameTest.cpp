// A packed game that talks to the player through the runner's own windows, played as a
// real program with no display: every window gives its default answer at once, the
// texts of the messages go to standard error, and the high-score table keeps the score.
#include <gtest/gtest.h>

#include "tests/support/Harness.h"
#include "world/Room.h"

namespace {

TEST(WindowsGameTest, MessagesQuestionsAndHighScoresPlayHeadless)
{
    bvtest::TempDir dir, temp, config;
    GameDescription game;
    CRoom room;
    room.r_code = "show_message(\"Hello from the game#second line\");"
                  "answer = show_question(\"Do you like it?\");"
                  "name = get_string(\"Your name?\", \"nobody in particular\");"
                  "highscore_show(1234);"
                  "show_message(\"Answer \" + string(answer) + \", rank 1 \" + string(highscore_value(1)) + \" \" + name);"
                  "show_menu(\"a|b\", -1);"
                  "game_end();";
    game.world.AddRoom("only", std::move(room));
    const std::string exe = dir.File("game");
    std::string error;
    ASSERT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exe, game, error)) << error;
    auto result = bvtest::RunProgram(exe, {},
                                     {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                      "TEMP=" + temp.path(), "TMPDIR=" + temp.path(),
                                      "XDG_CONFIG_HOME=" + config.path()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    for (const char* text : {"Hello from the game\nsecond line\n", "Do you like it?\n", "Your name?\n",
                             "Answer 1, rank 1 1234 nobody in particular\n"})
        EXPECT_NE(result.output.find(text), std::string::npos) << text << " not in:\n" << result.output;
}

}  // namespace
