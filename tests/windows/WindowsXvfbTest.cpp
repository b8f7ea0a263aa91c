// The runner's own windows opened for real on an X server (Xvfb): what the screen shows
// of the message box (designed, skinned, and with see-through holes that show the screen
// behind), the high-score table with a new entry, and the game information in its own
// window and over the game window, and keys driven into them changing the answer. The
// test runs itself again under xvfb-run; without xvfb-run it is skipped. BV_XVFB_KEEP
// names a folder that keeps the screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "graphics/Device.h"
#include "graphics/GameWindow.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/Registry.h"
#include "platform/Window.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"
#include "tests/windows/RealWindow.h"
#include "windows/GameInfo.h"
#include "windows/GameInfoWindow.h"
#include "windows/Highscore.h"
#include "windows/MessageBox.h"
#include "windows/MessageForm.h"
#include "windows/ModalWindow.h"
#include "windows/ScrollBar.h"
#include "windows/Windows.h"
#include "world/RunState.h"

namespace {

using bvtest::RScreenShot;

// Watches a shown window (in at most 2000 turns of the loop), and drives the keys.
void WatchWindows(const std::string& name, const std::function<bool(const RScreenShot&)>& ready,
           const std::function<void(const RScreenShot&)>& check, const std::function<void()>& keys)
{
    // The watch is only set up here: callers place it before the call that opens the window,
    // because that call returns only once the window has closed. The key step is captured by copy,
    // and the two integers handed to it are dropped.
    bvtest::Window_Watch(name, "window", ready, check, [keys](int, int) { keys(); }, 2000);
}

// Press and release go out as a pair, so no key is left held down for the next window.
void Key(int32_t vk)
{
    EXPECT_TRUE(platform::Input_InjectKey(vk, true));
    EXPECT_TRUE(platform::Input_InjectKey(vk, false));
}

// Compares the three colour bytes one by one and allows each to differ by 8, so 0x0808F7 still
// matches 0x0000FF while 0x0909F6 does not. A negative first colour is refused at the end, since
// the low bytes of -1 are all 255 and would otherwise pass for white.
bool NearColour(int32_t a, int32_t b)
{
    for (int s = 0; s < 24; s += 8)
        if (std::abs(((a >> s) & 255) - ((b >> s) & 255)) > 8)
            return false;
    return a >= 0;
}

// Two boxes in their designed look. The first has one button and is closed with Escape, which
// gives 0; the second is answered by typing a letter, which gives the position of the button that
// owns it.
void DefaultMessageBox()
{
    TMessageForm& form = Message_Form();
    WatchWindows(
        "message_default",
        [](const RScreenShot& s) { return s.At(5, 5) == 0x302C2C; },
        [&](const RScreenShot& s) {
            EXPECT_EQ(s.width, TMessageForm::kDesignWidth);
            const TMyButton& ok = form.buttons[1];
            EXPECT_EQ(s.At(ok.left + 3, ok.top + 3), 0x5A5050);  // the designed button face
            // Only the second caption is given, so the place of the first button must show the
            // plain form colour.
            EXPECT_EQ(s.At(form.buttons[0].left + 3, form.buttons[0].top + 3), 0x302C2C);  // no first button
            // Only exact white counts, so the blended edges of the letters are left out, and a low
            // limit of 5 is enough to prove that text was drawn.
            EXPECT_GT(s.Count(form.label.x, form.label.y, form.label.x + 120, form.label.y + form.LabelHeight(),
                              [](int32_t c) { return c == 0xFFFFFF; }),
                      5);  // the white text
        },
        [] { Key(platform::kVkEscape); });
    EXPECT_EQ(Message_Show("Hello from the message box", "", "OK", ""), 0);

    // The letter after the ampersand picks its button without Alt: "n" belongs to "&No", the third
    // caption, so the answer is 3 even though the second button is absent.
    WatchWindows("message_question", [](const RScreenShot& s) { return s.At(5, 5) == 0x302C2C; },
          [](const RScreenShot&) {}, [] { EXPECT_TRUE(platform::Input_InjectText("n")); });
    EXPECT_EQ(Message_Show("Play again?", "&Yes", "", "&No"), 3);
}

// The same box with a picture behind it, picture buttons and a changed font. The form must take
// its width from the background and its button size from the images.
void SkinnedMessageBox()
{
    const platform::Image back = Paint_NewImage(260, 90, 0x804000);
    Message_SetBackground(&back);
    // Colours hold blue in the high byte and red in the low one, so 0x0000FF is red and 0x804000
    // is mostly blue.
    const platform::Image normal = Paint_NewImage(60, 20, 0x0000FF);
    const platform::Image hover = Paint_NewImage(60, 20, 0x00FF00);
    Message_SetButtonImages(normal, hover, hover);
    RFormFont font = Message_GetTextFont();
    font.color = 0x00FFFF;
    font.size = 12;
    Message_SetTextFont(font);
    TMessageForm& form = Message_Form();
    WatchWindows(
        "message_skinned", [](const RScreenShot& s) { return s.At(2, 2) == 0x804000; },
        [&](const RScreenShot& s) {
            EXPECT_EQ(s.width, 260);
            EXPECT_EQ(s.At(form.buttons[0].left + 2, form.buttons[0].top + 2), 0x0000FF);
            EXPECT_EQ(s.At(form.buttons[2].left + 2, form.buttons[2].top + 2), 0x0000FF);
            // The last button ends 24 pixels before the right edge: 260 - 60 - 24 puts its left
            // side at 176.
            EXPECT_EQ(form.buttons[2].left, 260 - 60 - 24);
            EXPECT_GT(s.Count(0, 0, s.width, form.label.y + form.LabelHeight(),
                              [](int32_t c) { return c == 0x00FFFF; }),
                      5);  // the yellow text
        },
        [] { EXPECT_TRUE(platform::Input_InjectText("y")); });
    EXPECT_EQ(Message_Show("A skinned question", "&Yes", "", "&No"), 1);

    // The next test uses the same form, so the skin is dropped here, while the local images still
    // exist.
    Message_Reset();
}

// A picture whose bottom-left corner is see-through: the window has holes there, which
// show the screen's background rather than the key colour.
void KeyedMessageBox()
{
    static constexpr int32_t kRoot = 0x336699, kFace = 0x804000, kKey = 0xFF00FF;
    static constexpr int kW = 260, kH = 90, kCorner = 16;
    // The root colour differs from both the face and the key colour, so a pixel in the hole tells
    // which of the three is on the screen.
    ASSERT_TRUE(bvtest::Screen_SetBackground(kRoot));
    platform::Image back = Paint_NewImage(kW, kH, kFace);
    // Covers the 16 x 16 block at the bottom left, rows 74 to 89, with row 0 at the top of the
    // picture.
    for (int y = kH - kCorner; y < kH; ++y)
        for (int x = 0; x < kCorner; ++x) {
            // Four bytes per pixel and kW pixels per row: the block's first pixel, x 0 and y 74,
            // starts at byte (74 * 260 + 0) * 4 = 76960. The bytes run blue, green, red, alpha,
            // which is why the high byte of kKey goes first.
            uint8_t* p = &back.bgra[(size_t(y) * kW + size_t(x)) * 4];
            p[0] = uint8_t(kKey >> 16), p[1] = uint8_t(kKey >> 8), p[2] = uint8_t(kKey), p[3] = 0;
        }
    Message_SetBackground(&back);
    Message_SetSize(kW, kH);
    TMessageForm& form = Message_Form();
    // The form has to find the see-through pixels in the picture by itself, as nothing here sets
    // this flag.
    ASSERT_TRUE(form.transparent);
    WatchWindows(
        "message_keyed", [](const RScreenShot& s) { return s.At(s.width - 3, 2) == kFace; },
        [&](const RScreenShot& s) {
            // The size is a fatal check because the points below are computed from kW and kH and
            // mean nothing in a window of another size.
            ASSERT_EQ(s.width, kW);
            ASSERT_EQ(s.height, kH);
            // Guards the test's own premise: a visible button must start right of the corner or
            // end above it, or its face would be drawn where the hole is expected.
            for (const TMyButton& b : form.buttons)
                ASSERT_TRUE(!b.visible || b.left >= kCorner || b.top + b.height <= kH - kCorner) << "a button covers it";
            // Samples the hole at its bottom-left pixel (0,89), its middle (8,82) and its
            // top-right pixel (15,74), so a hole that is too small or shifted is noticed.
            for (auto [x, y] : {std::pair{0, kH - 1}, {kCorner / 2, kH - kCorner / 2}, {kCorner - 1, kH - kCorner}})
                EXPECT_EQ(s.At(x, y), kRoot) << x << "," << y << ": the key colour is not a hole";
            EXPECT_EQ(s.At(kCorner, kH - 1), kFace);       // just right of the hole
            EXPECT_EQ(s.At(0, kH - kCorner - 1), kFace);   // just above it
        },
        [] { Key(platform::kVkEscape); });
    EXPECT_EQ(Message_Show("A box with holes", "", "OK", ""), 0);
    Message_Reset();
}

// A score between two existing ones opens the table with a new row to fill in. The picture is
// checked before the name is typed, and the stored table after the window has closed.
void HighscoreTable()
{
    Run_GameId = 5;
    Highscore_Clear();
    Highscore_Add("Ann", 900);
    Highscore_Add("Bob", 500);
    Score_Settings.newColor = 0x0000FF;
    Score_Settings.otherColor = 0x000000;
    // 650 falls between 900 and 500, so the new entry takes the second row, one step below the
    // first.
    const int rowTop = TScoreForm::kFirstRow + TScoreForm::kRowStep;  // rank 2
    WatchWindows(
        "highscore", [](const RScreenShot& s) { return s.At(3, 3) == 0xF0FBFF; },
        [&](const RScreenShot& s) {
            EXPECT_EQ(s.width, TScoreForm::kClientWidth);
            EXPECT_EQ(s.height, TScoreForm::kClientHeight);
            auto red = [](int32_t c) { return c == 0x0000FF; };
            auto black = [](int32_t c) { return c == 0; };
            EXPECT_GT(s.Count(0, rowTop, s.width, rowTop + TScoreForm::kRowStep, red), 10);
            // No black at all in the new row: the rank, the name and the score must all use the
            // new colour.
            EXPECT_EQ(s.Count(0, rowTop, s.width, rowTop + TScoreForm::kRowStep, black), 0);
            EXPECT_GT(s.Count(0, TScoreForm::kFirstRow, s.width, rowTop, black), 10);
            // The new score, right-aligned at its column.
            EXPECT_GT(s.Count(TScoreForm::kScoreRight - 40, rowTop, TScoreForm::kScoreRight + 1,
                              rowTop + TScoreForm::kRowStep, red),
                      5);
        },
        [] {
            // The typed text becomes the name of the new row, and Return accepts it and closes the
            // window, which lets Highscore_Show return.
            EXPECT_TRUE(platform::Input_InjectText("Zed"));
            Key(platform::kVkReturn);
        });
    Highscore_Show(650);
    EXPECT_EQ(Highscore_GetName(2), "Zed");
    EXPECT_EQ(Highscore_GetValue(2), 650);
    // The insertion moves Bob from rank 2 to rank 3 instead of replacing him.
    EXPECT_EQ(Highscore_GetName(3), "Bob");
}

// Fills the shared settings for the information tests. It leaves showInGameWindow as it finds it,
// so a test that wants the text over the game window sets the flag after this call.
void SetInformation()
{
    // The colour table's first entry is empty, so \cf1 means the red one. \qc centres the line,
    // and \fs48 counts half points, giving 24 point letters.
    GameInfo.document = "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\pard\\qc\\cf1\\fs48 Information\\par}";
    GameInfo.backgroundColor = 0xE0FFFF;
    GameInfo.caption = "About the game";
    GameInfo.left = 40;
    GameInfo.top = 40;
    GameInfo.width = 300;
    GameInfo.height = 200;
    GameInfo.pauseGame = true;
    // The fields are written directly, so the change of document has to be announced; a test that
    // replaces the text afterwards calls this again.
    GameInfo_DocumentChanged();
}

void CheckInformation(const RScreenShot& s)
{
    EXPECT_EQ(s.At(3, s.height - 3), 0xE0FFFF);
    // The bounds start crossed, so a picture without red leaves right at -1 and fails the check
    // below instead of giving a false centre.
    int left = s.width, right = -1;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < s.width; ++x)
            if (NearColour(s.At(x, y), 0x0000FF)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GT(right, left) << "no red text";
    EXPECT_NEAR((left + right) / 2.0, (s.width - TVScrollBar::kWidth) / 2.0, 6);  // centred beside the scroll bar
}

void InformationWindow()
{
    SetInformation();
    WatchWindows("information_window", [](const RScreenShot& s) { return s.At(3, s.height - 3) == 0xE0FFFF; },
          CheckInformation, [] { Key(platform::kVkEscape); });
    GameInfo_Show();
    EXPECT_FALSE(GameInfo_IsWindowShown());
}

// A text longer than the window: the scroll bar at the right shows that more follows, and
// a click on the track below its thumb shows the next page.
void LongInformationWindow()
{
    // Takes the common settings first and then replaces the short document with 60 lines, far more
    // than fit in a height of 200.
    SetInformation();
    std::string lines;
    for (int k = 1; k <= 60; ++k)
        lines += "Line " + std::to_string(k) + " of the game information\\par ";
    GameInfo.document = "{\\rtf1 " + lines + "}";
    GameInfo_DocumentChanged();
    // Only a reference is taken here; the bar's rectangle and thumb are read inside the callbacks,
    // when the window is open and laid out.
    const TVScrollBar& bar = GameInfo_Form().ScrollBar();
    WatchWindows(
        "information_long",
        [](const RScreenShot& s) { return s.At(3, s.height - 3) == 0xE0FFFF && s.At(s.width - 8, 8) != 0xE0FFFF; },
        [&](const RScreenShot& s) {
            // The thumb's middle is compared with a point on the track 4 pixels above the lower
            // arrow, which is as high as the bar is wide. The two must differ in colour, and the
            // track must differ from the page too.
            const RFormRect r = bar.Rect();
            EXPECT_EQ(r.x, s.width - TVScrollBar::kWidth);
            // A short thumb at the top, the empty track below it.
            EXPECT_LT(bar.ThumbHeight(), r.h / 3);
            const int mid = r.x + r.w / 2;
            EXPECT_NE(s.At(mid, bar.ThumbTop() + bar.ThumbHeight() / 2), s.At(mid, r.y + r.h - r.w - 4));
            EXPECT_NE(s.At(mid, r.y + r.h / 2), 0xE0FFFF);
        },
        [&] {
            // Clicks that same point on the track, well below the thumb, and then closes the
            // window; the scroll position can still be read afterwards.
            const RFormRect r = bar.Rect();
            EXPECT_TRUE(platform::Input_InjectMouseMove(r.x + r.w / 2, r.y + r.h - r.w - 4));
            EXPECT_TRUE(platform::Input_InjectMouseButton(1, true));
            EXPECT_TRUE(platform::Input_InjectMouseButton(1, false));
            Key(platform::kVkEscape);
        });
    GameInfo_Show();
    // One page is the full height of the window, so a single click moves the text by 200 pixels.
    EXPECT_EQ(GameInfo_Form().scrollY, GameInfo.height);
}

void InformationInGameWindow()
{
    std::unique_ptr<platform::Window> window;
    ASSERT_NO_FATAL_FAILURE(bvtest::GameWindow_Open(window));
    SetInformation();
    GameInfo.showInGameWindow = true;
    WatchWindows(
        "information_in_game_window",
        [](const RScreenShot& s) { return s.At(3, s.height - 3) == 0xE0FFFF; },
        [](const RScreenShot& s) {
            // The picture is the game window's, 320 wide, and not the 300 set for a separate
            // information window.
            EXPECT_EQ(s.width, 320);
            CheckInformation(s);
        },
        [] { Key(platform::kVkEscape); });
    GameInfo_Show();
    EXPECT_FALSE(GameInfo_IsEmbeddedShown());
    // Device and window settings are reset while the window still exists; the unique_ptr destroys
    // it only when the function returns.
    GR_D3D_ResetState();
    Window_Reset();
}

// The game information over a game window whose drawing area is scaled, stretched, fitted
// with bands or centred on the full screen: a click where the scroll bar's lower arrow is
// drawn scrolls one line (20 pixels).
void InformationInGameWindowAtEveryScale()
{
    // At scale 2 the 320 x 240 drawing area becomes 640 x 480. Scales 0 and -1 share a 500 x 300
    // client area whose proportions differ from the game's, so stretching and fitting give
    // different rectangles.
    const struct {
        const char* name;
        double scale;
        bool fullScreen;
        int width, height;  // the client area, when the scale does not give it
    } cases[] = {
        {"scale_200", 2, false, 0, 0},
        {"scale_0", 0, false, 500, 300},
        {"scale_fit", -1, false, 500, 300},
        {"full_screen", 1, true, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<platform::Window> window;
        ASSERT_NO_FATAL_FAILURE(bvtest::GameWindow_Open(window));
        Window_SetRegionScale(c.scale, true);
        if (c.width > 0)
            Window_SetSize(c.width, c.height);
        Window_SetFullScreen(c.fullScreen);
        SetInformation();
        std::string lines;
        for (int k = 1; k <= 60; ++k)
            lines += "Line " + std::to_string(k) + " of the game information\\par ";
        GameInfo.document = "{\\rtf1 " + lines + "}";
        GameInfo.showInGameWindow = true;
        GameInfo_DocumentChanged();
        int stage = 0;
        // This hook is written out because the test needs two pictures, before and after the
        // click. Returning false asks for another call, so a failed grab or an unfinished drawing
        // is simply tried again; true ends the watch.
        ModalWindow_SetShownHook([&](platform::Window& shown) {
            int x = 0, y = 0, w = 0, h = 0;
            shown.GetPosition(x, y);
            shown.GetSize(w, h);
            RScreenShot shot;
            if (!bvtest::Screen_Grab(x, y, w, h, shot))
                return false;
            if (stage == 0) {
                // The drawing area's 320 x 240 pixels as the window shows them.
                const RWindowRect area = Window_GetDrawRect();
                if (shot.At(area.left + 3, area.top + area.height - 3) != 0xE0FFFF)
                    return false;
                bvtest::Screen_Keep(shot, std::string("information_") + c.name + "_before");
                // The bar's rectangle is in the game's 320 x 240 pixels, not in those of the
                // window. The arrow is a square at its lower end, so its centre lies half a bar
                // width above the bottom.
                const RFormRect bar = GameInfo_Form().ScrollBar().Rect();
                const double arrowX = bar.x + bar.w / 2.0, arrowY = bar.y + bar.h - bar.w / 2.0;
                platform::Input_SetWindow(&shown);
                // Scales the point by the shown size of the drawing area and adds the area's
                // offset. With scale_200, a game x of 160 becomes 160 * 640 / 320 = 320 pixels
                // from the area's left edge.
                EXPECT_TRUE(platform::Input_InjectMouseMove(area.left + int(arrowX * area.width / 320),
                                                            area.top + int(arrowY * area.height / 240)));
                EXPECT_TRUE(platform::Input_InjectMouseButton(1, true));
                EXPECT_TRUE(platform::Input_InjectMouseButton(1, false));
                stage = 1;
                return false;
            }
            bvtest::Screen_Keep(shot, std::string("information_") + c.name + "_after");
            EXPECT_EQ(GameInfo_Form().scrollY, 20);
            Key(platform::kVkEscape);
            return true;
        });
        GameInfo_Show();
        // Shows that the click really took place; without this, a window that closed before it was
        // drawn would skip every check in the hook.
        EXPECT_EQ(stage, 1);
        EXPECT_FALSE(GameInfo_IsEmbeddedShown());
        // The hook refers to stage and c, which end with this pass of the loop, so it must be
        // removed before then.
        ModalWindow_SetShownHook(nullptr);
        GameInfo_ResetWindows();
        GR_D3D_ResetState();
        Window_Reset();
    }
}

void RunWindowsOnTheServer(const std::string& folder)
{
    // The registry folder is set before the first window opens, so the settings and scores used
    // below stay in the folder handed in.
    platform::Registry_SetFolder(folder);
    ASSERT_NO_FATAL_FAILURE(bvtest::Display_StartOnServer());
    DefaultMessageBox();
    SkinnedMessageBox();
    KeyedMessageBox();
    HighscoreTable();
    // The two tests with a separate information window come before those that set
    // showInGameWindow, since SetInformation does not clear that flag.
    InformationWindow();
    LongInformationWindow();
    InformationInGameWindow();
    InformationInGameWindowAtEveryScale();
    ModalWindow_SetShownHook(nullptr);
    Windows_ResetAll();
    platform::Registry_Reset();
    Run_GameId = 0;
}

// One test with two roles: with BV_XVFB_FOLDER set it is the inner run and opens the windows;
// otherwise it starts that run and judges its result.
TEST(WindowsXvfb, WindowsShowTheirPicturesAndKeysChangeTheAnswer)
{
    if (const char* folder = std::getenv("BV_XVFB_FOLDER")) {
        RunWindowsOnTheServer(folder);
        return;
    }
    // The string must stay equal to the suite and test names above, because it selects the test
    // that the inner run executes.
    bvtest::Xvfb_ExpectPassed("WindowsXvfb.WindowsShowTheirPicturesAndKeysChangeTheAnswer", "lsan-mesa.supp");
}

}  // namespace
