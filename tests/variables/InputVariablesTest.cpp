// The input entries read and write the game's input state.
#include "tests/variables/VariablesFixture.h"
#include "world/InputEvents.h"

namespace vartest {
namespace {

class InputVariablesTest : public VariablesTest {
protected:
    void SetUp() override
    {
        VariablesTest::SetUp();
        Input_ResetState();
    }
    void TearDown() override
    {
        Input_ResetState();
        VariablesTest::TearDown();
    }
};

// The whole first character is taken, not its first byte; an empty text keeps the last.
TEST_F(InputVariablesTest, LastCharTakesTheFirstCharacter)
{
    const struct {
        const char* text;
        uint32_t code;
        const char* reads;
    } cases[] = {
        {"xyz", 'x', "x"},
        {"\xc3\xa9t\xc3\xa9", 0xE9, "\xc3\xa9"},
        {"\xe2\x82\xac", 0x20AC, "\xe2\x82\xac"},
        {"\xf0\x9f\x98\x80!", 0x1F600, "\xf0\x9f\x98\x80"},
        {"", 0x1F600, "\xf0\x9f\x98\x80"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Set("keyboard_lastchar", Value_String(c.text))) << c.text;
        EXPECT_EQ(IO_GetKeyboardLastChar(), c.code) << c.text;
        EXPECT_EQ(Text("keyboard_lastchar"), c.reads) << c.text;
    }
}

TEST_F(InputVariablesTest, KeysAndButtonsGoToTheInputState)
{
    ASSERT_EQ(Run("keyboard_key = 65.4; keyboard_lastkey = 66; mouse_button = 2; mouse_lastbutton = 3;"), "");
    EXPECT_EQ(IO_GetKeyboardKey(), 65);
    EXPECT_EQ(IO_GetKeyboardLastKey(), 66);
    EXPECT_EQ(IO_GetMouseButton(), 2);
    EXPECT_EQ(IO_GetMouseLastButton(), 3);
    EXPECT_EQ(Real("keyboard_key"), 65);
    EXPECT_EQ(Real("keyboard_lastkey"), 66);
    EXPECT_EQ(Real("mouse_button"), 2);
    EXPECT_EQ(Real("mouse_lastbutton"), 3);
    // Out of range values are refused by the input state and leave the old ones.
    ASSERT_EQ(Run("keyboard_key = 300; mouse_button = 7;"), "");
    EXPECT_EQ(Real("keyboard_key"), 65);
    EXPECT_EQ(Real("mouse_button"), 2);
}

TEST_F(InputVariablesTest, TypedTextIsReadAndReplaced)
{
    ASSERT_EQ(Run("keyboard_string = 'hello';"), "");
    EXPECT_EQ(IO_GetKeyboardString(), "hello");
    ASSERT_EQ(Run("keyboard_string += ' world';"), "");
    EXPECT_EQ(Text("keyboard_string"), "hello world");
    IO_Clear();
    EXPECT_EQ(Text("keyboard_string"), "");
    EXPECT_EQ(Real("keyboard_lastkey"), 0);
}

}  // namespace
}  // namespace vartest
