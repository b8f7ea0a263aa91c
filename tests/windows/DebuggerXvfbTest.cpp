// The debugger opened for real on an X server (Xvfb) beside a game that runs: its
// window shows where it belongs, its grid and panels follow the steps, its buttons
// follow pause and run, and an information window shows its text. The test runs
// itself again under xvfb-run; without xvfb-run it is skipped. BV_XVFB_KEEP names a
// folder that keeps a screenshot.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "tests/support/GameHarness.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"
#include "tests/windows/KeyPress.h"
#include "tests/windows/ScreenGrab.h"
#include "tools/writer/GameWriter.h"
#include "windows/DebugForm.h"
#include "windows/DebugWindow.h"
#include "windows/ModalWindow.h"
#include "world/Event.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace {

// Serves the toolkit until `ready` holds, in turns, never by time.
template <typename F> bool PumpUntil(F ready)
{
    for (int turn = 0; turn < 3000; ++turn) {
        platform::Gui_Pump();
        platform::Events_Pump();
        if (ready())
            return true;
        usleep(2000);
    }
    return false;
}

// Colours in the picture of the window: a drawn window has many, an empty one a few.
int Colours(const bvtest::RScreenShot& s)
{
    std::vector<int32_t> seen;
    for (int32_t c : s.pixels)
        if (std::find(seen.begin(), seen.end(), c) == seen.end() && seen.size() < 64)
            seen.push_back(c);
    return int(seen.size());
}

// A debug-mode game of one room with one counter, global.n, that starts at 0 and runs the
// step code (and the drawing code, when there is one).
void AddCounterGame(GameDescription& g, const std::string& step, const std::string& draw)
{
    g.debug = true;
    auto counter = std::make_unique<CObject>();
    counter->CreateEvent(kEventCreate, 0)->AddCodeAction("global.n = 0;");
    counter->CreateEvent(kEventStep, 0)->AddCodeAction(step);
    if (!draw.empty())
        counter->CreateEvent(kEventDraw, 0)->AddCodeAction(draw);
    const int object = g.world.AddObject("obj_counter", std::move(counter));
    CRoom room;
    room.r_width = 320;
    room.r_height = 240;
    room.r_color = 0xFFFFFF;
    Writer_PlaceInstance(room, 0, 0, object, 100001);
    g.world.AddRoom("only", std::move(room));
}

