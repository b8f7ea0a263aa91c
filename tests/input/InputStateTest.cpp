// The input state as injected events leave it, through the same event pump as the
// system's own events.
#include <gtest/gtest.h>

#include <string>

#include "core/Settings.h"
#include "platform/Input.h"
#include "platform/Window.h"
#include "world/InputEvents.h"
#include "world/RunState.h"

namespace {

// Checks the input state directly, without objects or events. Each test injects input, calls Pump
// to have it taken in, and then reads the result through the IO_ functions. Three kinds of state
// are told apart: what is held now, what was pressed or released since the last IO_ClearStepState,
// and the last key, character or button, which outlasts both. This state is shared by all tests,
// so SetUp and TearDown both put it back.
class InputStateTest : public testing::Test {
protected:
    void SetUp() override
    {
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
    }
    // Injected events wait until this runs, so several can be queued and then taken in together,
    // in the order they were injected.
    static void Pump() { platform::Events_Pump(); }
    static void Key(int32_t vk, bool down, bool repeat = false)
    {
        ASSERT_TRUE(platform::Input_InjectKey(vk, down, repeat));
    }
    static void Type(const std::string& text) { ASSERT_TRUE(platform::Input_InjectText(text)); }
};

TEST_F(InputStateTest, KeyDownAndUpBetweenStepsLeavesPressedAndReleased)
{
    Key('A', true);
    Key('A', false);
    Pump();
    EXPECT_TRUE(IO_CheckKeyPressed('A'));
    EXPECT_TRUE(IO_CheckKeyReleased('A'));
    EXPECT_FALSE(IO_CheckKey('A'));
    EXPECT_EQ(IO_GetKeyboardLastKey(), 'A');
    // The current key falls back to 0 on release, while the last key stays 'A' even after the step
    // marks are cleared.
    EXPECT_EQ(IO_GetKeyboardKey(), 0);
    IO_ClearStepState();
    EXPECT_FALSE(IO_CheckKeyPressed('A'));
    EXPECT_FALSE(IO_CheckKeyReleased('A'));
    EXPECT_EQ(IO_GetKeyboardLastKey(), 'A');
}

TEST_F(InputStateTest, AutoRepeatIsNoNewPress)
{
    Key(platform::kVkLeft, true);
    Pump();
    EXPECT_TRUE(IO_CheckKeyPressed(platform::kVkLeft));
    // Drops the mark of the real press, so a mark found after the repeats could come from nothing
    // but the repeats.
    IO_ClearStepState();
    Key(platform::kVkLeft, true, true);
    Key(platform::kVkLeft, true, true);
    Pump();
    EXPECT_TRUE(IO_CheckKey(platform::kVkLeft));
    EXPECT_FALSE(IO_CheckKeyPressed(platform::kVkLeft));
    EXPECT_EQ(IO_GetKeyboardKey(), platform::kVkLeft);
}

TEST_F(InputStateTest, KeyMapTurnsOneKeyIntoAnother)
{
    IO_SetKeyMap('A', 'B');
    EXPECT_EQ(IO_GetKeyMap('A'), 'B');
    Key('A', true);
    Pump();
    EXPECT_TRUE(IO_CheckKey('B'));
    EXPECT_TRUE(IO_CheckKeyPressed('B'));
    EXPECT_FALSE(IO_CheckKey('A'));
    EXPECT_EQ(IO_GetKeyboardLastKey(), 'B');
    // The release goes through the map as well; otherwise 'B' would stay held after 'A' came up.
    Key('A', false);
    Pump();
    EXPECT_TRUE(IO_CheckKeyReleased('B'));
    EXPECT_FALSE(IO_CheckKey('B'));

    // A code mapped outside 0..255 is dropped.
    IO_SetKeyMap('C', 300);
    Key('C', true);
    Pump();
    EXPECT_EQ(IO_GetKeyboardLastKey(), 'B');
    IO_ResetKeyMap();
    EXPECT_EQ(IO_GetKeyMap('A'), 'A');
    // Codes outside 0..255 have no entry in the map and come back unchanged; setting one, as with
    // 999 below, has no effect.
    EXPECT_EQ(IO_GetKeyMap(-5), -5);
    EXPECT_EQ(IO_GetKeyMap(999), 999);
    IO_SetKeyMap(999, 1);
    EXPECT_EQ(IO_GetKeyMap(999), 999);
}

TEST_F(InputStateTest, TypedTextIsCutToItsLast512CharactersPastTheLimit)
{
    // Numbered characters show which ones survive the cut.
    std::string typed;
    for (int i = 0; i < 1100; ++i)
        typed += char('a' + i % 26);
    Type(typed);
    Pump();
    // 1025 characters were stored when the 1026th came: the last 512 stayed, then the
    // rest were appended.
    const std::string expected = typed.substr(1025 - 512, 512) + typed.substr(1025);
    // The cut keeps the characters at 513 to 1024, and the 75 from 1025 to 1099 follow, which
    // makes 587 in all.
    EXPECT_EQ(IO_GetKeyboardString(), expected);
    EXPECT_EQ(IO_GetKeyboardLastChar(), uint32_t(typed.back()));
}

TEST_F(InputStateTest, TheCutCountsCharactersNotBytes)
{
    std::string typed;
    // These 1025 characters take 2050 bytes. A limit counted in bytes would cut long before the
    // final "x", which here is the 1026th character and sets off the one cut.
    for (int i = 0; i < 1025; ++i)
        typed += "\xc3\xa9";  // é
    Type(typed + "x");
    Pump();
    std::string expected;
    for (int i = 0; i < 512; ++i)
        expected += "\xc3\xa9";
    EXPECT_EQ(IO_GetKeyboardString(), expected + "x");
}

TEST_F(InputStateTest, BackspaceRemovesOneWholeCharacter)
{
    struct Case {
        const char* typed;
        int backspaces;
        const char* left;
    } cases[] = {
        {"ab", 1, "a"},
        {"a\xc3\xa9", 1, "a"},             // two bytes
        {"a\xe2\x82\xac", 1, "a"},         // euro sign, three bytes
        {"\xf0\x9f\x98\x80", 1, ""},       // four bytes
        {"", 1, ""},                       // nothing to remove
        {"xy", 3, ""},
    };
    for (const auto& c : cases) {
        // Text left over from the case before would otherwise be joined to this one.
        IO_Clear();
        Type(c.typed);
        for (int i = 0; i < c.backspaces; ++i) {
            Key(platform::kVkBackspace, true);
            Key(platform::kVkBackspace, false);
        }
        Pump();
        EXPECT_EQ(IO_GetKeyboardString(), c.left) << c.typed;
        // Backspace becomes the last character, code 8, even when there was no text to remove.
        EXPECT_EQ(IO_GetKeyboardLastChar(), 8u) << c.typed;
    }
}

TEST_F(InputStateTest, ControlCharactersAreLastCharactersButNotText)
{
    Type("ab");
    Key(platform::kVkReturn, true);
    Pump();
    EXPECT_EQ(IO_GetKeyboardString(), "ab");
    EXPECT_EQ(IO_GetKeyboardLastChar(), 13u);
    Type("\xc3\xa9");
    Pump();
    // The last character is kept as a code point, not as bytes: C3 A9 decodes to 0x03 * 64 + 0x29
    // = 0xE9. The text form turns it back into UTF-8.
    EXPECT_EQ(IO_GetKeyboardLastChar(), 0xE9u);
    EXPECT_EQ(IO_GetKeyboardLastCharText(), "\xc3\xa9");
}

TEST_F(InputStateTest, CloseButtonActsAsEscWhenSet)
{
    Game_Settings.CloseAsEsc = true;
    ASSERT_TRUE(platform::Input_InjectClose());
    Pump();
    EXPECT_TRUE(IO_CheckKey(platform::kVkEscape));
    EXPECT_EQ(IO_GetKeyboardLastKey(), platform::kVkEscape);
    EXPECT_EQ(IO_GetKeyboardKey(), platform::kVkEscape);
}

TEST_F(InputStateTest, CloseButtonIsNoKeyWhenNotEsc)
{
    Game_Settings.CloseAsEsc = false;
    ASSERT_TRUE(platform::Input_InjectClose());
    Pump();
    EXPECT_FALSE(IO_CheckKey(platform::kVkEscape));
    EXPECT_EQ(IO_GetKeyboardLastKey(), 0);
}

TEST_F(InputStateTest, MouseButtonsAndWheel)
{
    ASSERT_TRUE(platform::Input_InjectMouseButton(2, true));
    ASSERT_TRUE(platform::Input_InjectMouseButton(3, true));
    ASSERT_TRUE(platform::Input_InjectWheel(1));
    Pump();
    EXPECT_TRUE(IO_CheckMouseButton(2));
    EXPECT_TRUE(IO_CheckMouseButtonPressed(3));
    EXPECT_EQ(IO_GetMouseLastButton(), 3);
    EXPECT_EQ(IO_GetMouseButton(), 3);
    EXPECT_TRUE(IO_CheckWheelUp());
    EXPECT_FALSE(IO_CheckWheelDown());
    // Clears the wheel-up mark, so that the check for it after the downward turn starts clean.
    IO_ClearStepState();
    ASSERT_TRUE(platform::Input_InjectMouseButton(3, false));
    ASSERT_TRUE(platform::Input_InjectWheel(-2));
    Pump();
    EXPECT_TRUE(IO_CheckMouseButtonReleased(3));
    EXPECT_FALSE(IO_CheckMouseButton(3));
    EXPECT_TRUE(IO_CheckMouseButton(2));
    // Letting go of button 3 sets the current button to 0 and does not fall back to button 2,
    // although that is still held.
    EXPECT_EQ(IO_GetMouseButton(), 0);
    EXPECT_EQ(IO_GetMouseLastButton(), 3);
    EXPECT_TRUE(IO_CheckWheelDown());
    EXPECT_FALSE(IO_CheckWheelUp());
    // Button 2 is held here, so 0 does not stand for any button; 0 and 4 are simply outside the
    // range.
    EXPECT_FALSE(IO_CheckMouseButton(0));
    EXPECT_FALSE(IO_CheckMouseButton(4));
}

TEST_F(InputStateTest, SettersKeepToTheirRanges)
{
    IO_SetKeyboardLastKey(65);
    IO_SetKeyboardLastKey(256);
    // Values outside 0..255 are ignored, not clamped, so 65 survives both 256 and -1.
    IO_SetKeyboardLastKey(-1);
    EXPECT_EQ(IO_GetKeyboardLastKey(), 65);
    IO_SetKeyboardKey(255);
    IO_SetKeyboardKey(300);
    EXPECT_EQ(IO_GetKeyboardKey(), 255);
    IO_SetMouseButton(2);
    IO_SetMouseButton(0);
    IO_SetMouseButton(4);
    EXPECT_EQ(IO_GetMouseButton(), 2);
    IO_SetMouseLastButton(3);
    IO_SetMouseLastButton(0);
    EXPECT_EQ(IO_GetMouseLastButton(), 3);
    EXPECT_FALSE(IO_CheckKey(-1));
    EXPECT_FALSE(IO_CheckKeyPressed(256));
}

TEST_F(InputStateTest, ClearForgetsEverythingButTheKeyMap)
{
    IO_SetKeyMap('A', 'Z');
    Key('A', true);
    Type("hi");
    ASSERT_TRUE(platform::Input_InjectMouseButton(1, true));
    Pump();
    IO_Clear();
    EXPECT_FALSE(IO_CheckKey('Z'));
    EXPECT_FALSE(IO_CheckKeyPressed('Z'));
    EXPECT_EQ(IO_GetKeyboardString(), "");
    EXPECT_EQ(IO_GetKeyboardLastKey(), 0);
    EXPECT_EQ(IO_GetKeyboardLastChar(), 0u);
    EXPECT_FALSE(IO_CheckMouseButton(1));
    EXPECT_EQ(IO_GetMouseLastButton(), 0);
    EXPECT_EQ(IO_GetKeyMap('A'), 'Z');
    // Nothing is held any more, so these two calls show that clearing an idle key or button does
    // no harm.
    IO_ClearKey('Z');
    IO_ClearMouseButton(1);
}

TEST_F(InputStateTest, GameInformationInTheWindowTakesTheInput)
{
    // Static, so the lambdas can use it without a capture. It keeps its value between runs of the
    // test, hence the separate assignment.
    static bool closed;
    closed = false;
    RInputHost host;
    host.InfoShownInWindow = [] { return true; };
    host.InfoClose = [] { closed = true; };
    IO_SetHost(host);
    Key('A', true);
    Type("a");
    ASSERT_TRUE(platform::Input_InjectMouseButton(1, true));
    Pump();
    EXPECT_FALSE(IO_CheckKey('A'));
    EXPECT_EQ(IO_GetKeyboardString(), "");
    EXPECT_FALSE(IO_CheckMouseButton(1));
    // Keys, text and buttons are swallowed without closing the information; Escape is what closes
    // it.
    EXPECT_FALSE(closed);
    Key(platform::kVkEscape, true);
    Key(platform::kVkEscape, false);
    Pump();
    EXPECT_TRUE(closed);
}

TEST_F(InputStateTest, InputOfAnotherWindowIsNotTheGames)
{
    auto form = platform::Window::Create("game");
    auto other = platform::Window::Create("other");
    ASSERT_TRUE(form && other);
    IO_Init(form.get());
    // Injected input now belongs to a window other than the one given to IO_Init, so the key must
    // not register.
    platform::Input_SetWindow(other.get());
    Key('A', true);
    Pump();
    EXPECT_FALSE(IO_CheckKey('A'));
    platform::Input_SetWindow(form.get());
    Key('A', true);
    Pump();
    EXPECT_TRUE(IO_CheckKey('A'));
    // The two windows go away at the end of this body, before TearDown runs, so the state is reset
    // while they still exist.
    Input_ResetState();
}

}  // namespace
