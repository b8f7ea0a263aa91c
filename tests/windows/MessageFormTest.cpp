// The message box's layout, short-cuts and keys, and its settings, worked on the form
// itself (no window is shown).
#include <gtest/gtest.h>

#include <string>

#include "platform/Input.h"
#include "platform/Window.h"
#include "windows/MessageBox.h"
#include "windows/MessageForm.h"

namespace {

// The Message_ functions work on one shared form, so it is reset on both sides of each test:
// alpha, background or Tag set by one test must not reach the next. Tests that build their own
// TMessageForm do not depend on that shared state.
class MessageFormTest : public ::testing::Test {
protected:
    void SetUp() override { Message_Reset(); }
    void TearDown() override { Message_Reset(); }
};

TEST_F(MessageFormTest, ShortcutIsTheCharacterAfterTheLastAmpersand)
{
    // The last ampersand decides, and only if a character follows it: "&&x" gives x, while "a&&"
    // ends in one and gives 0. The letter keeps its case here, and the caption keeps its
    // ampersands.
    const struct {
        const char* text;
        char32_t shortcut;
    } cases[] = {
        {"&Yes", U'Y'}, {"N&o", U'o'}, {"&a&b", U'b'}, {"end&", 0}, {"none", 0}, {"", 0}, {"&&x", U'x'}, {"a&&", 0},
    };
    for (const auto& c : cases) {
        TMyButton b;
        b.SetText(c.text);
        EXPECT_EQ(b.Shortcut(), c.shortcut) << c.text;
        EXPECT_EQ(b.Caption(), c.text);
    }
}

TEST_F(MessageFormTest, DefaultLayoutIsAsWideAsThePictureAndGrowsOnlyInHeight)
{
    TMessageForm form;
    form.PrepareMessage("Hello", "", "OK", "");
    form.CalculatePositions(1024, 768);
    EXPECT_EQ(form.clientWidth, TMessageForm::kDesignWidth);
    const int shortHeight = form.clientHeight;
    // The 48 is three gaps of 16: above the label, between label and buttons, and below the
    // buttons. With the button 25 high, its top is clientHeight - 41, which is label.y +
    // LabelHeight() + 16.
    EXPECT_EQ(shortHeight, form.LabelHeight() + 25 + 48);
    EXPECT_EQ(form.label.x, 24);
    EXPECT_EQ(form.label.y, 16);
    EXPECT_EQ(form.label.w, TMessageForm::kDesignWidth - 48);
    EXPECT_FALSE(form.buttons[0].visible);
    EXPECT_TRUE(form.buttons[1].visible);
    EXPECT_FALSE(form.buttons[2].visible);
    // Hidden buttons are placed too. The three slots are fixed: left at a margin of 24, middle
    // centred, right ending 24 before the edge, each for a button 80 wide.
    EXPECT_EQ(form.buttons[0].left, 24);
    EXPECT_EQ(form.buttons[1].left, (TMessageForm::kDesignWidth - 80) / 2);
    EXPECT_EQ(form.buttons[2].left, TMessageForm::kDesignWidth - 80 - 24);
    for (const TMyButton& b : form.buttons)
        EXPECT_EQ(b.top, form.clientHeight - 25 - 16);
    EXPECT_EQ(form.windowLeft, (1024 - form.clientWidth) / 2);
    EXPECT_EQ(form.windowTop, (768 - form.clientHeight) / 2);

    std::string longText;
    for (int k = 0; k < 60; ++k)
        longText += "word ";
    // Preparing the same form again replaces the earlier message. These 300 characters do not fit
    // one line at the fixed width, so the label wraps and the height alone grows.
    form.PrepareMessage(longText, "", "OK", "");
    form.CalculatePositions(1024, 768);
    EXPECT_EQ(form.clientWidth, TMessageForm::kDesignWidth);
    EXPECT_GT(form.clientHeight, shortHeight);

    // A line break of the text is a new line.
    form.PrepareMessage("one\rtwo", "", "OK", "");
    form.CalculatePositions(1024, 768);
    TMessageForm single;
    single.PrepareMessage("one", "", "OK", "");
    single.CalculatePositions(1024, 768);
    EXPECT_EQ(form.LabelHeight(), 2 * single.LabelHeight());
}

TEST_F(MessageFormTest, FixedSizePositionAndInputFieldPlaceEverything)
{
    TMessageForm form;
    // The four fixed values are set before CalculatePositions, which then takes them as they are:
    // the window is neither sized to its text nor centred on the 1024 x 768 screen.
    form.fixedwidth = 500;
    form.fixedheight = 300;
    form.fixedleft = 10;
    form.fixedtop = 20;
    form.PrepareInput("Name?", "player");
    form.CalculatePositions(1024, 768);
    EXPECT_EQ(form.clientWidth, 500);
    EXPECT_EQ(form.clientHeight, 300);
    EXPECT_EQ(form.windowLeft, 10);
    EXPECT_EQ(form.windowTop, 20);
    EXPECT_TRUE(form.editVisible);
    EXPECT_EQ(form.edit.x, 24);
    EXPECT_EQ(form.edit.w, 500 - 48);
    // The field stands directly above the button row with a gap of 16, so it moves with the
    // buttons when the height is fixed.
    EXPECT_EQ(form.edit.y, form.buttons[0].top - form.EditHeight() - 16);
    EXPECT_EQ(form.buttons[1].Caption(), "OK");
    EXPECT_FALSE(form.buttons[0].visible);

    TMessageForm automatic;
    automatic.PrepareInput("Name?", "player");
    automatic.CalculatePositions(1024, 768);
    // Without a fixed height the field adds its own height and one more gap of 16 to the height of
    // a plain message.
    EXPECT_EQ(automatic.clientHeight, automatic.LabelHeight() + 25 + 48 + automatic.EditHeight() + 16);
}

// Each row: the captions, the keys given (character, or a virtual key with Ctrl held),
// and the result.
TEST_F(MessageFormTest, KeysChooseButtons)
{
    struct RKey {
        char32_t ch;
        int32_t ctrlKey;
    };
    // The result is the button's number from 1 to 3, 0 for Escape, or -1 when the form stays open.
    // Enter and space take the first button that has a caption, so "OK" in the middle gives 2 and
    // "&Yes" on the left gives 1. Short-cuts ignore case, and when two buttons share a letter the
    // first wins.
    const struct {
        const char* c1;
        const char* c2;
        const char* c3;
        RKey key;
        int result;
    } cases[] = {
        {"", "OK", "", {'\r', 0}, 2},     {"", "OK", "", {' ', 0}, 2},         {"", "OK", "", {27, 0}, 0},
        {"&Yes", "", "&No", {'y', 0}, 1}, {"&Yes", "", "&No", {'Y', 0}, 1},    {"&Yes", "", "&No", {'n', 0}, 3},
        {"&Yes", "", "&No", {0, 'N'}, 3}, {"&Yes", "", "&No", {'\r', 0}, 1},   {"Yes", "", "No", {'y', 0}, -1},
        {"&A", "&A", "", {'a', 0}, 1},    {"", "", "", {'\r', 0}, -1},         {"", "", "&Go", {'g', 0}, 3},
    };
    for (const auto& c : cases) {
        TMessageForm form;
        form.PrepareMessage("?", c.c1, c.c2, c.c3);
        // A row with a ctrlKey goes through KeyDown, the others through KeyPress. Tag counts only
        // when the call reports that the form closes; otherwise the row's result is -1.
        const bool closed = c.key.ctrlKey ? form.KeyDown(c.key.ctrlKey, platform::kModControl) : form.KeyPress(c.key.ch);
        EXPECT_EQ(closed ? form.Tag : -1, c.result) << c.c1 << "/" << c.c2 << "/" << c.c3 << " key " << int(c.key.ch);
    }
    // Without Ctrl a key going down chooses nothing.
    TMessageForm form;
    form.PrepareMessage("?", "&Yes", "", "&No");
    EXPECT_FALSE(form.KeyDown('N', 0));
}

TEST_F(MessageFormTest, InputFieldTakesTypingAndKeepsItsTextOnEscape)
{
    TMessageForm form;
    form.PrepareInput("Name?", "player");
    EXPECT_FALSE(form.KeyPress('A'));  // the selected default is replaced
    EXPECT_FALSE(form.KeyPress('n'));
    EXPECT_FALSE(form.KeyPress(' '));  // a space is text here, not a button
    EXPECT_FALSE(form.KeyPress('n'));
    // Backspace takes off the last character: "An n" becomes "An " before the é is added.
    EXPECT_FALSE(form.KeyPress(8));
    EXPECT_FALSE(form.KeyPress(U'é'));
    EXPECT_EQ(form.editText, U"An é");
    EXPECT_TRUE(form.KeyPress(27));
    EXPECT_EQ(form.Tag, 0);
    EXPECT_EQ(form.editText, U"An é");
    // Enter takes the OK button; a short-cut letter with the field shown is text.
    TMessageForm other;
    other.PrepareInput("", "");
    EXPECT_TRUE(other.KeyPress('\r'));
    EXPECT_EQ(other.Tag, 2);
}

TEST_F(MessageFormTest, MouseClicksAButtonOnlyWhenPressedAndReleasedOnIt)
{
    TMessageForm form;
    form.PrepareMessage("?", "Yes", "", "No");
    form.CalculatePositions(800, 600);
    const TMyButton& no = form.buttons[2];
    // The press only marks the button as down; it is the release on the same button, here one
    // pixel further on, that closes the form and sets Tag.
    form.MouseDown(no.left + 5, no.top + 5);
    EXPECT_TRUE(form.buttons[2].down);
    EXPECT_TRUE(form.MouseUp(no.left + 6, no.top + 6));
    EXPECT_EQ(form.Tag, 3);
    form.MouseDown(no.left + 5, no.top + 5);
    // A release away from the pressed button must not close the form. Tag is not looked at here,
    // since it may still hold the 3 of the first click.
    EXPECT_FALSE(form.MouseUp(2, 2));
}

TEST_F(MessageFormTest, AlphaRoundsAndSwitchesBlending)
{
    // Alpha is held to the range 0 to 1, then scaled to 255 and rounded: 0.5 gives 127.5 and so
    // 128. Blending is off at full opacity, including the 2 that is cut to 1.
    const struct {
        double alpha;
        int value;
        bool blend;
    } cases[] = {{1, 255, false}, {0.5, 128, true}, {0, 0, true}, {2, 255, false}, {-1, 0, true}};
    for (const auto& c : cases) {
        Message_SetAlpha(c.alpha);
        EXPECT_EQ(Message_Form().alphaValue, c.value) << c.alpha;
        EXPECT_EQ(Message_Form().alphaBlend, c.blend) << c.alpha;
    }
}

TEST_F(MessageFormTest, ColourKeyFollowsEachNewPicture)
{
    platform::Image see = Paint_NewImage(10, 5, 0x00FF00);
    // Four bytes a pixel with alpha last: row 4 of a picture 10 wide starts at byte 160, so its
    // first pixel's alpha is byte 163. The colour bytes stay, which is why the key below is still
    // 0x00FF00.
    see.bgra[size_t(4) * 10 * 4 + 3] = 0;  // the bottom-left pixel is clear
    Message_SetBackground(&see);
    EXPECT_TRUE(Message_Form().transparent);
    EXPECT_EQ(Message_Form().transparentColor, 0x00FF00);
    const platform::Image opaque = Paint_NewImage(20, 6, 0x0000FF);
    Message_SetBackground(&opaque);
    EXPECT_FALSE(Message_Form().transparent);
    EXPECT_EQ(Message_Form().backgroundImage.width, 20);
    // A null picture leaves the previous one in place, so the width stays 20.
    Message_SetBackground(nullptr);
    EXPECT_EQ(Message_Form().backgroundImage.width, 20);
}

TEST_F(MessageFormTest, HeadlessShowGivesTheDefaultAnswerAndResetsTheResult)
{
    // The answers below hold only without a display, where no one can press a button: the first
    // button with a caption is taken, or 0 when there is none, and an input gives back its default
    // text.
    ASSERT_FALSE(platform::Display_Available());
    Message_Form().Tag = 3;
    EXPECT_EQ(Message_Show("text", "", "OK", ""), 2);
    EXPECT_EQ(Message_Show("text", "", "", ""), 0);
    // The 3 set above is gone: each call writes its own result over the old one.
    EXPECT_EQ(Message_Form().Tag, 0);
    EXPECT_EQ(Message_Show("q", "Yes", "", "No"), 1);
    EXPECT_EQ(Message_GetString("Name?", "player"), "player");
}

TEST_F(MessageFormTest, PictureShowsTheBackgroundButtonsAndText)
{
    TMessageForm form;
    const platform::Image back = Paint_NewImage(200, 100, 0x102030);
    form.SetBackground(&back);
    const platform::Image normal = Paint_NewImage(40, 20, 0x0000FF);
    const platform::Image hover = Paint_NewImage(40, 20, 0x00FF00);
    form.SetButtonImages(normal, hover, hover);
    form.PrepareMessage("Hi", "", "", "B");
    form.CalculatePositions(800, 600);
    EXPECT_EQ(form.clientWidth, 200);
    platform::Image picture = form.Compose();
    ASSERT_EQ(picture.width, 200);
    ASSERT_EQ(picture.height, form.clientHeight);
    // Packs the B, G, R, A bytes of a pixel as 0xBBGGRR, red lowest, to match the colours given to
    // Paint_NewImage; 0x0000FF is therefore red.
    auto at = [&](int x, int y) {
        const uint8_t* p = &picture.bgra[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
        return p[2] | (p[1] << 8) | (p[0] << 16);
    };
    EXPECT_EQ(at(2, 2), 0x102030);
    const TMyButton& b = form.buttons[2];
    // The button takes the width of its picture, 40 instead of 80, so it starts at 200 - 40 - 24 =
    // 136.
    EXPECT_EQ(b.left, 200 - 40 - 24);
    EXPECT_EQ(at(b.left + 1, b.top + 1), 0x0000FF);
    EXPECT_EQ(at(form.buttons[0].left + 1, form.buttons[0].top + 1), 0x102030);  // hidden
    // The hover picture appears only in a picture composed after the move; the one composed
    // earlier does not change.
    form.MouseMove(b.left + 1, b.top + 1);
    picture = form.Compose();
    EXPECT_EQ(at(b.left + 1, b.top + 1), 0x00FF00);
    // Some ink of the text in its white.
    int white = 0;
    // Only pure white pixels are counted, since smoothed glyph edges mix with the background; a
    // few are enough to prove that text was drawn.
    for (int y = form.label.y; y < form.label.y + form.LabelHeight(); ++y)
        for (int x = form.label.x; x < form.label.x + 40; ++x)
            white += at(x, y) == 0xFFFFFF;
    EXPECT_GT(white, 3);
}

}  // namespace
