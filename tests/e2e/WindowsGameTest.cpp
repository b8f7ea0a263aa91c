// A packed game that talks to the player through the runner's own windows, played as a
// real program with no display: every window gives its default answer at once, the
// texts of the messages go to standard error, and the high-score table keeps the score.
#include <gtest/gtest.h>

#include <fstream>

#include "graphics/PngWriter.h"
#include "graphics/TBitmap32.h"
#include "platform/Web.h"
#include "tests/support/Harness.h"
#include "tools/writer/MovieWriter.h"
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

// Every kind of splash, in the game window and in a window of its own, with the settings
// that would keep them up longest: with no display each closes as it opens, and the game
// plays on to its end.
TEST(WindowsGameTest, SplashesCloseAtOnceHeadless)
{
    bvtest::TempDir dir, temp, config;
    TBitmap32 bitmap(8, 8);
    ASSERT_TRUE(BM32_SavePng(&bitmap, dir.File("splash.png")));
    std::ofstream(dir.File("splash.rtf")) << "{\\rtf1 Hello\\par}";
    RMovieRecipe recipe;
    recipe.colors = {0xFF, 0xFF00};
    ASSERT_TRUE(Movie_Write(dir.File("splash.avi"), recipe));
    GameDescription game;
    CRoom room;
    const std::string folder = dir.path() + "/";
    room.r_code = "splash_set_stop_key(0); splash_set_stop_mouse(0); splash_set_close_button(0);"
                  "for (i = 0; i < 2; i += 1) {"
                  "  splash_set_main(i == 0);"
                  "  splash_show_image(\"" + folder + "splash.png\", 0);"
                  "  splash_show_text(\"" + folder + "splash.rtf\", 0);"
                  "  splash_show_video(\"" + folder + "splash.avi\", 1);"
                  "  splash_show_web(\"https://example.invalid/\", 0);"
                  "}"
                  "show_image(\"" + folder + "missing.png\", 0, 0);"
                  "show_message(\"After the splashes\");"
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
    EXPECT_NE(result.output.find("Image file not found."), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("After the splashes\n"), std::string::npos) << result.output;
    // With the web engine a page closes silently as the others do; without it, it says so.
    EXPECT_EQ(result.output.find("Failed to display the webpage") != std::string::npos, !platform::Web_Built())
        << result.output;
}

}  // namespace
