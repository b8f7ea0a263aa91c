// The keyboard layer's keys as the codes games use, the direct key state, the mouse
// position and joysticks, through injected events.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Input.h"
#include "platform/Window.h"

namespace {

// Collects the events the input layer reports, in order, so a test can inject input, pump and then
// look at them. The listener captures the fixture itself and must not be called once the fixture
// is gone.
class PlatformInputTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running.
        ASSERT_TRUE(platform::Video_Init());
        platform::Input_Reset();
        listener = platform::Input_AddListener([this](const platform::InputEvent& e) { events.push_back(e); });
    }
    void TearDown() override { platform::Input_Reset(); }
    int listener = 0;
    std::vector<platform::InputEvent> events;
};

TEST_F(PlatformInputTest, EveryNamedKeyComesBackAsItsOwnCode)
{
    // Codes injected travel as the system's keys and come back as the same codes.
    const int32_t codes[] = {8,  9,  13, 16, 17, 18, 19, 20, 27, 32, 33, 34, 35, 36, 37, 38, 39, 40, 45, 46,
                             48, 57, 65, 77, 90, 96, 101, 105, 106, 107, 109, 110, 111, 112, 123, 144, 186, 222};
    for (int32_t vk : codes) {
        // Cleared for each key, so that the count of two below covers this key alone.
        events.clear();
        ASSERT_TRUE(platform::Input_InjectKey(vk, true)) << vk;
        ASSERT_TRUE(platform::Input_InjectKey(vk, false)) << vk;
        platform::Events_Pump();
        std::vector<platform::InputEvent> keys;
        // Some keys also give a character, as Escape does, so those events are left out and just
        // the down and the up remain.
        for (auto& e : events)
            if (e.kind != platform::InputEvent::KeyChar)
                keys.push_back(e);
        ASSERT_EQ(keys.size(), 2u) << vk;
        EXPECT_EQ(keys[0].kind, platform::InputEvent::KeyDown);
        EXPECT_EQ(keys[0].key, vk);
        EXPECT_EQ(keys[1].kind, platform::InputEvent::KeyUp);
        EXPECT_EQ(keys[1].key, vk);
    }
    // Codes without a key are refused at injection, before any event exists.
    EXPECT_FALSE(platform::Input_InjectKey(0, true));
    EXPECT_FALSE(platform::Input_InjectKey(7, true));
}

TEST_F(PlatformInputTest, KeypadKeysFollowNumLock)
{
    const int32_t kp1 = platform::Key_ToSystem(97);
    // The second argument is the Num Lock state: with it on, keypad 1 stays 97; with it off, the
    // same key is 35, End. A letter such as Q ignores the state, and a system key without a code
    // gives 0.
    EXPECT_EQ(platform::Key_FromSystem(kp1, true), 97);
    EXPECT_EQ(platform::Key_FromSystem(kp1, false), 35);
    EXPECT_EQ(platform::Key_FromSystem(platform::Key_ToSystem('Q'), false), 'Q');
    EXPECT_EQ(platform::Key_FromSystem(0x40000000 | 999, true), 0);
}

TEST_F(PlatformInputTest, ControlKeysAndCtrlLettersGiveCharacters)
{
    EXPECT_TRUE(platform::Input_InjectKey(platform::kVkControl, true));
    EXPECT_TRUE(platform::Input_InjectKey('C', true));
    EXPECT_TRUE(platform::Input_InjectKey(platform::kVkEscape, true));
    platform::Events_Pump();
    std::vector<uint32_t> chars;
    for (auto& e : events)
        if (e.kind == platform::InputEvent::KeyChar)
            chars.push_back(e.character);
    // Ctrl with C gives 3, the letter's place in the alphabet, and Escape gives its own code 27.
    // Control alone adds no character, or the list would be longer.
    EXPECT_EQ(chars, (std::vector<uint32_t>{3, 27}));
    ASSERT_GE(events.size(), 2u);
    // Control went down first, so the event after it must already carry the modifier.
    EXPECT_EQ(events[1].modifiers & platform::kModControl, platform::kModControl);
}

