// The planned-step, waiting, saved-game, resource, window and screen actions, each with
// and without the relative flag (only the planned steps read it).
#include <memory>
#include <string>
#include <vector>

#include "core/Settings.h"
#include "graphics/Background.h"
#include "graphics/GameWindow.h"
#include "graphics/Sprite.h"
#include "platform/Image.h"
#include "platform/Window.h"
#include "script/Function.h"
#include "tests/builtins/ActionFixtureTest.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "tests/graphics/ImageTestSupport.h"
#include "tests/loop/LoopGames.h"
#include "tests/support/GameHarness.h"
#include "tests/support/TempDir.h"
#include "tools/writer/GraphicsResources.h"
#include "world/Action.h"
#include "world/EventDispatch.h"
#include "world/Instance.h"
#include "world/RunCommands.h"
#include "world/RunState.h"
#include "world/Timer.h"

namespace actiontest {
namespace {

using bvtest::C;
using bvtest::R;
using bvtest::S;

// ---- planned steps ----

// A mover with a 10 x 10 box at (100, 50), facing its goal (a potential step turns
// only so far from where the instance faces); an obstacle that is not solid, when asked
// for, right in front of it to the left.
struct RStepCase {
    const char* name;
    std::vector<RValue> args;
    bool relative;
    bool obstacle;
    // Where the mover must stand after a single step from (100, 50).
    double x, y;
    // In degrees, with 180 to the left and 270 down. The relative potential step has its goal
    // below the mover, so that row faces it 270 to keep the turning limit out of the result.
    double facing = 180;
};

class ActionStepTest : public ActionTest {};

// The flag a3 counts as set from 0.5 upwards, so 0.4 ignores the obstacle and 0.5 respects it.
// That differs from the half-to-even rounding of numbers such as the score, where 0.5 would become
// 0.
TEST_F(ActionStepTest, LinearStepsTowardsTheGoalAbsoluteOrRelative)
{
    const RStepCase cases[] = {
        // Absolute goal (0, 50): left. Relative: the goal is (100, 100), down.
        {"action_linear_step", {R(0), R(50), R(4), R(0)}, false, false, 96, 50},
        {"action_linear_step", {R(0), R(50), R(4), R(0)}, true, false, 100, 54},
        // Only solid instances stop it unless a3 asks for all.
        {"action_linear_step", {R(0), R(50), R(4), R(0)}, false, true, 96, 50},
        {"action_linear_step", {R(0), R(50), R(4), R(0.4)}, false, true, 96, 50},
        {"action_linear_step", {R(0), R(50), R(4), R(0.5)}, false, true, 100, 50},
        {"action_linear_step", {R(0), R(50), R(4), R(1)}, true, true, 100, 54},
        // A goal within the step is reached.
        {"action_linear_step", {R(102), R(50), R(4), R(1)}, false, false, 102, 50},
        {"action_linear_step", {R(2), R(0), R(4), R(1)}, true, false, 102, 50},
        {"action_potential_step", {R(0), R(50), R(4), R(0)}, false, false, 96, 50},
        {"action_potential_step", {R(0), R(50), R(4), R(0)}, true, false, 100, 54, 270},
        {"action_potential_step", {R(0), R(50), R(4), R(0)}, false, true, 96, 50},
    };
    const int sprite = AddSprite(10, 10);
    const int mover = AddObject(-1, sprite);
    const int block = AddObject(-1, sprite);
    Prepare();
    for (const RStepCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.relative ? " relative" : "") + (c.obstacle ? " obstacle" : ""));
        // Each row needs an empty room, or the mover and block of the row before would stand in
        // the way.
        m_room.Clear();
        CInstance* self = Add(mover, 100, 50);
        self->ChangeDirection(c.facing);
        // The boxes are 10 wide and 12 apart, which leaves a gap of 2. A step of 4 to the left
        // would therefore overlap the block, so the mover ends at 96 if the block is ignored and
        // stays at 100 if it counts. The relative rows move straight down and keep clear of it.
        if (c.obstacle)
            Add(block, 88, 50);
        Act(c.name, c.args, self, c.relative);
        EXPECT_DOUBLE_EQ(self->i_x, c.x);
        EXPECT_DOUBLE_EQ(self->i_y, c.y);
    }
}