void RunDebuggerOnTheServer()
{
    setenv("SDL_VIDEODRIVER", "x11", 1);
    bvtest::HarnessOptions options;
    options.graphics = true;
    bvtest::GameHarness h(options);
    AddCounterGame(h.Game(), "global.n += 1;", "");
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    ASSERT_TRUE(DebugWindow_Open());
    ASSERT_NE(DebugForm, nullptr);
    DebugForm->AddWatch("global.n");
    DebugForm->AddWatch("global.n +");
    ASSERT_TRUE(PumpUntil([] { return DebugWindow_Shown(); })) << "the debugger never showed";
    // The window as first drawn, before the game has stepped.
    int x = 0, y = 0, w = 0, hgt = 0;
    bvtest::RScreenShot before;
    ASSERT_TRUE(PumpUntil([&] {
        DebugWindow_GetBounds(x, y, w, hgt);
        return bvtest::Screen_Grab(x, y, w, hgt, before) && Colours(before) > 8;
    })) << "the debugger's window shows nothing";
    h.Start();
    h.Step(3);
    EXPECT_EQ(DebugWindow_RowCount(), 3);  // two watches and the empty row
    EXPECT_EQ(DebugWindow_Cell(0, 0), "global.n");
    EXPECT_EQ(DebugWindow_Cell(0, 1), "3");
    EXPECT_EQ(DebugWindow_Cell(1, 1), "COMPILE ERROR");
    EXPECT_EQ(DebugWindow_Cell(2, 0), "");
    EXPECT_EQ(DebugWindow_Panel(1), "1 inst");
    DebugForm->Timer();
    EXPECT_TRUE(DebugWindow_ActionSensitive(EDebugAction::Pause));
    EXPECT_FALSE(DebugWindow_ActionSensitive(EDebugAction::Run));

    // Paused, a step refreshes the grid.
    DebugForm->DoPause();
    DebugForm->Timer();
    EXPECT_TRUE(DebugWindow_ActionSensitive(EDebugAction::Run));
    EXPECT_TRUE(DebugWindow_ActionSensitive(EDebugAction::Step));
    EXPECT_FALSE(DebugWindow_ActionSensitive(EDebugAction::Pause));
    DebugForm->DoStep();
    EXPECT_EQ(DebugWindow_Cell(0, 1), "4");

    // The window stands at the top left, at least as large as its smallest size, and
    // shows its widgets.
    EXPECT_GE(w, 276);
    EXPECT_GE(hgt, 400);
    EXPECT_LT(x, 100);
    EXPECT_LT(y, 100);
    // The steps show on the screen: the picture changes.
    bvtest::RScreenShot shot;
    ASSERT_TRUE(PumpUntil([&] { return bvtest::Screen_Grab(x, y, w, hgt, shot) && shot.pixels != before.pixels; }))
        << "the debugger's window never showed the steps";
    bvtest::Screen_Keep(shot, "debugger");
    // A watch typed into the desktop's input query.
    DebugWindow_SetQueryHook([] { return DebugWindow_AnswerQuery("global.n * 10"); });
    DebugForm->Execute(EDebugAction::WatchAdd);
    DebugWindow_SetQueryHook(nullptr);
    EXPECT_EQ(DebugWindow_RowCount(), 4);
    EXPECT_EQ(DebugWindow_Cell(2, 0), "global.n * 10");
    EXPECT_EQ(DebugWindow_Cell(2, 1), "40");
    // One cancelled with Escape adds nothing and closes once: the toolkit reports no fault
    // on standard error (a window destroyed twice is reported there).
    DebugWindow_SetQueryHook([] { return bvtest::Key_EscapeIn("Provide an expression."); });
    testing::internal::CaptureStderr();
    DebugForm->Execute(EDebugAction::WatchAdd);
    const std::string complaints = testing::internal::GetCapturedStderr();
    DebugWindow_SetQueryHook(nullptr);
    EXPECT_EQ(DebugWindow_RowCount(), 4);
    EXPECT_EQ(complaints.find("CRITICAL"), std::string::npos) << complaints;

    DebugForm->Execute(EDebugAction::ShowInstances);
    const TDebugInfoForm& info = *DebugForm->InstancesForm();
    ASSERT_TRUE(PumpUntil([&] { return DebugWindow_InfoShown(info); }));
    EXPECT_NE(DebugWindow_InfoText(info).find("100001    obj_counter"), std::string::npos)
        << DebugWindow_InfoText(info);

    DebugWindow_Close();
    EXPECT_EQ(DebugForm, nullptr);
}

