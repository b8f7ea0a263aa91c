// The bundled demo, played in process with injected input: what a newcomer sees when the
// README's first command starts it.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/GameWindow.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Harness.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/RunState.h"

namespace bvtest {
namespace {

constexpr int32_t kVkRight = 39;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

Rgb PixelOf(const platform::Image& frame, int x, int y)
{
    const uint8_t* p = &frame.bgra[(size_t(y) * frame.width + x) * 4];
    return {p[2], p[1], p[0]};
}

class DemoGameTest : public testing::Test {
protected:
    void SetUp() override
    {
        std::string bytes = ReadTextFile(DemoGamePath());
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(harness.LoadBytes(std::vector<uint8_t>(bytes.begin(), bytes.end()))) << harness.LoadMessages();
        harness.Step(1);
        ASSERT_TRUE(harness.Running()) << harness.LastError();
    }

    int32_t ObjectIndex(const char* name) const { return Object_Find(name); }
    CInstance* Player() const
    {
        auto players = harness.InstancesOf(ObjectIndex("obj_player"));
        return players.empty() ? nullptr : players.front();
    }
    size_t Count(const char* object) const { return harness.InstancesOf(ObjectIndex(object)).size(); }
    // Takes every coin of the room away, as if the player had collected them.
    void TakeAllCoins() const
    {
        for (CInstance* coin : harness.InstancesOf(ObjectIndex("obj_coin")))
            coin->i_marked = true;
    }

    // Errors abort the game, so a game that runs has met none.
    GameHarness harness{HarnessOptions{true, false}};
};

TEST_F(DemoGameTest, TheFirstFrameShowsTheRoom)
{
    ASSERT_FALSE(harness.Frames().empty());
    const platform::Image& frame = harness.Frames().back();
    ASSERT_EQ(frame.width, 640);
    EXPECT_EQ(PixelOf(frame, 100, 200), (Rgb{225, 205, 155}));  // the floor
    EXPECT_EQ(PixelOf(frame, 16, 16), (Rgb{110, 110, 120}));    // a wall block, built by the room's code
    EXPECT_EQ(PixelOf(frame, 400, 240), (Rgb{250, 210, 40}));   // the first coin right of the ball
    EXPECT_EQ(Count("obj_wall"), size_t(2 * 20 + 2 * 13));
    EXPECT_EQ(Game_Lives, 3);
}

TEST_F(DemoGameTest, TheKeyboardWalksTheBallIntoTheCoins)
{
    double startX = Player()->i_x;
    ASSERT_TRUE(harness.InjectKey(kVkRight, true));
    harness.Step(70);
    ASSERT_TRUE(harness.InjectKey(kVkRight, false));
    harness.Step(1);
    ASSERT_TRUE(harness.Running()) << harness.LastError();
    // Three coins lay in its way; the wall stops it.
    EXPECT_GT(Player()->i_x, startX + 200);
    EXPECT_LE(Player()->i_x, 640 - 32 - 32);
    EXPECT_EQ(Game_Score, 30);
    EXPECT_EQ(Count("obj_coin"), size_t(4));
    EXPECT_NE(Window_GetCaption().find("Score: 30"), std::string::npos) << Window_GetCaption();
    // The coins are gone from the picture too.
    EXPECT_NE(PixelOf(harness.Frames().back(), 400, 240), (Rgb{250, 210, 40}));
}

TEST_F(DemoGameTest, TheMouseLeadsTheBall)
{
    CInstance* player = Player();
    double startX = player->i_x, startY = player->i_y;
    ASSERT_TRUE(harness.InjectMouseMove(100, 100));
    ASSERT_TRUE(harness.InjectMouseButton(1, true));
    harness.Step(20);
    ASSERT_TRUE(harness.InjectMouseButton(1, false));
    harness.Step(1);
    EXPECT_LT(Player()->i_x, startX - 40);
    EXPECT_LT(Player()->i_y, startY - 20);
}

TEST_F(DemoGameTest, TakingEveryCoinLeadsThroughBothRoomsToTheEnd)
{
    EXPECT_EQ(Run_CurrentRoomIndex, 0);
    TakeAllCoins();
    harness.Step(2);
    EXPECT_EQ(Run_CurrentRoomIndex, 1);
    EXPECT_EQ(Count("obj_coin"), size_t(6));
    EXPECT_EQ(Count("obj_enemy"), size_t(3));
    TakeAllCoins();
    harness.Step(3);
    EXPECT_FALSE(harness.Running());
    EXPECT_EQ(harness.LastError(), "");
}

TEST_F(DemoGameTest, EnemiesBounceAndStayInTheRoom)
{
    harness.Step(300);
    for (CInstance* enemy : harness.InstancesOf(ObjectIndex("obj_enemy"))) {
        EXPECT_GE(enemy->i_x, 0);
        EXPECT_LE(enemy->i_x, 640 - 32);
        EXPECT_GE(enemy->i_y, 0);
        EXPECT_LE(enemy->i_y, 480 - 32);
    }
}

// A player who does not touch the keys still has a game a minute later: the ball is safe
// on its start place until it moves, so an enemy crossing it takes no life.
TEST_F(DemoGameTest, AnIdlePlayerIsStillPlayingAfterAMinute)
{
    harness.KeepFrames(false);
    harness.Step(60 * 30);
    EXPECT_TRUE(harness.Running()) << harness.LastError();
    EXPECT_GT(Game_Lives, 0);
}

// When the last life goes the game says so, and ends a little later on its own.
TEST_F(DemoGameTest, LosingTheLastLifeSaysGameOverBeforeTheEnd)
{
    Game_Lives = 1;
    CInstance* player = Player();
    ASSERT_NE(player, nullptr);
    player->SetPosition(player->i_x + 40, player->i_y);  // off the start place, where the ball is safe
    CInstance* enemy = harness.InstancesOf(ObjectIndex("obj_enemy")).front();
    enemy->SetPosition(player->i_x, player->i_y);
    harness.Step(2);
    EXPECT_EQ(Game_Lives, 0);
    EXPECT_TRUE(harness.Running());
    // The countdown of the closing text has started.
    EXPECT_GT(harness.Variable(harness.InstancesOf(ObjectIndex("obj_control")).front(), "over").val, 0);
    harness.Step(5 * 30);
    EXPECT_FALSE(harness.Running());
    EXPECT_EQ(harness.LastError(), "");
}

}  // namespace
}  // namespace bvtest
