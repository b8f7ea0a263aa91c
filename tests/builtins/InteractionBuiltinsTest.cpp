// The message, high-score, menu and dialog built-ins as game code calls them, with no
// display: every window gives its default answer at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "builtins/input/InputBuiltins.h"
#include "builtins/interaction/InteractionBuiltins.h"
#include "builtins/Placeholder.h"
#include "platform/Registry.h"
#include "script/Function.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "tests/support/TempDir.h"
#include "windows/GameInfo.h"
#include "windows/Highscore.h"
#include "windows/MessageBox.h"
#include "windows/MessageForm.h"
#include "windows/Windows.h"
#include "world/RunState.h"

namespace {

using bvtest::Call;
using bvtest::R;
using bvtest::S;

// Points the registry at a temporary folder and resets the windows' state on both sides of a test,
// so that no test meets settings or scores left by another.
class InteractionBuiltinsTest : public bvtest::BuiltinsTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so its environment is there while
        // this one's state is put in and taken out.
        BuiltinsTest::SetUp();
        platform::Registry_SetFolder(m_dir.path());
        Windows_ResetAll();
        Run_GameId = 99;
        Game_Score = 0;
    }
    void TearDown() override
    {
        Windows_ResetAll();
        // m_dir is a member and goes only after TearDown, so the registry lets go of the folder
        // while it still exists.
        platform::Registry_Reset();
        Run_GameId = 0;
        Game_Score = 0;
        BuiltinsTest::TearDown();
    }
    bvtest::TempDir m_dir;
};