TEST_F(ActionStepTest, PotentialStepGoesAroundWhatItMustAvoid)
{
    const int sprite = AddSprite(10, 10);
    const int mover = AddObject(-1, sprite);
    const int block = AddObject(-1, sprite);
    Prepare();
    // The absolute goal stays at (0, 50), while the relative one moves along with the instance and
    // is never reached. Both must lead past the block.
    for (bool relative : {false, true}) {
        SCOPED_TRACE(relative);
        m_room.Clear();
        CInstance* self = Add(mover, 100, 50);
        self->ChangeDirection(180);
        Add(block, 88, 50);
        // Relative: the goal is 100 to the left of wherever the instance is.
        for (int step = 0; step < 60; ++step) {
            // The last argument is 1 because the block is not solid and would otherwise not be
            // avoided.
            Act("action_potential_step", {R(relative ? -100 : 0), R(relative ? 0 : 50), R(4), R(1)}, self, relative);
            ASSERT_FALSE(Place_Meeting(self, kOwnerAll, self->i_x, self->i_y)) << "step " << step;
        }
        // The block begins at x 88 and the mover is 10 wide, so at 78 it would just touch the far
        // side; anything smaller means that it is past the block. Sixty steps of 4 leave ample
        // length for the detour.
        EXPECT_LT(self->i_x, 78) << "it went round and on";
    }
}

// ---- waiting ----

struct RSleepClock {
    // A clock in microseconds that moves only when Sleep() or Pump() is called, so waits are
    // measured exactly and take no real time. Everything is static because the timer is handed
    // plain functions, without an object.
    static inline int64_t now = 0;
    static inline int64_t slept = 0;
    static int64_t Now() { return now; }
    static void Sleep(int64_t us)
    {
        now += us;
        slept += us;
    }
    // Time must pass here too, or a wait that only pumped messages would never end.
    static void Pump() { now += 10; }
};

class ActionSleepTest : public ActionTest {
protected:
    // The counters are cleared before the clock is installed, and Timer_Init() comes last so that
    // it runs on the fake clock and not on the real one.
    void SetUp() override
    {
        ActionTest::SetUp();
        RSleepClock::now = RSleepClock::slept = 0;
        Timer_SetClock({RSleepClock::Now, RSleepClock::Sleep, RSleepClock::Pump});
        Timer_Init();
    }
    void TearDown() override
    {
        // The installed clock is global and would otherwise stay in place for tests that run later
        // in the same process.
        Timer_ResetClock();
        ActionTest::TearDown();
    }
};

// The time is given in milliseconds and checked in microseconds. Fractions count, so 0.5 waits
// 500. A negative time waits for nothing but still redraws when asked. The redraw flag is set from
// 0.5 upwards: 0.4 draws nothing, while 0.5 notes "drawn" once.
TEST_F(ActionSleepTest, WaitsOnTheLoopsClockAndRedrawsFirstWhenAsked)
{
    const int object = AddObject();
    AddCode(object, kEventDraw, 0, "note('drawn')");
    Prepare();
    CInstance* self = Add(object);
    const struct {
        double ms;
        double redraw;
        bool relative;
        int64_t waited;
        const char* notes;
    } cases[] = {
        {20, 0, false, 20000, ""},     {20, 0, true, 20000, ""},         {0.5, 0.4, false, 500, ""},
        {20, 1, false, 20000, "drawn "}, {3, 0.5, true, 3000, "drawn "}, {-5, 1, false, 0, "drawn "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ms) + " ms, redraw " + std::to_string(c.redraw));
        Notes.clear();
        const int64_t before = RSleepClock::now;
        Act("action_sleep", {R(c.ms), R(c.redraw)}, self, c.relative);
        EXPECT_GE(RSleepClock::now - before, c.waited);
        // The wait may run over, but by less than 20 microseconds, which leaves room for one pump
        // of 10.
        EXPECT_LT(RSleepClock::now - before, c.waited + 20);
        EXPECT_EQ(Notes, c.notes);
    }
}

// ---- saving and loading ----

std::vector<std::string> g_saved;
// Stands in for the real saver: it notes the name, writes no file and reports success. The list is
// a global because a plain function has no place of its own to keep it.
bool RecordSave(const std::string& name)
{
    g_saved.push_back(name);
    return true;
}

