// The step's keyboard, mouse and joystick phases, fed by injected events.
#include <gtest/gtest.h>

#include "core/Settings.h"
#include "graphics/GameWindow.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "runner/InputPhases.h"
#include "tests/input/InputWorld.h"
#include "world/Event.h"
#include "world/InputEvents.h"
#include "world/Instance.h"

namespace inputtest {
namespace {

// Feeds injected keys, mouse buttons, wheel turns, close requests and joystick positions through
// the input phases and checks which object events run and in what order. A test notes events on an
// object, calls Prepare, adds instances, injects input and compares the text from Step with a row
// of Ev entries. Log collects the entries and is shared, so it has to be emptied between
// comparisons. Input state and Game_Settings also outlive a test, hence the resets in both SetUp
// and TearDown.
class InputEventsTest : public InputWorldTest {
protected:
    void SetUp() override
    {
        InputWorldTest::SetUp();
        ASSERT_TRUE(platform::Video_Init());
        platform::Input_Reset();
        Input_ResetState();
        Game_Settings = RGameSettings();
        IO_Init(nullptr);
    }
    void TearDown() override
    {
        Input_ResetState();
        platform::Input_Reset();
        Game_Settings = RGameSettings();
        InputWorldTest::TearDown();
    }
    // One step's worth of input phases after the waiting events are taken in.
    static std::string Step()
    {
        // The log is emptied after the pump, so an event that runs during the pump itself, such as
        // the close button's, is not in the returned text.
        platform::Events_Pump();
        Log.clear();
        Handle_Keyboard();
        Handle_Joystick();
        Handle_Mouse();
        // Pressed and released marks last one step. Left standing, they would run a held key's
        // press event again in the next step.
        IO_ClearStepState();
        return Log;
    }
    static void Key(int32_t vk, bool down, bool repeat = false) { ASSERT_TRUE(platform::Input_InjectKey(vk, down, repeat)); }
    static void MouseAt(int x, int y)
    {
        Window_SetRoomMouse(x, y);
        ASSERT_EQ(Window_GetRoomMouseX(), x);
        ASSERT_EQ(Window_GetRoomMouseY(), y);
    }
    static std::string Ev(int kind, int number, int id)
    {
        // The trailing space lets entries be joined with +: Ev(9, 39, 4) is "9:39:4 ".
        return std::to_string(kind) + ":" + std::to_string(number) + ":" + std::to_string(id) + " ";
    }
};

TEST_F(InputEventsTest, KeyPressedAndReleasedBetweenStepsRunsAllThreeEvents)
{
    const int32_t obj = AddObject();
    for (int kind : {kEventKeyboard, kEventKeyPress, kEventKeyRelease})
        for (int number : {0, 1, int('A')})
            Notes(obj, kind, number);
    Prepare();
    const int id = Add(obj)->i_id;

    EXPECT_EQ(Step(), Ev(5, 0, id) + Ev(9, 0, id) + Ev(10, 0, id));
    Key('A', true);
    Key('A', false);
    // The key is already up when the phases run, yet its keyboard event still runs once. Within
    // each kind the key's own number comes before 1, the any-key event, and 0 stays silent.
    EXPECT_EQ(Step(), Ev(5, 'A', id) + Ev(5, 1, id) + Ev(9, 'A', id) + Ev(9, 1, id) + Ev(10, 'A', id) + Ev(10, 1, id));
}

TEST_F(InputEventsTest, HeldKeyRepeatsItsKeyboardEventButPressesOnce)
{
    const int32_t obj = AddObject();
    Notes(obj, kEventKeyboard, platform::kVkRight);
    Notes(obj, kEventKeyPress, platform::kVkRight);
    Prepare();
    const int id = Add(obj)->i_id;
    Key(platform::kVkRight, true);
    EXPECT_EQ(Step(), Ev(5, 39, id) + Ev(9, 39, id));
    Key(platform::kVkRight, true, true);
    Key(platform::kVkRight, true, true);
    EXPECT_EQ(Step(), Ev(5, 39, id));
    EXPECT_EQ(Step(), Ev(5, 39, id));
    Key(platform::kVkRight, false);
    EXPECT_EQ(Step(), "");
}

TEST_F(InputEventsTest, MappedKeyActsAsItsTargetInEveryEvent)
{
    const int32_t obj = AddObject();
    for (int kind : {kEventKeyboard, kEventKeyPress, kEventKeyRelease}) {
        Notes(obj, kind, 'A');
        Notes(obj, kind, 'B');
    }
    Prepare();
    const int id = Add(obj)->i_id;
    // Events are noted for both codes, so one that ran under 'A' would show up in the log.
    IO_SetKeyMap('A', 'B');
    Key('A', true);
    Key('A', false);
    EXPECT_EQ(Step(), Ev(5, 'B', id) + Ev(9, 'B', id) + Ev(10, 'B', id));
}

TEST_F(InputEventsTest, KeysAbove128AndBelow8RunNoKeyEvent)
{
    const int32_t obj = AddObject();
    Notes(obj, kEventKeyPress, 1);
    Notes(obj, kEventKeyPress, 0);
    Prepare();
    const int id = Add(obj)->i_id;
    // 186 has no event of its own but still counts as a key.
    Key(186, true);
    EXPECT_EQ(Step(), Ev(9, 1, id));
}

TEST_F(InputEventsTest, CloseButtonRunsItsEventWhenNotEsc)
{
    const int32_t obj = AddObject();
    Notes(obj, kEventOther, 30);
    Prepare();
    const int id = Add(obj)->i_id;
    Game_Settings.CloseAsEsc = false;
    ASSERT_TRUE(platform::Input_InjectClose());
    // Pumped directly, because Step would empty the log after the close event had run.
    platform::Events_Pump();
    EXPECT_EQ(Log, Ev(7, 30, id));
    EXPECT_FALSE(IO_CheckKey(platform::kVkEscape));

    Log.clear();
    Game_Settings.CloseAsEsc = true;
    ASSERT_TRUE(platform::Input_InjectClose());
    platform::Events_Pump();
    EXPECT_EQ(Log, "");
    EXPECT_EQ(IO_GetKeyboardLastKey(), platform::kVkEscape);
}

TEST_F(InputEventsTest, MouseEventsOverTheInstanceAndGlobal)
{
    const int sprite = AddSprite(20, 20);
    const int32_t obj = AddObject(-1, sprite);
    for (int number : {0, 1, 3, 4, 5, 7, 10, 11, 12, 13, 50, 53, 56, 60, 61})
        Notes(obj, kEventMouse, number);
    Prepare();
    const int a = Add(obj, 100, 100)->i_id;
    const int b = Add(obj, 300, 300)->i_id;

    MouseAt(50, 50);
    EXPECT_EQ(Step(), "");  // nothing under the mouse
    MouseAt(110, 110);
    EXPECT_EQ(Step(), Ev(6, 3, a) + Ev(6, 10, a));

    ASSERT_TRUE(platform::Input_InjectMouseButton(1, true));
    // The button is taken in first, so the position set next is the one the phases see.
    platform::Events_Pump();
    MouseAt(110, 110);
    // Numbers 0 and 4 reach just the instance under the mouse, while 50, 12 and 53 run for both.
    // 10 is absent because the mouse was already over a in the step before.
    EXPECT_EQ(Step(), Ev(6, 0, a) + Ev(6, 50, a) + Ev(6, 50, b) + Ev(6, 4, a) + Ev(6, 12, a) + Ev(6, 12, b) +
                          Ev(6, 53, a) + Ev(6, 53, b));
    ASSERT_TRUE(platform::Input_InjectMouseButton(1, false));
    platform::Events_Pump();
    MouseAt(305, 305);
    // With the button up, 3 runs again, now for b. Release numbers 13 and 56 reach both instances
    // but 7 just b; entering b (10) and leaving a (11) come last.
    EXPECT_EQ(Step(), Ev(6, 3, b) + Ev(6, 7, b) + Ev(6, 13, a) + Ev(6, 13, b) + Ev(6, 56, a) + Ev(6, 56, b) +
                          Ev(6, 10, b) + Ev(6, 11, a));

    ASSERT_TRUE(platform::Input_InjectWheel(1));
    ASSERT_TRUE(platform::Input_InjectWheel(-1));
    EXPECT_EQ(Step(), Ev(6, 3, b) + Ev(6, 60, a) + Ev(6, 60, b) + Ev(6, 61, a) + Ev(6, 61, b));
}

TEST_F(InputEventsTest, TwoButtonsPressedInOneStepRunTheAnyPressedEventTwice)
{
    const int32_t obj = AddObject();
    Notes(obj, kEventMouse, 12);
    Prepare();
    const int id = Add(obj)->i_id;
    ASSERT_TRUE(platform::Input_InjectMouseButton(1, true));
    ASSERT_TRUE(platform::Input_InjectMouseButton(2, true));
    EXPECT_EQ(Step(), Ev(6, 12, id) + Ev(6, 12, id));
}

TEST_F(InputEventsTest, JoystickPositionsAndButtonsRunTheirEvents)
{
    const int32_t obj = AddObject();
    for (int number : {16, 17, 18, 19, 21, 23, 28, 31})
        Notes(obj, kEventMouse, number);
    Prepare();
    const int id = Add(obj)->i_id;
    EXPECT_EQ(Step(), "");  // no joystick: nothing
    ASSERT_EQ(platform::Input_AttachJoystick(), 1);
    EXPECT_EQ(Step(), "");  // centred
    platform::JoystickPosition p;
    p.x = 19999;
    p.y = 44001;
    p.buttons = 0x1 | 0x4 | 0x80 | 0x100;  // buttons 1, 3, 8 and 9 (which has no event)
    ASSERT_TRUE(platform::Input_SetJoystick(1, p));
    // A button's event number is 20 plus the button: 0x1 gives 21, 0x4 gives 23 and 0x80 gives 28.
    // x at 19999 runs 16 and y at 44001 runs 19.
    EXPECT_EQ(Step(), Ev(6, 16, id) + Ev(6, 19, id) + Ev(6, 21, id) + Ev(6, 23, id) + Ev(6, 28, id));
    // A fresh position lets go of the buttons, so the next step logs the two directions alone.
    p = platform::JoystickPosition();
    p.x = 44001;
    p.y = 0;
    ASSERT_TRUE(platform::Input_SetJoystick(1, p));
    EXPECT_EQ(Step(), Ev(6, 17, id) + Ev(6, 18, id));
}

}  // namespace
}  // namespace inputtest
