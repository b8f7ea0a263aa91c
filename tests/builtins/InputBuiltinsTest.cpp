// The keyboard, mouse and joystick built-ins against input injected as the system
// sends it (through the event pump), step by step, and against joysticks attached as
// the system's virtual kind or not attached at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builtins/FunctionCatalogue.h"
#include "builtins/input/InputBuiltins.h"
#include "builtins/Placeholder.h"
#include "core/Settings.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "script/Function.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "world/InputEvents.h"
#include "world/RunState.h"
#include "world/Timer.h"

namespace bvtest {
namespace {

// Injects key, button, wheel and joystick events, lets the event pump take them in, and asks the
// built-ins by name what they see. Held states last until a release or a clear, while pressed and
// released marks last until IO_ClearStepState, which stands for the end of a step. The input
// state, settings, pending code and clock are globals, so the set-up and the clean-up both put
// them back. The wait tests replace the clock with RWaitClock, which feeds input during sleeps and
// takes no real time.
class InputBuiltinsTest : public BuiltinsTest {
protected:
    void SetUp() override
    {
        BuiltinsTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so no test goes on without
        // video.
        ASSERT_TRUE(platform::Video_Init());
        platform::Input_Reset();
        Input_ResetState();
        Game_Settings = RGameSettings();
        IO_Init(nullptr);
        Run_PendingCode = kPendingNone;
    }
    void TearDown() override
    {
        // Takes out the clock that RWaitClock::Install may have put in; otherwise later tests
        // would run on its frozen time. The base class is torn down last, in the reverse of the
        // set-up order.
        Timer_ResetClock();
        Input_ResetState();
        platform::Input_Reset();
        Game_Settings = RGameSettings();
        Run_PendingCode = kPendingNone;
        BuiltinsTest::TearDown();
    }
    // The fatal assertions need a function returning void, and a failure leaves only this helper,
    // not the test that called it. The key is merely queued here; the state changes once the
    // messages are handled.
    static void Key(int32_t vk, bool down, bool repeat = false)
    {
        ASSERT_TRUE(platform::Input_InjectKey(vk, down, repeat));
    }
    static void Button(int button, bool down) { ASSERT_TRUE(platform::Input_InjectMouseButton(button, down)); }
    static void Pump() { platform::Events_Pump(); }
    // Takes the argument as a double, so a character such as 'A' can be passed directly and
    // arrives as its code, 65.
    static double Num(const std::string& name, double a) { return Call(name, {R(a)}).val; }
};

TEST_F(InputBuiltinsTest, EveryInputIdHoldsItsHandler)
{
    // Fatal, because the loop and the lookups below index the table from this id.
    ASSERT_EQ(BuiltinArea_First(BuiltinArea::Input), 888);
    EXPECT_EQ(FunctionTable[BuiltinArea_First(BuiltinArea::Input)].f_name, "keyboard_get_numlock");
    EXPECT_EQ(FunctionTable[BuiltinArea_First(BuiltinArea::Multiplayer) - 1].f_name, "mouse_wait");
    // The area is half open: it ends one before the first id of the multiplayer area. Each entry
    // must agree with the catalogue in name and argument count and must not be a placeholder.
    for (int32_t id = BuiltinArea_First(BuiltinArea::Input); id < BuiltinArea_First(BuiltinArea::Multiplayer); ++id) {
        const RFunction& f = FunctionTable[static_cast<size_t>(id)];
        EXPECT_EQ(f.f_name, kFunctionCatalogue[id].name) << id;
        EXPECT_EQ(f.f_argnumb, kFunctionCatalogue[id].argnumb) << f.f_name;
        EXPECT_FALSE(Placeholder_Is(id)) << f.f_name;
    }
    // The dialogs come right before them; the multiplayer area follows.
    EXPECT_EQ(FunctionTable[BuiltinArea_First(BuiltinArea::Input) - 1].f_name, "get_directory_alt");
    EXPECT_FALSE(Placeholder_Is(BuiltinArea_First(BuiltinArea::Input) - 1));
    EXPECT_EQ(FunctionTable[BuiltinArea_First(BuiltinArea::Multiplayer)].f_name, "mplay_init_ipx");
}

// One row per stretch between two ends of step: the keys that arrive (vk, down), then
// what the three checks say of the key A and of the "no key" (0) and "any key" (1)
// codes.
struct RKeyRow {
    const char* what;
    std::vector<std::pair<int32_t, bool>> keys;
    // Applies to every key of the row and marks it as the system's auto-repeat of a key already
    // down.
    bool repeat;
    int held, pressed, released;           // of 'A'
    // There are no fields for "no key" pressed or released, since the test derives them as 1 minus
    // the "any key" answer.
    int noneHeld, anyHeld, anyPressed, anyReleased;
};

TEST_F(InputBuiltinsTest, KeyStatesAcrossSteps)
{
    // The rows build on each other, so their order matters: "A still held" sends nothing and
    // relies on the press before it. A key that goes down and up within one step is not held at
    // the end of it, yet counts as both pressed and released. In the last row B leaves the answers
    // for A at 0 but makes "any key" true.
    const RKeyRow rows[] = {
        {"nothing yet", {}, false, 0, 0, 0, 1, 0, 0, 0},
        {"A goes down", {{'A', true}}, false, 1, 1, 0, 0, 1, 1, 0},
        {"A still held", {}, false, 1, 0, 0, 0, 1, 0, 0},
        {"auto-repeat", {{'A', true}}, true, 1, 0, 0, 0, 1, 0, 0},
        {"A goes up", {{'A', false}}, false, 0, 0, 1, 1, 0, 0, 1},
        {"all quiet", {}, false, 0, 0, 0, 1, 0, 0, 0},
        {"down and up between steps", {{'A', true}, {'A', false}}, false, 0, 1, 1, 1, 0, 1, 1},
        {"another key", {{'B', true}}, false, 0, 0, 0, 0, 1, 1, 0},
    };
    for (const RKeyRow& row : rows) {
        SCOPED_TRACE(row.what);
        for (const auto& [vk, down] : row.keys)
            Key(vk, down, row.repeat);
        // Handles the queued messages; until then the checks would still show the step before.
        Call("io_handle");
        EXPECT_EQ(Num("keyboard_check", 'A'), row.held);
        EXPECT_EQ(Num("keyboard_check_pressed", 'A'), row.pressed);
        EXPECT_EQ(Num("keyboard_check_released", 'A'), row.released);
        EXPECT_EQ(Num("keyboard_check", 0), row.noneHeld);
        EXPECT_EQ(Num("keyboard_check", 1), row.anyHeld);
        EXPECT_EQ(Num("keyboard_check_pressed", 1), row.anyPressed);
        EXPECT_EQ(Num("keyboard_check_pressed", 0), 1 - row.anyPressed);
        EXPECT_EQ(Num("keyboard_check_released", 1), row.anyReleased);
        EXPECT_EQ(Num("keyboard_check_released", 0), 1 - row.anyReleased);
        // Drops the pressed and released marks but keeps the held state. Without it, "A still
        // held" would report a press again.
        IO_ClearStepState();
    }
}

TEST_F(InputBuiltinsTest, KeyCodesOutsideTheTableAnswerNo)
{
    // A key is held during the queries, so a code outside the table that was wrongly taken for
    // "any key" would answer 1.
    Key('B', true);
    Pump();
    EXPECT_EQ(Num("keyboard_check", 66.4), 1);  // rounded
    // 256 is the first code past a table of 256 keys. -1 means "any" for mouse buttons but has no
    // such meaning for keys.
    for (double code : {300.0, 256.0, -1.0, -2.0}) {
        EXPECT_EQ(Num("keyboard_check", code), 0) << code;
        EXPECT_EQ(Num("keyboard_check_pressed", code), 0) << code;
        EXPECT_EQ(Num("keyboard_check_released", code), 0) << code;
    }
}

TEST_F(InputBuiltinsTest, TheKeyMapActsOnKeysComingIn)
{
    // From here on, A arrives as B. A code without a mapping answers with itself, even 300, which
    // lies outside the table.
    Call("keyboard_set_map", {R('A'), R('B')});
    EXPECT_EQ(Num("keyboard_get_map", 'A'), 'B');
    EXPECT_EQ(Num("keyboard_get_map", 'C'), 'C');
    EXPECT_EQ(Num("keyboard_get_map", 300), 300);
    Call("keyboard_set_map", {R(300), R('A')});  // ignored
    Key('A', true);
    Pump();
    EXPECT_EQ(Num("keyboard_check", 'B'), 1);
    EXPECT_EQ(Num("keyboard_check_pressed", 'B'), 1);
    EXPECT_EQ(Num("keyboard_check", 'A'), 0);
    // The release goes through the map as well; otherwise B would stay held for good.
    Key('A', false);
    Pump();
    EXPECT_EQ(Num("keyboard_check_released", 'B'), 1);
    Call("keyboard_unset_map");
    EXPECT_EQ(Num("keyboard_get_map", 'A'), 'A');
    // The marks left on B from the mapped press and release must go before A is tried without the
    // map.
    IO_ClearStepState();
    Key('A', true);
    Pump();
    EXPECT_EQ(Num("keyboard_check", 'A'), 1);
    EXPECT_EQ(Num("keyboard_check", 'B'), 0);
}

TEST_F(InputBuiltinsTest, SimulatedKeysArriveAsTheSystemsOwn)
{
    Call("keyboard_key_press", {R('K')});
    EXPECT_EQ(Num("keyboard_check", 'K'), 0);  // not before the messages are handled
    Call("io_handle");
    EXPECT_EQ(Num("keyboard_check", 'K'), 1);
    EXPECT_EQ(Num("keyboard_check_pressed", 'K'), 1);
    // The last key outlives the release, while IO_GetKeyboardKey goes back to 0 once the key is
    // up.
    EXPECT_EQ(IO_GetKeyboardLastKey(), 'K');
    EXPECT_EQ(Num("keyboard_check_direct", 'K'), 1);
    IO_ClearStepState();
    Call("keyboard_key_release", {R('K')});
    Call("io_handle");
    EXPECT_EQ(Num("keyboard_check", 'K'), 0);
    EXPECT_EQ(Num("keyboard_check_released", 'K'), 1);
    EXPECT_EQ(IO_GetKeyboardKey(), 0);
    // A code no key gives is not sent.
    Call("keyboard_key_press", {R(0)});
    Call("io_handle");
    EXPECT_EQ(Num("keyboard_check", 1), 0);
}

TEST_F(InputBuiltinsTest, DirectStateRemembersAPressUntilAsked)
{
    EXPECT_EQ(Num("keyboard_check_direct", 'D'), 0);
    // Both events are queued before the pump, so the key is already up when it is asked about. The
    // press is still reported, but only once: the first query uses it up. A key that is really
    // held keeps answering 1.
    Key('D', true);
    Key('D', false);
    Pump();
    EXPECT_EQ(Num("keyboard_check_direct", 'D'), 1);
    EXPECT_EQ(Num("keyboard_check_direct", 'D'), 0);
    Key('D', true);
    Pump();
    EXPECT_EQ(Num("keyboard_check_direct", 'D'), 1);
    EXPECT_EQ(Num("keyboard_check_direct", 'D'), 1);  // still held
    EXPECT_EQ(Num("keyboard_check_direct", 999), 0);
}

TEST_F(InputBuiltinsTest, ClearingTakesInWaitingMessagesFirst)
{
    Key('A', true);
    Key('B', true);
    // Not pumped yet: keyboard_clear handles the messages, then clears only A.
    Call("keyboard_clear", {R('A')});
    EXPECT_EQ(Num("keyboard_check", 'A'), 0);
    EXPECT_EQ(Num("keyboard_check_pressed", 'A'), 0);
    EXPECT_EQ(Num("keyboard_check", 'B'), 1);

    // The clicks are not pumped here either. mouse_clear takes them in first and then clears
    // button 1 alone, so button 2 must show as held.
    Button(1, true);
    Button(2, true);
    Call("mouse_clear", {R(1)});
    EXPECT_EQ(Num("mouse_check_button", 1), 0);
    EXPECT_EQ(Num("mouse_check_button_pressed", 1), 0);
    EXPECT_EQ(Num("mouse_check_button", 2), 1);

    ASSERT_TRUE(platform::Input_InjectText("hey"));
    ASSERT_TRUE(platform::Input_InjectWheel(1));
    // B and button 2 are still held from above, and text and a wheel turn are waiting. All of it
    // must go, which the "no key" and "no button" answers of 1 show.
    Call("io_clear");
    EXPECT_EQ(IO_GetKeyboardString(), "");
    EXPECT_EQ(IO_GetKeyboardLastKey(), 0);
    EXPECT_EQ(IO_GetKeyboardLastChar(), 0u);
    EXPECT_EQ(IO_GetMouseLastButton(), 0);
    EXPECT_EQ(Num("keyboard_check", 0), 1);
    EXPECT_EQ(Num("mouse_check_button", 0), 1);
    EXPECT_EQ(Call("mouse_wheel_up").val, 0);
}

struct RButtonRow {
    const char* what;
    std::vector<std::pair<int, bool>> buttons;
    // Positive turns up, negative turns down, and 0 sends no wheel event.
    int wheel;
    // The five places follow the codes array of the test: any button, no button, then buttons 1, 2
    // and 3.
    int held[5], pressed[5], released[5];  // for -1, 0, 1, 2, 3
    int wheelUp, wheelDown;
};

TEST_F(InputBuiltinsTest, ButtonsAndWheelAcrossSteps)
{
    // As with the keys, each row starts from the buttons the one before left down. In "left up,
    // wheel down" the right and middle buttons are still held, so "any" is held while only button
    // 1 is released. The wheel answers last one step.
    const RButtonRow rows[] = {
        {"nothing", {}, 0, {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, 0, 0},
        {"left down", {{1, true}}, 0, {1, 0, 1, 0, 0}, {1, 0, 1, 0, 0}, {0, 1, 0, 0, 0}, 0, 0},
        {"left held, wheel up", {}, 1, {1, 0, 1, 0, 0}, {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, 1, 0},
        {"right and middle down", {{2, true}, {3, true}}, 0, {1, 0, 1, 1, 1}, {1, 0, 0, 1, 1}, {0, 1, 0, 0, 0}, 0, 0},
        {"left up, wheel down", {{1, false}}, -1, {1, 0, 0, 1, 1}, {0, 1, 0, 0, 0}, {1, 0, 1, 0, 0}, 0, 1},
        {"all up", {{2, false}, {3, false}}, 0, {0, 1, 0, 0, 0}, {0, 1, 0, 0, 0}, {1, 0, 0, 1, 1}, 0, 0},
        {"click between steps", {{3, true}, {3, false}}, 0, {0, 1, 0, 0, 0}, {1, 0, 0, 0, 1}, {1, 0, 0, 0, 1}, 0, 0},
    };
    const double codes[] = {-1, 0, 1, 2, 3};
    for (const RButtonRow& row : rows) {
        SCOPED_TRACE(row.what);
        for (const auto& [button, down] : row.buttons)
            Button(button, down);
        if (row.wheel) {
            ASSERT_TRUE(platform::Input_InjectWheel(row.wheel));
        }
        Call("io_handle");
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(Num("mouse_check_button", codes[k]), row.held[k]) << codes[k];
            EXPECT_EQ(Num("mouse_check_button_pressed", codes[k]), row.pressed[k]) << codes[k];
            EXPECT_EQ(Num("mouse_check_button_released", codes[k]), row.released[k]) << codes[k];
        }
        // Codes beyond the known buttons and below "any" answer 0, even in rows where buttons are
        // held.
        for (double other : {4.0, -2.0})
            EXPECT_EQ(Num("mouse_check_button", other), 0);
        EXPECT_EQ(Call("mouse_wheel_up").val, row.wheelUp);
        EXPECT_EQ(Call("mouse_wheel_down").val, row.wheelDown);
        // Ends the step for the buttons and the wheel alike, so the wheel turn of one row does not
        // show in the next.
        IO_ClearStepState();
    }
}

// The wait's clock: each sleep runs the test's input first, and nothing really waits.
struct RWaitClock {
    // All of it is static, because the clock is handed over as plain functions with no object
    // behind them.
    static inline int64_t now = 0;
    static inline int sleeps = 0;
    static inline std::vector<std::pair<int, int32_t>> input;  // before sleep n: key (> 0) or button (< 0)
    static int64_t Now() { return now; }
    static void Sleep(int64_t us)
    {
        // Counted before the input is looked up, so an entry numbered 1 arrives during the first
        // sleep.
        ++sleeps;
        for (const auto& [n, what] : input)
            if (n == sleeps) {
                // The sign tells the device: {3, 'Q'} presses Q in the third sleep, and {2, -3}
                // presses mouse button 3 in the second.
                if (what > 0)
                    (void)platform::Input_InjectKey(what, true);
                else
                    (void)platform::Input_InjectMouseButton(-what, true);
            }
        // Time moves on by exactly what was asked for, without any waiting.
        now += us;
    }
    // Pumping costs a little time as well, so the clock also advances between sleeps.
    static void Pump() { now += 100; }
    static void Install(std::vector<std::pair<int, int32_t>> events)
    {
        // The statics outlive a test and are used twice within one, so each install starts again
        // from zero.
        now = 0;
        sleeps = 0;
        input = std::move(events);
        Timer_SetClock({Now, Sleep, Pump});
    }
};

TEST_F(InputBuiltinsTest, KeyboardWaitReturnsOnlyForAKeyAfterTheCall)
{
    // A is already the last key when the wait begins, and it must not count as the answer.
    Key('A', true);
    Pump();
    ASSERT_EQ(IO_GetKeyboardLastKey(), 'A');
    RWaitClock::Install({{3, 'Q'}});
    Call("keyboard_wait");
    EXPECT_EQ(IO_GetKeyboardLastKey(), 'Q');
    // Q comes in the third sleep, so exactly three are needed. The clock check below asks for an
    // average of at least 49000 a sleep, so that the wait does not spin in short ones.
    EXPECT_EQ(RWaitClock::sleeps, 3);
    EXPECT_GE(RWaitClock::now, 3 * 49000);

    // A key already sent but not yet handled is one after the call: no wait at all.
    Key('W', true);
    // No input is scheduled, so only the W that is already queued can end this wait.
    RWaitClock::Install({});
    Call("keyboard_wait");
    EXPECT_EQ(IO_GetKeyboardLastKey(), 'W');
    EXPECT_EQ(RWaitClock::sleeps, 0);
}

TEST_F(InputBuiltinsTest, MouseWaitReturnsOnlyForAClickAfterTheCall)
{
    // A full click, handled before the call, leaves button 2 as the last one; only the later press
    // of button 3 may end the wait.
    Button(2, true);
    Button(2, false);
    Pump();
    ASSERT_EQ(IO_GetMouseLastButton(), 2);
    RWaitClock::Install({{2, -3}});
    Call("mouse_wait");
    EXPECT_EQ(IO_GetMouseLastButton(), 3);
    EXPECT_EQ(RWaitClock::sleeps, 2);
}

TEST_F(InputBuiltinsTest, AWaitEndsWhenTheGameIsAskedToEnd)
{
    RWaitClock::Install({});
    // Set before the waits, with no input to come, so the pending end alone must make both return,
    // and without a single sleep.
    Run_PendingCode = kPendingEndGame;
    Call("keyboard_wait");
    Call("mouse_wait");
    EXPECT_EQ(RWaitClock::sleeps, 0);
}

TEST_F(InputBuiltinsTest, NumLockIsSetThroughTheKeyboard)
{
    // Num Lock is off after the reset, so turning it on sends the lock key down and up, and the
    // state changes when these are handled.
    Call("keyboard_set_numlock", {R(1)});
    Call("io_handle");
    EXPECT_EQ(Call("keyboard_get_numlock").val, 1);
    // The lock key itself was pressed and released.
    EXPECT_EQ(Num("keyboard_check_pressed", platform::kVkNumLock), 1);
    EXPECT_EQ(Num("keyboard_check_released", platform::kVkNumLock), 1);
    IO_ClearStepState();
    Call("keyboard_set_numlock", {R(1)});  // already on: no key
    Call("io_handle");
    EXPECT_EQ(Num("keyboard_check_pressed", platform::kVkNumLock), 0);
    // 0.4 counts as off. The state is on at this point, so the lock key is sent once more.
    Call("keyboard_set_numlock", {R(0.4)});
    Call("io_handle");
    EXPECT_EQ(Call("keyboard_get_numlock").val, 0);
    EXPECT_EQ(Num("keyboard_check_pressed", platform::kVkNumLock), 1);
}

TEST_F(InputBuiltinsTest, WithoutJoysticksEveryQueryGivesItsDefault)
{
    for (double joystick : {1.0, 2.0, 3.0}) {
        SCOPED_TRACE(joystick);
        EXPECT_EQ(Num("joystick_exists", joystick), 0);
        // 101 is the keypad code of a centred stick, so a missing joystick looks like one at rest.
        // The name is an empty string and not the number 0, and the missing hat answers -1.
        EXPECT_EQ(Num("joystick_direction", joystick), 101);
        RValue name = Call("joystick_name", {R(joystick)});
        EXPECT_EQ(name.kind, kValueString);
        EXPECT_EQ(name.str, "");
        EXPECT_EQ(Num("joystick_axes", joystick), 0);
        EXPECT_EQ(Num("joystick_buttons", joystick), 0);
        EXPECT_EQ(Num("joystick_has_pov", joystick), 0);
        EXPECT_EQ(Call("joystick_check_button", {R(joystick), R(1)}).val, 0);
        for (const char* axis :
             {"joystick_xpos", "joystick_ypos", "joystick_zpos", "joystick_rpos", "joystick_upos", "joystick_vpos"})
            EXPECT_EQ(Num(axis, joystick), 0) << axis;
        EXPECT_EQ(Num("joystick_pov", joystick), -1);
    }
}

TEST_F(InputBuiltinsTest, AnAttachedJoystickIsReadOnItsScales)
{
    // The joysticks are numbered from 1 in the order they are attached.
    ASSERT_EQ(platform::Input_AttachJoystick(), 1);
    platform::JoystickPosition p;
    // The raw axes run from 0 to 65535 and are read as value / 32767 - 1: 0 gives -1, 32767 gives
    // 0, and 65535 gives slightly more than 1. The six values differ enough to reveal most mix-ups
    // between axes.
    p.x = 0;
    p.y = 65535;
    p.z = 32767;
    p.r = 16384;
    p.u = 65535;
    p.v = 49151;
    p.buttons = 0x80000005u;  // buttons 1, 3 and 32
    // In hundredths of a degree, so the built-in answers 270.
    p.pov = 27000;
    ASSERT_TRUE(platform::Input_SetJoystick(1, p));

    EXPECT_EQ(Num("joystick_exists", 1), 1);
    EXPECT_EQ(Num("joystick_exists", 2), 0);
    EXPECT_EQ(Num("joystick_exists", 3), 1);    // anything but 2 asks the first
    EXPECT_EQ(Num("joystick_exists", 2.2), 1);  // 2 exactly, not rounded
    EXPECT_EQ(Num("joystick_axes", 1), 6);
    EXPECT_EQ(Num("joystick_buttons", 1), 32);
    EXPECT_EQ(Num("joystick_has_pov", 1), 1);
    RValue name = Call("joystick_name", {R(1)});
    EXPECT_EQ(name.kind, kValueString);
    EXPECT_LE(name.str.size(), 32u);

    EXPECT_DOUBLE_EQ(Num("joystick_xpos", 1), -1);
    EXPECT_DOUBLE_EQ(Num("joystick_ypos", 1), 65535 / 32767.0 - 1);
    EXPECT_DOUBLE_EQ(Num("joystick_zpos", 1), 0);
    EXPECT_DOUBLE_EQ(Num("joystick_rpos", 1), 16384 / 32767.0 - 1);
    EXPECT_DOUBLE_EQ(Num("joystick_upos", 1), 65535 / 32767.0 - 1);
    EXPECT_DOUBLE_EQ(Num("joystick_vpos", 1), 49151 / 32767.0 - 1);
    EXPECT_DOUBLE_EQ(Num("joystick_pov", 1), 270);

    // The button number is rounded, unlike the joystick number: 2.6 asks for button 3, which is
    // down. 0, 33 and -1 lie outside 1 to 32 and answer 0.
    const struct {
        double n;
        int down;
    } buttons[] = {{1, 1}, {2, 0}, {3, 1}, {32, 1}, {31, 0}, {0, 0}, {33, 0}, {-1, 0}, {2.6, 1}};
    for (const auto& b : buttons)
        EXPECT_EQ(Call("joystick_check_button", {R(1), R(b.n)}).val, b.down) << b.n;

    // A default position replaces the whole state, so button 1, down before, is up again and the
    // hat is centred.
    p = platform::JoystickPosition();
    ASSERT_TRUE(platform::Input_SetJoystick(1, p));
    EXPECT_EQ(Num("joystick_pov", 1), -1);  // centred
    EXPECT_EQ(Call("joystick_check_button", {R(1), R(1)}).val, 0);
}

TEST_F(InputBuiltinsTest, TheDirectionIsTheKeypadKeyOfTheStick)
{
    // Two sticks are attached and only the second is moved, so a query that reads the wrong one is
    // noticed.
    ASSERT_EQ(platform::Input_AttachJoystick(), 1);
    ASSERT_EQ(platform::Input_AttachJoystick(), 2);
    // The keys run from 97 at the lower left to 105 at the upper right, as on a keypad, and y
    // grows downwards. On both axes 20000 to 44000 is the middle: x = 19999 gives 100 (left),
    // 20000 and 44000 give 101, and 44001 gives 102 (right).
    const struct {
        uint32_t x, y;
        int key;
    } cases[] = {
        {0, 0, 103},         {32767, 0, 104},     {65535, 0, 105},     {0, 32767, 100},
        {32767, 32767, 101}, {65535, 32767, 102}, {0, 65535, 97},      {32767, 65535, 98},
        {65535, 65535, 99},  {19999, 32767, 100}, {20000, 32767, 101}, {44000, 32767, 101},
        {44001, 32767, 102}, {32767, 19999, 104}, {32767, 44001, 98},
    };
    for (const auto& c : cases) {
        platform::JoystickPosition p;
        p.x = c.x;
        p.y = c.y;
        ASSERT_TRUE(platform::Input_SetJoystick(2, p));
        EXPECT_EQ(Num("joystick_direction", 2), c.key) << c.x << ", " << c.y;
        // The first stick stays centred.
        EXPECT_EQ(Num("joystick_direction", 1), 101);
    }
}

}  // namespace
}  // namespace bvtest