// Saving calls the saver inside the action and leaves no request behind. Loading only stores the
// file name and a pending code, to be carried out later.
TEST_F(ActionTest, SaveGoesThroughTheSaverAtOnceLoadWaitsForTheLoop)
{
    CInstance* self = Add(AddObject());
    g_saved.clear();
    Game_SetSaver(RecordSave);
    for (bool relative : {false, true}) {
        // The load at the end of the first round leaves its code set, which would make the check
        // after the second save fail.
        Run_PendingCode = kPendingNone;
        Act("action_save_game", {S(relative ? "b.sav" : "a.sav")}, self, relative);
        EXPECT_EQ(Run_PendingCode, kPendingNone);
        Act("action_load_game", {S(relative ? "d.sav" : "c.sav")}, self, relative);
        EXPECT_EQ(Run_PendingCode, kPendingLoadGame);
        EXPECT_EQ(Run_LoadFileName, relative ? "d.sav" : "c.sav");
    }
    EXPECT_EQ(g_saved, (std::vector<std::string>{"a.sav", "b.sav"}));
    // The saver and the pending code are globals that outlive the test, so both are put back.
    Game_SetSaver(nullptr);
    Run_PendingCode = kPendingNone;
}

// ---- replacing resources ----

// A 4 x 2 picture: red, green, blue, white on top, yellow below left, black bottom-left.
TBitmap32 Picture()
{
    // Opaque yellow fills both rows first. The five pixels set below overwrite the whole top row
    // and the bottom-left corner, so yellow remains only at (1, 1), (2, 1) and (3, 1).
    TBitmap32 picture(4, 2, C(255, 255, 0, 255));
    picture.SetPixel(0, 0, C(255, 0, 0, 255));
    picture.SetPixel(1, 0, C(0, 255, 0, 255));
    picture.SetPixel(2, 0, C(0, 0, 255, 255));
    picture.SetPixel(3, 0, C(255, 255, 255, 255));
    picture.SetPixel(0, 1, C(0, 0, 0, 255));
    return picture;
}

class ActionReplaceTest : public ActionTest {
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        // The name has a capital P on purpose: several tests ask for it in another case and must
        // still find it on a file system that tells cases apart.
        bvtest::WritePng(m_dir.File("Picture.png"), Picture());
        m_self = Add(AddObject());
    }
    bvtest::TempDir m_dir;
    CInstance* m_self = nullptr;
};

TEST_F(ActionReplaceTest, ASpriteFromAPictureKeepsItsOriginAndLosesItsBackground)
{
    for (bool relative : {false, true}) {
        SCOPED_TRACE(relative);
        // The first round has already replaced the sprite, so the second starts again from a fresh
        // 8 x 8 one with its origin at (3, 1).
        Sprite_ClearAll();
        const int sprite = AddSprite(8, 8, 3, 1);
        // The file name as game code may write it: another case, "\" separators.
        std::string name = m_dir.File("picture.PNG");
        for (char& ch : name)
            if (ch == '/')
                ch = '\\';
        // The last argument is the number of frames. Two frames cut the 4 x 2 picture into 2 x 2
        // halves, with columns 0 and 1 in frame 0 and columns 2 and 3 in frame 1.
        Act("action_replace_sprite", {R(sprite), S(name), R(2)}, m_self, relative);
        EXPECT_EQ(bvtest::LastError(), "");
        const CSprite* s = Sprite_Get(sprite);
        ASSERT_EQ(s->Count(), 2);
        EXPECT_EQ(s->GetWidth(), 2);
        EXPECT_EQ(s->GetHeight(), 2);
        EXPECT_EQ(s->i_xorig, 3);
        EXPECT_EQ(s->i_yorig, 1);
        // The picture's bottom-left colour (black) is its background and becomes clear.
        EXPECT_EQ(s->i_bitmap[0].GetPixel(0, 1).a, 0);
        EXPECT_EQ(s->i_bitmap[0].GetPixel(1, 0).g, 255);
        // Blue sits at (2, 0) in the picture, which is (0, 0) in the second frame. Its alpha of
        // 255 shows that only the background colour is cleared.
        EXPECT_EQ(s->i_bitmap[1].GetPixel(0, 0).b, 255);
        EXPECT_EQ(s->i_bitmap[1].GetPixel(0, 0).a, 255);
    }
}

