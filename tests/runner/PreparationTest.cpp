/*
 * Loads small packed games, runs Runner_PrepareGame on them, and checks what was compiled, which
 * message a failure gives and how the window is left. The path is the same throughout:
 * GameWithObjectCode describes a game, bvtest::LoadGame puts it into the globals, and Prepare
 * works on those, so a load has to come first. CreateAction then shows whether the object's code
 * was reached. The fixture supplies the window and clears the shared state after each test.
 */
#include <gtest/gtest.h>

#include "graphics/Device.h"
#include "graphics/GameWindow.h"
#include "platform/Window.h"
#include "runner/GameData.h"
#include "runner/LoadWindow.h"
#include "runner/Preparation.h"
#include "runner/Startup.h"
#include "script/ScriptReset.h"
#include "tests/support/Harness.h"
#include "tools/writer/WorldResources.h"
#include "world/Object.h"
#include "world/World.h"

namespace {

// Gives each test fresh script state, initialised modules and a window of its own for the game to
// use.
class PreparationTest : public testing::Test {
protected:
    void SetUp() override
    {
        Script_ResetAll();
        Startup_InitModules();
        window = platform::Window::Create("preparation test", true);
        ASSERT_TRUE(window);
        // Only the plain pointer is handed over; the fixture stays the owner, so the window must
        // live until Window_Reset has run.
        Window_SetForm(window.get());
    }
    void TearDown() override
    {
        // Graphics state goes first and the window last, since the modules reset in between may
        // still refer to the window.
        GR_D3D_ResetState();
        Window_Reset();
        GameData_Reset();
        World_Reset();
        Script_ResetAll();
        window.reset();
    }

    // A game with one object whose create event holds the code.
    static GameDescription GameWithObjectCode(const std::string& code)
    {
        // The code is stored as text and compiled only in the preparation, so a faulty text still
        // loads. The room is needed because a game with an empty room order is refused by the
        // loader.
        GameDescription game;
        auto object = std::make_unique<CObject>();
        object->CreateEvent(kEventCreate, 0)->AddAction(Writer_CodeAction(code));
        game.world.AddObject("obj", std::move(object));
        game.world.AddRoom("room");
        return game;
    }

    // The first action of the create event of object 0. Nothing is checked on the way, so a game
    // from GameWithObjectCode must be loaded.
    static const CAction* CreateAction() { return Object_Get(0)->GetEventDirect(kEventCreate, 0)->GetAction(0); }

    // Prepares with the player's messages captured.
    bool Prepare(std::string& messages)
    {
        testing::internal::CaptureStderr();
        bool ok = Runner_PrepareGame();
        messages = testing::internal::GetCapturedStderr();
        return ok;
    }

    std::unique_ptr<platform::Window> window;
};

TEST_F(PreparationTest, APreparedGameHasItsCodeCompiledAndTheDeviceMade)
{
    GameDescription game = GameWithObjectCode("x = 1");
    bvtest::LoadResult loaded = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), game));
    ASSERT_TRUE(loaded.ok) << loaded.messages;
    std::string messages;
    ASSERT_TRUE(Prepare(messages)) << messages;
    // The compiled code hangs on the action itself; before the preparation it is null, which the
    // next test relies on.
    EXPECT_NE(CreateAction()->act_codecode, nullptr);
    EXPECT_NE(GR_D3D_Device, nullptr);
    EXPECT_FALSE(LoadForm.Shown);
    // The window is closed by now but keeps its last text, which shows that the preparation ran
    // through to its end.
    EXPECT_EQ(LoadForm.LabelText, "Ready");
}

TEST_F(PreparationTest, AFailingScriptStopsBeforeObjectsAreCompiled)
{
    GameDescription game = GameWithObjectCode("x = 1");
    // The object's own code is correct. If its action is still without compiled code afterwards,
    // the script's failure must have stopped the work before the objects' turn.
    game.script.scripts.push_back({"broken", "x = = 2"});
    bvtest::LoadResult loaded = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), game));
    ASSERT_TRUE(loaded.ok) << loaded.messages;
    std::string messages;
    EXPECT_FALSE(Prepare(messages));
    EXPECT_NE(messages.find(kPrepareScriptsFailed), std::string::npos) << messages;
    EXPECT_EQ(CreateAction()->act_codecode, nullptr);
    // No device either: it is made only once the code has compiled.
    EXPECT_EQ(GR_D3D_Device, nullptr);
}

TEST_F(PreparationTest, AFailingObjectGivesItsOwnMessage)
{
    GameDescription game = GameWithObjectCode("x = = 1");
    bvtest::LoadResult loaded = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), game));
    ASSERT_TRUE(loaded.ok) << loaded.messages;
    std::string messages;
    EXPECT_FALSE(Prepare(messages));
    EXPECT_NE(messages.find(kPrepareObjectsFailed), std::string::npos) << messages;
}

// The window takes the region of 8 by 8 at the game's scale before the first room, even
// when it was larger before (a window left from an earlier game): the first room then
// sets the region of its own from there.
TEST_F(PreparationTest, TheWindowTakesTheSmallRegionAtTheGamesScaleBeforeTheFirstRoom)
{
    struct RCase {
        int32_t scale;
        int before;  // the client's width and height before preparation
        int after;
    };
    // The client's size is 8 times the scale in percent: 8 * 200 / 100 = 16 and 8 * 300 / 100 =
    // 24. Every case starts from a larger window, so the window has to shrink.
    for (const RCase c : {RCase{100, 640, 8}, RCase{200, 640, 16}, RCase{300, 100, 24}}) {
        Window_SetSize(c.before, c.before);
        // Makes sure the starting size really took hold; otherwise the size after the preparation
        // would prove nothing.
        ASSERT_EQ(Window_GetWidth(), c.before);
        GameDescription game = GameWithObjectCode("x = 1");
        game.settings.Scale = c.scale;
        bvtest::LoadResult loaded = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), game));
        ASSERT_TRUE(loaded.ok) << loaded.messages;
        std::string messages;
        ASSERT_TRUE(Prepare(messages)) << messages;
        EXPECT_EQ(Window_GetRegionWidth(), 8);
        EXPECT_EQ(Window_GetRegionHeight(), 8);
        EXPECT_DOUBLE_EQ(Window_GetRegionScale(), c.scale / 100.0);
        EXPECT_EQ(Window_GetWidth(), c.after) << c.scale;
        EXPECT_EQ(Window_GetHeight(), c.after) << c.scale;
        // Clears the game between rounds as TearDown does between tests, but keeps the window, so
        // each round starts with one left from an earlier game.
        GR_D3D_ResetState();
        GameData_Reset();
        World_Reset();
    }
}

}  // namespace
