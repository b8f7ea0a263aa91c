// A game made only of actions, packed behind the runner and played headless as a
// program: its objects' events hold function actions and blocks, no code at all. What
// it leaves behind is read back: the screenshot and the saved game it writes by
// actions, and the message it shows (written to standard error without a display).
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/builtins/ActionCall.h"
#include "tests/graphics/PngRead.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"
#include "tools/writer/GameWriter.h"
#include "world/Action.h"
#include "world/Event.h"
#include "world/Object.h"
#include "world/Room.h"

namespace {

using bvtest::RActionCall;

CSprite Square(int size, TColor32 colour)
{
    CSprite s;
    s.i_bitmap.emplace_back(size, size, colour);
    s.i_tex.assign(1, -1);
    s.ComputeMask(false, kBoxFull, {}, kMaskRectangle, 0);
    return s;
}

void Add(CEvent& event, const std::vector<RActionCall>& calls) { bvtest::Event_AddActions(event, calls); }
void Block(CEvent& event, int32_t kind) { event.AddAction(std::make_unique<CAction>(kind)); }

struct RGB {
    int r, g, b;
};

RGB Colour(const bvtest::PngPixels& shot, int x, int y)
{
    const uint32_t c = shot.At(x, y);
    return {int(c >> 16 & 0xFF), int(c >> 8 & 0xFF), int(c & 0xFF)};
}

void Expect_Colour(const bvtest::PngPixels& shot, int x, int y, RGB expected)
{
    const RGB c = Colour(shot, x, y);
    EXPECT_NEAR(c.r, expected.r, 2) << "at " << x << ", " << y;
    EXPECT_NEAR(c.g, expected.g, 2) << "at " << x << ", " << y;
    EXPECT_NEAR(c.b, expected.b, 2) << "at " << x << ", " << y;
}

constexpr RGB kRoom{0x10, 0x20, 0x30};

// The keeper scores 10 and loses 20 health every 5 steps until the score reaches 30,
// then holds still; it draws the health bar, the score and one image per life. A mover
// runs right at 2 a step until a wall is 4 pixels ahead. At step 30 the keeper saves
// the screen and the game, shows a message, asks a question (answered Yes without a
// display, so the restart under NOT does not happen) and ends the game.
TEST(ActionOnlyGameTest, APackedGameOfActionsPlaysHeadless)
{
    GameDescription game;
    const int yellow = game.graphics.AddSprite("yellow", Square(16, TColor32{0, 255, 255, 255}));
    const int grey = game.graphics.AddSprite("grey", Square(16, TColor32{128, 128, 128, 255}));
    const std::string yellowText = std::to_string(yellow);

    auto wall = std::make_unique<CObject>();
    wall->o_spriteindex = grey;
    wall->o_solid = true;
    const int wallIndex = game.world.AddObject("wall", std::move(wall));

    auto mover = std::make_unique<CObject>();
    mover->o_spriteindex = yellow;
    Add(*mover->CreateEvent(kEventCreate, 0), {{"action_set_hspeed", {"2"}}});
    Add(*mover->CreateEvent(kEventStep, 0),
        {{"action_if_collision", {"4", "0", "0"}, true, true}, {"action_set_hspeed", {"0"}}});
    const int moverIndex = game.world.AddObject("mover", std::move(mover));

    auto keeper = std::make_unique<CObject>();
    Add(*keeper->CreateEvent(kEventCreate, 0), {{"action_set_score", {"0"}},
                                                {"action_set_life", {"3"}},
                                                {"action_set_health", {"100"}},
                                                {"action_set_caption", {"1", "\"Score: \"", "1", "\"Lives: \"", "0", "\"\""}},
                                                {"action_set_alarm", {"5", "0"}},
                                                {"action_set_alarm", {"30", "1"}}});
    Add(*keeper->CreateEvent(kEventAlarm, 0), {{"action_set_score", {"10"}, true},
                                               {"action_set_health", {"-20"}, true},
                                               {"action_if_score", {"30", "1"}, false, true},
                                               {"action_set_alarm", {"5", "0"}}});
    CEvent& end = *keeper->CreateEvent(kEventAlarm, 1);
    Add(end, {{"action_if_variable", {"score", "30", "0"}, false, true}});
    Block(end, kActionBeginBlock);
    Add(end, {{"action_snapshot", {"\"actions.png\""}},
              {"action_save_game", {"\"actions.sav\""}},
              {"action_message", {"\"Done with#thirty\""}}});
    Add(end, {{"action_if_question", {"\"Again?\""}, false, true}});
    end.GetAction(end.Count() - 1)->act_isnot = true;
    Add(end, {{"action_restart_game", {}}, {"action_end_game", {}}});
    Block(end, kActionEndBlock);
    Add(*keeper->CreateEvent(kEventDraw, 0), {{"action_draw_health", {"10", "10", "210", "30", "1", "0"}},
                                              {"action_color", {"16777215"}},
                                              {"action_draw_score", {"10", "40", "\"Score: \""}},
                                              {"action_draw_life_images", {"10", "70", yellowText}}});
    const int keeperIndex = game.world.AddObject("keeper", std::move(keeper));

    CRoom room;
    room.r_width = 320;
    room.r_height = 240;
    room.r_color = 0x302010;
    room.r_showcolor = true;
    Writer_PlaceInstance(room, 0, 0, keeperIndex, 100001);
    Writer_PlaceInstance(room, 100, 120, moverIndex, 100002);
    Writer_PlaceInstance(room, 140, 120, wallIndex, 100003);
    game.world.lastInstanceId = 100003;
    game.world.AddRoom("only", std::move(room));

    bvtest::TempDir dir, temp;
    const std::string exe = dir.File("actions");
    std::string error;
    ASSERT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exe, game, error)) << error;
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                          "TEMP=" + temp.path(), "TMP=" + temp.path(), "TMPDIR=" + temp.path()};
    auto result = bvtest::RunProgram(exe, {}, env, bvtest::kProgramLimitSeconds, {}, dir.path());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    for (const char* shown : {"not available in this runner", "ERROR", "Error"})
        EXPECT_EQ(result.output.find(shown), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Done with"), std::string::npos) << result.output;
    EXPECT_TRUE(platform::File_Exists(dir.File("actions.sav")));

    bvtest::PngPixels shot;
    ASSERT_TRUE(bvtest::Png_Read(dir.File("actions.png"), shot));
    ASSERT_EQ(shot.width, 320);
    ASSERT_EQ(shot.height, 240);
    // Health 40 of 100: the bar fills 10 .. 90 over a black back, in the colour 4/5 of
    // the way from red to yellow.
    Expect_Colour(shot, 50, 20, {255, int(std::lround(255 * 0.8)), 0});
    Expect_Colour(shot, 150, 20, {0, 0, 0});
    // The score text in white under the bar.
    int lit = 0;
    for (int y = 40; y < 60; ++y)
        for (int x = 10; x < 120; ++x)
            lit += Colour(shot, x, y).r > 200 && Colour(shot, x, y).g > 200 && Colour(shot, x, y).b > 200;
    EXPECT_GT(lit, 20);
    // Three lives side by side, no fourth.
    for (int life = 0; life < 3; ++life)
        Expect_Colour(shot, 10 + 16 * life + 8, 78, {255, 255, 0});
    Expect_Colour(shot, 10 + 16 * 3 + 8, 78, kRoom);
    // The mover left its start and stopped short of the wall: at 122, the first place
    // from which 4 more pixels would touch it.
    Expect_Colour(shot, 110, 128, kRoom);
    Expect_Colour(shot, 122, 128, {255, 255, 0});
    Expect_Colour(shot, 137, 128, {255, 255, 0});
    Expect_Colour(shot, 138, 128, kRoom);
    Expect_Colour(shot, 150, 128, {128, 128, 128});
}

}  // namespace