// Unlike a picture, a sprite file overrides both the frame count passed in and the sprite's old
// origin: 1 becomes 3 frames, and (3, 1) becomes (2, 2). The upper-case extension must be
// recognised as well.
TEST_F(ActionReplaceTest, ASpriteFileBringsItsOwnFramesAndOrigin)
{
    auto source = std::make_unique<CSprite>();
    source->i_bitmap.emplace_back(5, 3, C(1, 2, 3, 255));
    source->i_bitmap.emplace_back(5, 3, C(4, 5, 6, 255));
    source->i_bitmap.emplace_back(5, 3, C(7, 8, 9, 255));
    source->i_xorig = 2;
    source->i_yorig = 2;
    bvtest::WriteBytes(m_dir.File("SHIP.BVSPR"), Writer_SpriteFile(*source, {}));
    const int sprite = AddSprite(8, 8, 3, 1);
    Act("action_replace_sprite", {R(sprite), S(m_dir.File("SHIP.BVSPR")), R(1)}, m_self, true);
    EXPECT_EQ(bvtest::LastError(), "");
    const CSprite* s = Sprite_Get(sprite);
    EXPECT_EQ(s->Count(), 3);
    EXPECT_EQ(s->GetWidth(), 5);
    EXPECT_EQ(s->i_xorig, 2);
    EXPECT_EQ(s->i_yorig, 2);
}

TEST_F(ActionReplaceTest, ABackgroundFromAPictureKeepsEveryPixel)
{
    for (bool relative : {false, true}) {
        Background_ClearAll();
        // A new background is empty, with a width of 0, so the 4 x 2 size checked below can only
        // come from the file.
        const int background = Background_Append(std::make_unique<CBackground>(), "sky");
        Act("action_replace_background", {R(background), S(m_dir.File("picture.png"))}, m_self, relative);
        EXPECT_EQ(bvtest::LastError(), "");
        const CBackground* b = Background_Get(background);
        EXPECT_EQ(b->Width(), 4);
        EXPECT_EQ(b->Height(), 2);
    }
    // The second half takes the same picture through the background file format: load it, write it
    // out, then replace from the written file. The mixed-case extension must still be recognised.
    auto source = std::make_unique<CBackground>();
    ASSERT_TRUE(source->LoadFromFile(m_dir.File("Picture.png"), false, false));
    std::vector<uint8_t> file = Writer_BackgroundFile(*source);
    bvtest::WriteBytes(m_dir.File("sky.BvBck"), file);
    // Clearing first makes sure that the width of 4 comes from the written file and not from the
    // replacement in the loop above.
    Background_ClearAll();
    const int background = Background_Append(std::make_unique<CBackground>(), "sky");
    Act("action_replace_background", {R(background), S(m_dir.File("sky.BvBck"))}, m_self);
    EXPECT_EQ(bvtest::LastError(), "");
    EXPECT_EQ(Background_Get(background)->Width(), 4);
}

// Each row has a single cause: a missing resource is paired with a file that exists, and a missing
// file with a valid resource. An empty name is reported like any other missing file.
TEST_F(ActionReplaceTest, MissingResourcesAndFilesAreReported)
{
    const int sprite = AddSprite(8, 8);
    const int background = Background_Append(std::make_unique<CBackground>(), "sky");
    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    } cases[] = {
        {"action_replace_sprite", {R(99), S(m_dir.File("Picture.png")), R(1)}, "Trying to replace non-existing resource."},
        {"action_replace_sprite", {R(sprite), S(m_dir.File("none.png")), R(1)}, "File does not exist."},
        {"action_replace_sprite", {R(sprite), S(""), R(1)}, "File does not exist."},
        {"action_replace_background", {R(-1), S(m_dir.File("Picture.png"))}, "Trying to replace non-existing resource."},
        {"action_replace_background", {R(background), S(m_dir.File("none.bvbck"))}, "File does not exist."},
    };
    for (const auto& c : cases) {
        // Neighbouring rows expect the same message, so one left over from the row before could
        // pass for a new one.
        bvtest::ClearError();
        Act(c.name, c.args, m_self);
        EXPECT_EQ(bvtest::LastError(), c.error) << c.name;
    }
    // A failed replacement must leave the resource as it was: the sprite is still 8 wide and the
    // background still empty.
    EXPECT_EQ(Sprite_Get(sprite)->GetWidth(), 8);
    EXPECT_EQ(Background_Get(background)->Width(), 0);
}

// ---- the cursor ----