TEST_F(InteractionBuiltinsTest, MessageTextsOfValues)
{
    // Whole reals print without decimals and others with two, so 1/3 gives 0.33. A # turns into a
    // carriage return, while a backslash before it keeps it as a plain #.
    const struct {
        RValue value;
        std::string text;
    } cases[] = {
        {R(2.5), "2.50"}, {R(3), "3"}, {R(-7), "-7"}, {R(1.0 / 3), "0.33"}, {S("a#b"), "a\rb"}, {S("a\\#b"), "a#b"},
        {S("#x"), "\rx"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Interaction_MessageText(c.value), c.text);
}

TEST_F(InteractionBuiltinsTest, TypedIntegers)
{
    // Blanks around the number are allowed, but the rest must be digits with an optional sign:
    // "12a" fails as a whole instead of giving 12. The lowest 32-bit value is accepted although
    // its magnitude, 2147483648, does not fit a positive int32_t.
    const struct {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {{"12", true, 12},    {" -4 ", true, -4},     {"12a", false, 0}, {"", false, 0},
                 {"+", false, 0},     {"99999999999", false, 0}, {"-2147483648", true, INT32_MIN}};
    for (const auto& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(Interaction_ParseInteger(c.text, v), c.ok) << c.text;
        // The value counts only on success; nothing is asserted about what a refused text leaves
        // in v.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST_F(InteractionBuiltinsTest, HeadlessWindowsGiveTheirDefaultAnswers)
{
    EXPECT_EQ(Call("show_message", {S("hello")}).val, 0);
    EXPECT_EQ(Call("show_question", {S("really?")}).val, 1);
    // The answer is the number of a button, counted from 1. Only the second has a text here, so it
    // is 2; with three empty texts the next call gives 0.
    EXPECT_EQ(Call("show_message_ext", {S("pick"), S(""), S("Middle"), S("")}).val, 2);
    EXPECT_EQ(Call("show_message_ext", {S("pick"), S(""), S(""), S("")}).val, 0);
    EXPECT_EQ(Call("get_integer", {S("n?"), R(42)}).val, 42);
    EXPECT_EQ(Call("get_string", {S("s?"), S("dflt")}).str, "dflt");
    // The given colour 255 is not the answer here: without a choice get_color gives -1, unlike
    // get_integer and get_string, which hand back their default.
    EXPECT_EQ(Call("get_color", {R(255)}).val, -1);
    // The suggested name a.txt is not returned either. An empty text is what a script sees when no
    // file was chosen.
    EXPECT_EQ(Call("get_open_filename", {S("Text|*.txt"), S("a.txt")}).str, "");
    EXPECT_EQ(Call("get_save_filename", {S("Text|*.txt"), S("a.txt")}).str, "");
    EXPECT_EQ(Call("get_directory", {S("/tmp")}).str, "");
    EXPECT_EQ(Call("get_directory_alt", {S("Pick"), S("/")}).str, "");
    // The menus return the default passed as their last argument, here -1 and then 7.
    EXPECT_EQ(Call("show_menu", {S("New|-|Open|Quit"), R(-1)}).val, -1);
    EXPECT_EQ(Call("show_menu_pos", {R(10), R(10), S("a|b"), R(7)}).val, 7);
    EXPECT_EQ(bvtest::LastError(), "");
}

TEST_F(InteractionBuiltinsTest, DialogsKeepTheWorkingFolder)
{
    // Taken before the calls, because a dialog that changed the process's folder would break
    // relative paths used afterwards.
    const std::filesystem::path before = std::filesystem::current_path();
    (void)Call("get_open_filename", {S(""), S("")});
    (void)Call("get_directory", {S("")});
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(InteractionBuiltinsTest, HighScoresThroughTheBuiltins)
{
    (void)Call("highscore_add", {S("Ann"), R(300)});
    (void)Call("highscore_add", {S("Bob"), R(500)});
    // Ranks start at 1 and go by score, not by order of entry: Bob's 500 was added after Ann's 300
    // and still comes first.
    EXPECT_EQ(Call("highscore_name", {R(1)}).str, "Bob");
    EXPECT_EQ(Call("highscore_value", {R(2)}).val, 300);
    EXPECT_EQ(Call("highscore_name", {R(3)}).str, "<nobody>");
    // Rank 0 lies outside the table and reads as 0.
    EXPECT_EQ(Call("highscore_value", {R(0)}).val, 0);
    (void)Call("highscore_set_strings", {S("Best"), S("-"), S("bye")});
    (void)Call("highscore_clear");
    // After the clear, an empty row shows the second text given to highscore_set_strings in place
    // of "<nobody>".
    EXPECT_EQ(Call("highscore_name", {R(1)}).str, "-");
    EXPECT_EQ(Score_Settings.caption, "Best");
    (void)Call("highscore_set_font", {S("Arial"), R(20), R(7)});
    // The size 20 is taken over, while the style 7 ends as 0.
    EXPECT_EQ(Score_Settings.fontSize, 20);
    EXPECT_EQ(Score_Settings.fontStyle, 0);
    (void)Call("highscore_set_colors", {R(1), R(2), R(3)});
    EXPECT_EQ(Score_Settings.otherColor, 3);
    (void)Call("highscore_show_ext", {R(10), R(-1), R(0), R(4), R(5), S("Arial"), R(9)});
    EXPECT_EQ(Score_Settings.border, false);
    // The 10 passed first to highscore_show_ext is entered as a score. It reaches rank 1 only
    // because the table was cleared above; Bob's 500 would have stayed ahead of it.
    EXPECT_EQ(Call("highscore_value", {R(1)}).val, 10);
    EXPECT_EQ(Call("highscore_name", {R(1)}).str, "");
}

TEST_F(InteractionBuiltinsTest, AddCurrentAsksAtTheLastScoreButEntersOnlyAboveOne)
{
    // A table of ten 0s: a score of 0 is asked for but does not enter.
    Game_Score = 0;
    (void)Call("highscore_add_current");
    EXPECT_EQ(Call("highscore_name", {R(1)}).str, "<nobody>");
    // 5 is above the 0 in the last row, so this time the score enters, under the name "player"
    // that the window gives unasked.
    Game_Score = 5;
    (void)Call("highscore_add_current");
    EXPECT_EQ(Call("highscore_name", {R(1)}).str, "player");
    EXPECT_EQ(Call("highscore_value", {R(1)}).val, 5);
    // The form keeps the text of the last window, so the prompt can still be read after the call
    // has returned.
    EXPECT_EQ(Message_Form().labelText, "You reached a place in the highscore table.\rPlease provide your name.");
}

TEST_F(InteractionBuiltinsTest, MessageSettingsReachTheForm)
{
    (void)Call("message_text_font", {S("Courier New"), R(14), R(255), R(3)});
    EXPECT_EQ(Message_GetTextFont().name, "Courier New");
    EXPECT_EQ(Message_GetTextFont().size, 14);
    EXPECT_EQ(Message_GetTextFont().color, 255);
    // Style 3 has both bits set: 1 for bold and 2 for italic.
    EXPECT_TRUE(Message_GetTextFont().bold && Message_GetTextFont().italic);
    (void)Call("message_text_font", {S(""), R(-1), R(-1), R(9)});
    // An empty name keeps the earlier font name, so a script can change the other values alone.
    EXPECT_EQ(Message_GetTextFont().name, "Courier New");
    EXPECT_TRUE(Message_GetTextFont().bold);
    (void)Call("message_button_font", {S("Arial"), R(10), R(0xFF00), R(0)});
    EXPECT_EQ(Message_Form().buttons[2].font.color, 0xFF00);
    EXPECT_FALSE(Message_GetButtonFont().bold);
    (void)Call("message_text_charset", {R(2), R(204)});
    // The first argument picks the font to change, and 2 is the one used for input.
    EXPECT_EQ(Message_GetInputFont().charset, 204);
    (void)Call("message_mouse_color", {R(0x123456)});
    EXPECT_EQ(Message_Form().buttons[0].col, 0x123456);
    (void)Call("message_input_color", {R(77)});
    EXPECT_EQ(Message_Form().inputColor, 77);
    (void)Call("message_position", {R(3), R(4)});
    (void)Call("message_size", {R(300), R(-1)});
    EXPECT_EQ(Message_Form().fixedleft, 3);
    EXPECT_EQ(Message_Form().fixedwidth, 300);
    // The -1 is stored as given and not replaced by a computed height.
    EXPECT_EQ(Message_Form().fixedheight, -1);
    (void)Call("message_caption", {R(1), S("Title")});
    EXPECT_TRUE(Message_Form().border);
    EXPECT_EQ(Message_Form().caption, "Title");
    (void)Call("message_alpha", {R(0.5)});
    // Half of 255 is 127.5 and the form holds 128, so cutting the fraction off would fail here.
    EXPECT_EQ(Message_Form().alphaValue, 128);
}

TEST_F(InteractionBuiltinsTest, MissingPicturesAreReported)
{
    (void)Call("message_background", {R(3)});
    EXPECT_EQ(bvtest::LastError(), "Trying to set a non-existing message background");
    // Without this the first message could still be standing when the second call is checked.
    bvtest::ClearError();
    (void)Call("message_button", {R(0)});
    EXPECT_EQ(bvtest::LastError(), "Trying to set a non-existing message button");
}

TEST_F(InteractionBuiltinsTest, TheAreaHasItsHandlersTheSplashIncluded)
{
    for (int32_t k = 0; k < kInteractionMessageHandlerCount; ++k) {
        const int32_t id = static_cast<int32_t>(kInteractionMessageHandlers[k].id);
        EXPECT_GE(id, BuiltinArea_First(BuiltinArea::Interaction));
        EXPECT_LT(id, BuiltinArea_First(BuiltinArea::Input));
        // The table entry must hold a real routine, not a placeholder. The function's name is
        // printed because a bare id would say little.
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
    }
    int32_t id = -1;
    ASSERT_TRUE(Function_Resolve("show_message", id));
    // These two names pin the layout: show_message stands 22 places after the area's first id and
    // get_directory_alt in its last place. Adding or moving a function in the area shifts ids and
    // fails here.
    EXPECT_EQ(id, BuiltinArea_First(BuiltinArea::Interaction) + 22);
    ASSERT_TRUE(Function_Resolve("get_directory_alt", id));
    EXPECT_EQ(id, BuiltinArea_First(BuiltinArea::Input) - 1);
    for (int32_t k = 0; k < kInteractionSplashHandlerCount; ++k) {
        id = static_cast<int32_t>(kInteractionSplashHandlers[k].id);
        EXPECT_GE(id, BuiltinArea_First(BuiltinArea::Interaction));
        // The splash functions fill the 22 places before show_message, so their ids must stay
        // below it.
        EXPECT_LT(id, BuiltinArea_First(BuiltinArea::Interaction) + 22);
        EXPECT_EQ(FunctionTable[static_cast<size_t>(id)].f_routine, kInteractionSplashHandlers[k].routine);
    }
    // No stand-in is left in the area.
    for (id = BuiltinArea_First(BuiltinArea::Interaction); id < BuiltinArea_First(BuiltinArea::Input); ++id)
        EXPECT_FALSE(Placeholder_Is(id)) << FunctionTable[static_cast<size_t>(id)].f_name;
}

TEST_F(InteractionBuiltinsTest, LoadInfoReplacesTheDocumentOnlyFromAFile)
{
    // A known document makes it visible that the failed load left it alone.
    GameInfo.document = "{\\rtf1 old}";
    EXPECT_EQ(Call("load_info", {S(m_dir.File("missing.rtf"))}).val, 0);
    EXPECT_EQ(GameInfo.document, "{\\rtf1 old}");
    const std::string file = m_dir.File("info.txt");
    {
        // Binary mode keeps the line break as one byte on every platform, and the file is closed
        // before load_info reads it.
        std::FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fputs("plain\nnew", f);
        std::fclose(f);
    }
    EXPECT_EQ(Call("load_info", {S(file)}).val, 1);
    EXPECT_EQ(GameInfo.document, "plain\nnew");
    EXPECT_EQ(GameInfo.caption, "Game Information");
}

TEST_F(InteractionBuiltinsTest, QuestionAndMessageActions)
{
    EXPECT_EQ(Call("action_if_question", {S("Sure?")}).val, 1);
    // A question uses the outer two of the three buttons and hides the middle one.
    EXPECT_EQ(Message_Form().buttons[0].Caption(), "Yes");
    EXPECT_EQ(Message_Form().buttons[2].Caption(), "No");
    EXPECT_FALSE(Message_Form().buttons[1].visible);
    (void)Call("action_message", {S("a#b")});
    EXPECT_EQ(Message_Form().labelText, "a\rb");
    // Set before the table is shown, because showing it enters the current score: rank 1 reads 40
    // below.
    Game_Score = 40;
    (void)Call("action_highscore_show", {R(-1), R(0), R(255), R(0), S("Arial,14,0,1,0,0,0")});
    EXPECT_EQ(Score_Settings.fontName, "Arial");
    EXPECT_EQ(Score_Settings.fontSize, 14);
    // The only 1 in the font text is its fourth field, so the style 1 can come from nowhere else.
    EXPECT_EQ(Score_Settings.fontStyle, 1);
    EXPECT_FALSE(Score_Settings.border);
    EXPECT_EQ(Call("highscore_value", {R(1)}).val, 40);
    (void)Call("action_highscore_clear");
    EXPECT_EQ(Call("highscore_value", {R(1)}).val, 0);
    (void)Call("action_show_info");
    EXPECT_EQ(bvtest::LastError(), "");
}

}  // namespace
