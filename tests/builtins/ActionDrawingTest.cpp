// The drawing actions in a draw event, on the frames a headless game presents: shapes
// in the drawing colour relative to the instance, gradients, the health bar, and the
// errors for images that do not exist.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "builtins/Registration.h"
#include "script/Function.h"
#include "tests/builtins/ActionCall.h"
#include "tests/support/GameHarness.h"
#include "tools/writer/WorldResources.h"
#include "world/Event.h"
#include "world/Object.h"
#include "world/Room.h"

namespace {

using bvtest::GameHarness;

struct RPixel {
    int b, g, r;
};

RPixel Pixel_At(const platform::Image& image, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
    return {image.bgra[at], image.bgra[at + 1], image.bgra[at + 2]};
}

void Expect_Pixel(const platform::Image& image, int x, int y, RPixel expected)
{
    const RPixel p = Pixel_At(image, x, y);
    EXPECT_NEAR(p.r, expected.r, 2) << "at " << x << ", " << y;
    EXPECT_NEAR(p.g, expected.g, 2) << "at " << x << ", " << y;
    EXPECT_NEAR(p.b, expected.b, 2) << "at " << x << ", " << y;
}

class ActionDrawingTest : public ::testing::Test {
protected:
    void SetUp() override { Builtins_RegisterAll(); }
    void TearDown() override
    {
        GameHarness::Reset();
        Function_ResetTable();
    }

    // One instance at (100, 100) whose draw event runs the actions, in a black room;
    // the frame presented after one step.
    const platform::Image* Draw(GameHarness& harness, const std::vector<bvtest::RActionCall>& actions)
    {
        GameDescription& game = harness.Game();
        auto object = std::make_unique<CObject>();
        bvtest::Event_AddActions(*object->CreateEvent(kEventDraw, 0), actions);
        const int index = game.world.AddObject("painter", std::move(object));
        CRoom room;
        room.r_color = 0;
        room.r_showcolor = true;
        Writer_PlaceInstance(room, 100, 100, index, 100001);
        game.world.lastInstanceId = 100001;
        game.world.AddRoom("canvas", std::move(room));
        if (!harness.Load()) {
            ADD_FAILURE() << harness.LoadMessages();
            return nullptr;
        }
        harness.Step(1);
        if (harness.Frames().empty()) {
            ADD_FAILURE() << "no frame";
            return nullptr;
        }
        return &harness.Frames().back();
    }
};

constexpr RPixel kBlack{0, 0, 0};
constexpr RPixel kRed{0, 0, 255};
constexpr RPixel kWhite{255, 255, 255};

TEST_F(ActionDrawingTest, ShapesInTheDrawingColourAtOrRelativeToTheInstance)
{
    GameHarness harness({.graphics = true});
    const platform::Image* frame = Draw(harness, {{"action_color", {"255"}},
                                                  {"action_draw_rectangle", {"10", "10", "30", "30", "0"}, true},
                                                  {"action_draw_rectangle", {"300", "300", "320", "320", "0"}},
                                                  {"action_color", {"16777215"}},
                                                  {"action_draw_ellipse", {"400", "10", "440", "50", "0"}}});
    ASSERT_TRUE(frame);
    Expect_Pixel(*frame, 120, 120, kRed);
    Expect_Pixel(*frame, 20, 20, kBlack);
    Expect_Pixel(*frame, 310, 310, kRed);
    Expect_Pixel(*frame, 420, 30, kWhite);
    Expect_Pixel(*frame, 401, 11, kBlack);
    EXPECT_TRUE(harness.Errors().empty());
}

TEST_F(ActionDrawingTest, GradientsRunFromOneColourToTheOther)
{
    GameHarness harness({.graphics = true});
    const platform::Image* frame =
        Draw(harness, {{"action_draw_gradient_hor", {"0", "0", "200", "20", "255", "16711680"}},
                       {"action_draw_gradient_vert", {"0", "100", "20", "300", "255", "16711680"}, true}});
    ASSERT_TRUE(frame);
    Expect_Pixel(*frame, 1, 10, kRed);
    const RPixel right = Pixel_At(*frame, 198, 10);
    EXPECT_GT(right.b, 240);
    EXPECT_LT(right.r, 15);
    // Relative: from (100, 200) to (120, 400), red at the top, blue at the bottom.
    Expect_Pixel(*frame, 110, 201, kRed);
    const RPixel bottom = Pixel_At(*frame, 110, 398);
    EXPECT_GT(bottom.b, 240);
    EXPECT_LT(bottom.r, 15);
}

// At half health the bar fills the left half. Back code 0 draws no back, 11 a red one;
// bar code 1 is grey at half health, 13 green at any health.
TEST_F(ActionDrawingTest, HealthBarColoursByCode)
{
    GameHarness harness({.graphics = true});
    const platform::Image* frame = Draw(harness, {{"action_set_health", {"50"}},
                                                  {"action_draw_health", {"10", "10", "110", "30", "0", "1"}, true},
                                                  {"action_draw_health", {"300", "10", "400", "30", "11", "13"}}});
    ASSERT_TRUE(frame);
    Expect_Pixel(*frame, 130, 120, {128, 128, 128});
    Expect_Pixel(*frame, 190, 120, kBlack);
    Expect_Pixel(*frame, 320, 20, {0, 255, 0});
    Expect_Pixel(*frame, 380, 20, kRed);
}

TEST_F(ActionDrawingTest, ImagesThatDoNotExistAreReported)
{
    GameHarness harness({.graphics = true});
    const platform::Image* frame =
        Draw(harness, {{"action_draw_sprite", {"7", "0", "0", "0"}}, {"action_draw_background", {"3", "0", "0", "1"}},
                       {"action_draw_life_images", {"0", "0", "5"}}});
    ASSERT_TRUE(frame);
    std::string all;
    for (const std::string& line : harness.Errors())
        all += line + "\n";
    EXPECT_NE(all.find("Trying to draw a non-existing sprite."), std::string::npos) << all;
    EXPECT_NE(all.find("Trying to draw a non-existing background."), std::string::npos) << all;
    // A missing sprite for the lives is no error.
    EXPECT_EQ(all.find("action number 3"), std::string::npos) << all;
}

}  // namespace
