// What a game start does before the first room: the library initialisation code, the
// reset of globals, score and lives, and a fatal error that ends the game at once.
#include <gtest/gtest.h>

#include "runner/Game.h"
#include "script/Variable.h"
#include "script/VariableName.h"
#include "tests/loop/LoopGames.h"
#include "world/RunState.h"

namespace bvtest {
namespace {

using Lines = std::vector<std::string>;

void Describe(GameHarness& h, std::vector<std::string> libraryInit)
{
    GameDescription& g = h.Game();
    g.world.libraryInit = std::move(libraryInit);
    const int thing = AddObject(g, "thing", {{kEventCreate, 0, "harness_trace(\"create\", global.lib)"}});
    CRoom room = MakeRoom();
    Writer_PlaceInstance(room, 0, 0, thing, 100001);
    g.world.AddRoom("room", std::move(room));
}

TEST(GameStartTest, LibraryCodeRunsBeforeTheFirstRoomAndGlobalsStartAgainOnRestart)
{
    GameHarness h;
    Describe(h, {"global.lib = 7", "", "global.lib += 1; harness_trace(\"library\")"});
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Start();
    EXPECT_EQ(h.Trace(), (Lines{"library", "create 8"}));
    h.Step(1);
    GlobalVariable_Set(UserVariable_FindOrAdd("extra"), 0, Value_Real(5));
    EXPECT_EQ(h.Global("extra").val, 5);
    Game_Restart();
    h.Step(1);
    // The globals were made afresh before the library code ran again.
    EXPECT_EQ(h.Global("extra").val, 0);
    EXPECT_EQ(h.Trace(), (Lines{"library", "create 8", "library", "create 8"}));
}

TEST(GameStartTest, LibraryCodeThatDoesNotCompileEndsTheGameBeforeAnyRoom)
{
    GameHarness h;
    Describe(h, {"global.lib = ", "harness_trace(\"after\")"});
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    testing::internal::CaptureStderr();
    h.Start();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(h.LastError().rfind("COMPILATION ERROR in library initialization code\r", 0), 0u) << h.LastError();
    // The next text still ran; no room was entered and the loop ended the game.
    EXPECT_EQ(h.Trace(), (Lines{"after"}));
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(Run_CurrentRoom, nullptr);
}

}  // namespace
}  // namespace bvtest