// A debug-mode game whose step opens a message box: paused behind the box, Step pressed
// five times (its command and its keys) runs no step, and the step button is unavailable;
// once the box is closed the step that opened it ends and Step steps again.
void RunHeldGameOnTheServer()
{
    setenv("SDL_VIDEODRIVER", "x11", 1);
    bvtest::HarnessOptions options;
    options.graphics = true;
    bvtest::GameHarness h(options);
    AddCounterGame(h.Game(), "global.n += 1; if (global.n == 3) show_message('Held by the box');",
                   "draw_set_color(c_black); draw_text(20, 20, 'step ' + string(global.n));");
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    ASSERT_TRUE(DebugWindow_Open());
    DebugForm->AddWatch("global.n");
    ASSERT_TRUE(PumpUntil([] { return DebugWindow_Shown(); })) << "the debugger never showed";

    int32_t heldAt = -1;
    std::vector<int32_t> counts;
    bool stepAvailable = true, pauseTaken = false;
    std::string watched;
    int turns = 0;
    ModalWindow_SetShownHook([&](platform::Window& box) {
        int x = 0, y = 0, w = 0, hgt = 0;
        box.GetPosition(x, y);
        box.GetSize(w, hgt);
        bvtest::RScreenShot shot;
        // The box is on the screen once its dark face shows.
        if ((!bvtest::Screen_Grab(x, y, w, hgt, shot) || shot.At(5, 5) != 0x302C2C) && ++turns < 2000)
            return false;
        DebugForm->DoPause();
        pauseTaken = Run_Paused;
        heldAt = Run_StepCount;
        for (int k = 0; k < 5; ++k) {
            if (k % 2)
                DebugForm->Execute(EDebugAction::Step);  // the tool button's and the menu's command
            else
                Debug_Shortcut('S', platform::kModControl | platform::kModAlt);
            platform::Gui_Pump();
            counts.push_back(Run_StepCount);
        }
        DebugForm->Timer();
        platform::Gui_Pump();
        stepAvailable = DebugWindow_ActionSensitive(EDebugAction::Step) ||
                        DebugWindow_ActionSensitive(EDebugAction::Run);
        DebugForm->Update();
        watched = DebugWindow_Cell(0, 1);
        // The toolkit redraws the grid and the buttons before the screen is read.
        for (int k = 0; k < 20; ++k)
            platform::Gui_Pump();
        bvtest::RScreenShot screen;
        if (bvtest::Screen_Grab(0, 0, platform::Display_GetWidth(), platform::Display_GetHeight(), screen))
            bvtest::Screen_Keep(screen, "debugger_message_box_held");
        platform::Input_SetWindow(&box);
        EXPECT_TRUE(platform::Input_InjectKey(platform::kVkEscape, true));
        EXPECT_TRUE(platform::Input_InjectKey(platform::kVkEscape, false));
        return true;
    });
    h.Start();
    h.Step(10);
    ModalWindow_SetShownHook(nullptr);
    EXPECT_LT(turns, 2000) << "the message box never showed";
    ASSERT_EQ(heldAt, 2);  // two steps done, the third one waits in the box
    EXPECT_TRUE(pauseTaken);
    EXPECT_EQ(counts, std::vector<int32_t>(5, heldAt));
    EXPECT_FALSE(stepAvailable);
    EXPECT_EQ(watched, "3");  // the watch still refreshes
    // The box closed: the step that opened it ends, and the game stands paused.
    EXPECT_EQ(Run_StepCount, heldAt + 1);
    EXPECT_TRUE(Run_Paused);
    EXPECT_EQ(h.Global("n").val, 3);
    DebugForm->Timer();
    EXPECT_TRUE(DebugWindow_ActionSensitive(EDebugAction::Step));
    DebugForm->DoStep();
    EXPECT_EQ(Run_StepCount, heldAt + 2);
    EXPECT_EQ(h.Global("n").val, 4);
    DebugWindow_Close();
}

TEST(DebuggerXvfb, AMessageBoxHoldsTheGameAgainstTheDebuggersStep)
{
    if (std::getenv("BV_XVFB_FOLDER")) {
        RunHeldGameOnTheServer();
        return;
    }
    bvtest::Xvfb_ExpectPassed("DebuggerXvfb.AMessageBoxHoldsTheGameAgainstTheDebuggersStep", "lsan-gtk.supp");
}

TEST(DebuggerXvfb, TheDebuggerShowsBesideTheGameAndFollowsItsSteps)
{
    if (std::getenv("BV_XVFB_FOLDER")) {
        RunDebuggerOnTheServer();
        return;
    }
    bvtest::Xvfb_ExpectPassed("DebuggerXvfb.TheDebuggerShowsBesideTheGameAndFollowsItsSteps", "lsan-gtk.supp");
}

}  // namespace