TEST_F(PlatformInputTest, DirectKeyStateRemembersAPressUntilAsked)
{
    EXPECT_TRUE(platform::Input_InjectKey(platform::kVkShift, true));
    EXPECT_TRUE(platform::Input_InjectKey(platform::kVkShift, false));
    platform::Events_Pump();
    // Shift is already up again, yet the press is remembered. The general code and the left key's
    // code each keep their own memory, so asking for one does not use up the other; the second
    // question about Shift finds nothing left.
    EXPECT_TRUE(platform::Keyboard_CheckDirect(platform::kVkShift));
    EXPECT_TRUE(platform::Keyboard_CheckDirect(160));  // the left one
    EXPECT_FALSE(platform::Keyboard_CheckDirect(platform::kVkShift));
    EXPECT_TRUE(platform::Input_InjectKey('X', true));
    platform::Events_Pump();
    // X is still held, so asking once does not clear it, unlike the finished press of Shift above.
    EXPECT_TRUE(platform::Keyboard_CheckDirect('X'));
    EXPECT_TRUE(platform::Keyboard_CheckDirect('X'));
    EXPECT_FALSE(platform::Keyboard_CheckDirect(300));
}

TEST_F(PlatformInputTest, MousePositionFollowsInjectedMotion)
{
    auto window = platform::Window::Create("mouse");
    ASSERT_TRUE(window);
    platform::Input_SetWindow(window.get());
    int wx, wy;
    window->GetPosition(wx, wy);
    ASSERT_TRUE(platform::Input_InjectMouseMove(30, 40));
    ASSERT_TRUE(platform::Input_InjectMouseButton(1, true));
    platform::Events_Pump();
    // Injected motion is relative to the window, while the display position adds the window's
    // corner: 30 becomes wx + 30.
    EXPECT_EQ(platform::Display_GetMouseX(), wx + 30);
    EXPECT_EQ(platform::Display_GetMouseY(), wy + 40);
    // The move comes first, then the button, which carries the position of that move.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].kind, platform::InputEvent::MouseDown);
    EXPECT_EQ(events[1].button, 1);
    EXPECT_EQ(events[1].x, 30);
    // Code 1 asks for the left mouse button through the same call as the keys.
    EXPECT_TRUE(platform::Keyboard_CheckDirect(1));
    // Takes display coordinates and shows in the next read without pumping events.
    platform::Display_SetMousePosition(wx + 5, wy + 6);
    EXPECT_EQ(platform::Display_GetMouseX(), wx + 5);
    EXPECT_EQ(platform::Display_GetMouseY(), wy + 6);
    // The input layer is given no window before the local owner destroys this one.
    platform::Input_SetWindow(nullptr);
}

TEST_F(PlatformInputTest, AttachedJoystickReportsItsStateOnTheFullScale)
{
    platform::JoystickPosition p;
    // Joysticks are numbered from 1, and a number with nothing attached gives false.
    EXPECT_FALSE(platform::Joystick_GetPosition(1, p));
    EXPECT_FALSE(platform::Joystick_GetPosition(3, p));
    int joystick = platform::Input_AttachJoystick();
    ASSERT_EQ(joystick, 1);
    platform::JoystickPosition set;
    set.x = 0;
    set.y = 65535;
    set.z = 40000;
    set.buttons = 0x5;
    set.pov = 9000;
    ASSERT_TRUE(platform::Input_SetJoystick(1, set));
    ASSERT_TRUE(platform::Joystick_GetPosition(1, p));
    EXPECT_EQ(p.x, 0u);
    EXPECT_EQ(p.y, 65535u);
    EXPECT_EQ(p.z, 40000u);
    // r was not set above and reads as the middle of the scale from 0 to 65535.
    EXPECT_EQ(p.r, 32767u);
    EXPECT_EQ(p.buttons, 0x5u);
    EXPECT_EQ(p.pov, 9000u);
    platform::JoystickCaps caps;
    ASSERT_TRUE(platform::Joystick_GetCaps(1, caps));
    EXPECT_EQ(caps.axes, 6);
    EXPECT_EQ(caps.buttons, 32);
    EXPECT_TRUE(caps.hasPov);
    EXPECT_FALSE(platform::Joystick_GetPosition(2, p));
    platform::Input_DetachJoysticks();
    EXPECT_FALSE(platform::Joystick_GetPosition(1, p));
}

}  // namespace