TEST_F(ActionTest, SetCursorChoosesTheSpriteAndTheSystemArrow)
{
    CInstance* self = Add(AddObject());
    // The sprite number is rounded, so 2.6 selects 3, and -1 stands for no sprite. The arrow is
    // shown from 0.5 upwards, which gives window cursor 0, and is hidden below that, which gives
    // -1. The two settings are independent: a cursor sprite and the arrow can both be on.
    const struct {
        double sprite, show;
        bool relative;
        int32_t cursorSprite;
        bool showCursor;
        int windowCursor;
    } cases[] = {
        {3, 0, false, 3, false, -1}, {2.6, 1, true, 3, true, 0}, {-1, 0.5, false, -1, true, 0},
        {0, 0.4, true, 0, false, -1},
    };
    for (const auto& c : cases) {
        Act("action_set_cursor", {R(c.sprite), R(c.show)}, self, c.relative);
        EXPECT_EQ(Game_CursorSprite, c.cursorSprite) << c.sprite;
        EXPECT_EQ(Game_Settings.ShowCursor, c.showCursor) << c.show;
        EXPECT_EQ(Window_GetCursor(), c.windowCursor) << c.show;
    }
    Game_CursorSprite = -1;
    Window_Reset();
}

// ---- the window and the screen, on a game window with its device ----

RValue CallAction(const std::string& name, const std::vector<RValue>& args, bool relative)
{
    int32_t id = -1;
    RValue result;
    // Checked before the table is indexed, because id is still -1 for an unknown name. The test is
    // marked as failed and a default result is returned.
    if (!Function_Resolve(name, id)) {
        ADD_FAILURE() << name;
        return result;
    }
    // Gives the routine a block of the full argument size, where entries that are not filled keep
    // their default value. The caller may pass at most kMaxCallArguments values.
    RValue block[kMaxCallArguments];
    for (size_t i = 0; i < args.size(); ++i)
        block[i] = args[i];
    // The routine gets the relative flag through this global and not as an argument, so the old
    // value is put back afterwards to keep it from leaking into later calls.
    const bool saved = Action_Relative;
    Action_Relative = relative;
    FunctionTable[static_cast<size_t>(id)].f_routine(nullptr, nullptr, static_cast<int32_t>(args.size()), block, result);
    Action_Relative = saved;
    return result;
}

TEST(ActionScreenTest, FullScreenSwitchesAndSnapshotsAreTaken)
{
    bvtest::HarnessOptions options;
    options.graphics = true;
    bvtest::GameHarness h(options);
    CRoom room = bvtest::MakeRoom();
    // The room colour has blue in its highest byte, while the image read back below stores blue
    // first. That is why 0xFF0000 is expected as 255 in bgra[0] and 0 in bgra[2].
    room.r_color = 0xFF0000;  // blue
    h.Game().world.AddRoom("only", room);
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    h.Step(1);

    // Mode 0 toggles, 1 gives a window, and 2 or an unknown number such as 7 gives full screen;
    // 1.4 rounds to 1. The rows build on each other: the two toggles go from window to full screen
    // and back, so changing their order changes the results.
    const struct {
        double mode;
        bool relative;
        bool full;
    } modes[] = {
        {0, false, true}, {0, true, false}, {2, false, true}, {2, true, true},
        {1, false, false}, {1, true, false}, {7, false, true}, {1.4, false, false},
    };
    // The first row is a toggle and gives full screen only when the window starts out windowed.
    ASSERT_FALSE(Window_GetFullScreen());
    for (const auto& m : modes) {
        CallAction("action_fullscreen", {R(m.mode)}, m.relative);
        EXPECT_EQ(Window_GetFullScreen(), m.full) << m.mode;
        ASSERT_NE(Window_GetForm(), nullptr);
        // The global state and the window object are checked separately, since the switch must
        // reach both.
        EXPECT_EQ(Window_GetForm()->FullScreen(), m.full) << m.mode;
    }

    bvtest::TempDir dir;
    for (bool relative : {false, true}) {
        const std::string path = dir.File(relative ? "b.png" : "a.png");
        CallAction("action_snapshot", {S(path)}, relative);
        // The picture is read back from disk, so the check covers the written file as well as the
        // drawing. The last mode above left the game windowed, and the expected size is 640 x 480.
        platform::Image image;
        ASSERT_TRUE(platform::Image_LoadFile(path, image)) << path;
        EXPECT_EQ(image.width, 640);
        EXPECT_EQ(image.height, 480);
        EXPECT_EQ(image.bgra[0], 255);  // the room's blue, opaque
        EXPECT_EQ(image.bgra[2], 0);
        EXPECT_EQ(image.bgra[3], 255);
    }
    // Comparing with an empty list, and not just testing for emptiness, makes a failure print the
    // errors themselves.
    EXPECT_EQ(h.Errors(), std::vector<std::string>{});
}

}  // namespace
}  // namespace actiontest
