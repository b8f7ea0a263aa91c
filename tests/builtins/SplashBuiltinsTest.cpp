// The splash built-ins and actions: the settings they set (with the rounding of their
// arguments), the hosts the show forms choose, the failures they report and the input
// they clear. Without a display a show ends at once.
#include <gtest/gtest.h>

#include <fstream>

#include <filesystem>

#include "builtins/files/FileBuiltins.h"
#include "core/SecureMode.h"
#include "graphics/PngWriter.h"
#include "graphics/TBitmap32.h"
#include "tests/builtins/BuiltinsTestSupport.h"
#include "tests/support/TempDir.h"
#include "windows/Splash.h"
#include "windows/Windows.h"
#include "world/InputEvents.h"
#include "world/InputState.h"

namespace {

using bvtest::Call;
using bvtest::R;
using bvtest::S;

// Settings, input and secure mode are global, so the fixture resets the windows before and after
// each test and gives every test its own temporary directory.
class SplashBuiltinsTest : public bvtest::BuiltinsTest {
protected:
    void SetUp() override
    {
        BuiltinsTest::SetUp();
        Windows_ResetAll();
    }
    void TearDown() override
    {
        Windows_ResetAll();
        // Secure mode goes off here as well as at the end of the test that turns it on, so a test
        // that is left early cannot make later ones refuse web pages.
        Run_SecureMode = false;
        BuiltinsTest::TearDown();
    }
    bvtest::TempDir m_dir;
};

TEST_F(SplashBuiltinsTest, SettingsTakeTheirArguments)
{
    // A freshly built struct, so these are the defaults of the type itself, whatever the global
    // settings hold at this point.
    const RSplashSettings start;
    EXPECT_TRUE(start.inGameWindow);
    EXPECT_EQ(start.scale, -1);
    EXPECT_EQ(start.width, 640);
    EXPECT_EQ(start.height, 480);
    EXPECT_EQ(start.left, -1);

    (void)Call("splash_set_caption", {S("Intro")});
    (void)Call("splash_set_size", {R(320.4), R(200.6)});
    (void)Call("splash_set_position", {R(100), R(-1)});
    (void)Call("splash_set_color", {R(255)});
    (void)Call("splash_set_scale", {R(1.5)});
    // Sizes and positions are rounded to the nearest integer: 320.4 gives 320 and 200.6 gives 201.
    // A position of -1 is kept as it is, not clamped to 0.
    EXPECT_EQ(Splash_Settings.caption, "Intro");
    EXPECT_EQ(Splash_Settings.width, 320);
    EXPECT_EQ(Splash_Settings.height, 201);
    EXPECT_EQ(Splash_Settings.left, 100);
    EXPECT_EQ(Splash_Settings.top, -1);
    EXPECT_EQ(Splash_Settings.color, 255);
    EXPECT_EQ(Splash_Settings.scale, 1.5);  // unrounded

    // Each setter is paired with a pointer to the member it must change, so one loop covers them
    // all and a setter wired to the wrong field shows up under its own name.
    const struct {
        const char* name;
        bool RSplashSettings::*field;
    } flags[] = {
        {"splash_set_fullscreen", &RSplashSettings::fullScreen}, {"splash_set_border", &RSplashSettings::border},
        {"splash_set_adapt", &RSplashSettings::adapt},           {"splash_set_top", &RSplashSettings::stayOnTop},
        {"splash_set_main", &RSplashSettings::inGameWindow},     {"splash_set_cursor", &RSplashSettings::cursor},
        {"splash_set_interrupt", &RSplashSettings::interrupt},   {"splash_set_stop_key", &RSplashSettings::stopKey},
        {"splash_set_close_button", &RSplashSettings::closeButton},
        {"splash_set_stop_mouse", &RSplashSettings::stopMouse},
    };
    for (const auto& f : flags) {
        // The limit lies just above 0.5: 0.5 is still false and 0.6 is true, while negative
        // numbers are false. The expected results alternate from one value to the next, so a
        // setter that changes nothing cannot pass.
        const struct {
            double value;
            bool expected;
        } values[] = {{1, true}, {0.5, false}, {0.6, true}, {0, false}, {2, true}, {-1, false}, {1.5, true}};
        for (const auto& v : values) {
            (void)Call(f.name, {R(v.value)});
            EXPECT_EQ(Splash_Settings.*f.field, v.expected) << f.name << "(" << v.value << ")";
        }
    }
}

TEST_F(SplashBuiltinsTest, ShowFormsChooseTheHostForGoodAndFailuresAreReported)
{
    // The show forms need files that really load. The picture is asserted, since the later success
    // cases mean nothing without it, and the text stream is a temporary, so it is closed and
    // written out before anything reads it.
    TBitmap32 bitmap(4, 4);
    const std::string image = m_dir.File("pic.png");
    ASSERT_TRUE(BM32_SavePng(&bitmap, image));
    const std::string text = m_dir.File("doc.rtf");
    std::ofstream(text) << "{\\rtf1 x}";

    bvtest::ClearError();
    (void)Call("show_image", {S(image), R(-1), R(0)});
    EXPECT_EQ(bvtest::LastError(), "");
    // One argument decides both fields: -1 gives full screen and takes the splash out of the game
    // window. The splash_set_ functions would read the same -1 as false.
    EXPECT_TRUE(Splash_Settings.fullScreen);  // any non-zero integer
    EXPECT_FALSE(Splash_Settings.inGameWindow);
    (void)Call("show_text", {S(text), R(0), R(0xFF00), R(10)});
    // Zero undoes both choices of the call before, which shows that the show forms write to the
    // lasting settings and do not put the old ones back afterwards.
    EXPECT_FALSE(Splash_Settings.fullScreen);
    EXPECT_TRUE(Splash_Settings.inGameWindow);
    EXPECT_EQ(Splash_Settings.color, 0xFF00);
    (void)Call("show_video", {S(m_dir.File("none.avi")), R(0.4), R(1)});  // 0.4 rounds to 0
    // The argument is rounded before it is compared with zero, so 0.4 does not count as full
    // screen. The host is checked although the file is missing and the show itself fails.
    EXPECT_TRUE(Splash_Settings.inGameWindow);
    EXPECT_EQ(bvtest::LastError(), "Video file not found (or name too long).");

    // The plain functions, the older show forms and the actions must report the same message for
    // the same kind of missing file, whatever their number of arguments.
    const struct {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    } failures[] = {
        {"splash_show_video", {S(m_dir.File("none.avi")), R(0)}, "Video file not found (or name too long)."},
        {"splash_show_image", {S(m_dir.File("none.png")), R(0)}, "Image file not found."},
        {"splash_show_text", {S(m_dir.File("none.rtf")), R(0)}, "Text file not found."},
        {"show_image", {S(m_dir.File("none.png")), R(0), R(0)}, "Image file not found."},
        {"show_text", {S(m_dir.File("none.rtf")), R(0), R(0), R(0)}, "Text file not found."},
        {"action_show_video", {S(m_dir.File("none.avi")), R(1), R(0)}, "Video file not found (or name too long)."},
        {"action_splash_video", {S(m_dir.File("none.avi")), R(0)}, "Video file not found (or name too long)."},
        {"action_splash_text", {S(m_dir.File("none.rtf"))}, "Text file not found."},
        {"action_splash_image", {S(m_dir.File("none.png"))}, "Image file not found."},
    };
    for (const auto& f : failures) {
        // Many rows expect the same message, so one left over from the row before would hide a
        // call that reports nothing.
        bvtest::ClearError();
        // The key is put straight into the input state. Without it the check below would hold even
        // if the call cleared nothing.
        IO_State.keyHeld[65] = true;
        (void)Call(f.name, f.args);
        EXPECT_EQ(bvtest::LastError(), f.error) << f.name;
        EXPECT_FALSE(IO_CheckKey(65)) << f.name << ": the input is cleared after a failure too";
    }
    // The same forms with files that exist, and the web forms, must report nothing and clear the
    // input just as the failing ones do.
    for (const auto& ok : {std::pair<const char*, std::vector<RValue>>{"splash_show_image", {S(image), R(0)}},
                           {"splash_show_text", {S(text), R(0)}},
                           {"splash_show_web", {S("https://example.invalid/"), R(0)}},
                           {"action_splash_image", {S(image)}},
                           {"action_splash_text", {S(text)}},
                           {"action_splash_web", {S("https://example.invalid/"), R(0)}}}) {
        bvtest::ClearError();
        IO_State.keyHeld[65] = true;
        (void)Call(ok.first, ok.second);
        EXPECT_EQ(bvtest::LastError(), "") << ok.first;
        EXPECT_FALSE(IO_CheckKey(65)) << ok.first;
    }
}

TEST_F(SplashBuiltinsTest, TheSettingsActionAndTheBrowserActions)
{
    (void)Call("action_splash_settings", {S("Own"), R(1), R(1), R(1), R(1)});
    // The second argument picks the host: 1 is a window of its own, so both other hosts are off.
    // The last three arguments work the other way round from the fields, so 1 turns the close
    // button and both ways of stopping off.
    EXPECT_EQ(Splash_Settings.caption, "Own");
    EXPECT_FALSE(Splash_Settings.inGameWindow);
    EXPECT_FALSE(Splash_Settings.fullScreen);
    EXPECT_FALSE(Splash_Settings.closeButton);
    EXPECT_FALSE(Splash_Settings.stopKey);
    EXPECT_FALSE(Splash_Settings.stopMouse);
    (void)Call("action_splash_settings", {S(""), R(2), R(0), R(0), R(0)});
    // Host 2 is full screen, and the zeros now allow closing and stopping.
    EXPECT_TRUE(Splash_Settings.fullScreen);
    EXPECT_FALSE(Splash_Settings.inGameWindow);
    EXPECT_TRUE(Splash_Settings.closeButton && Splash_Settings.stopKey && Splash_Settings.stopMouse);
    (void)Call("action_splash_settings", {S(""), R(0), R(0), R(0), R(0)});
    // Host 0 brings the splash back into the game window.
    EXPECT_TRUE(Splash_Settings.inGameWindow);

    // Secure mode refuses before anything is shown, so these calls must leave the input alone,
    // unlike a show that starts and fails.
    Run_SecureMode = true;
    for (const auto& call : {std::pair<const char*, std::vector<RValue>>{"action_webpage", {S("https://example.invalid/")}},
                             {"action_splash_web", {S("https://example.invalid/"), R(1)}}}) {
        bvtest::ClearError();
        IO_State.keyHeld[65] = true;
        (void)Call(call.first, call.second);
        EXPECT_EQ(bvtest::LastError(), "In secure mode you cannot open webpages.") << call.first;
        EXPECT_TRUE(IO_CheckKey(65)) << call.first << ": a refusal clears no input";
        // The key was left held on purpose and must not reach the checks that follow.
        IO_Clear();
    }
    Run_SecureMode = false;
    bvtest::ClearError();
    (void)Call("action_webpage", {S("")});
    // With secure mode off an empty address gets past the refusal and fails at the opening, hence
    // the other message.
    EXPECT_EQ(bvtest::LastError(), "Failed to open the webpage.");
}

// A web splash is sent to an address as it is, and to a file named as the game names its
// other files: Windows-style separators, the case of each part looked up.
TEST_F(SplashBuiltinsTest, AWebSplashTakesAnAddressAsItIsAndAFileAsTheGameNamesIt)
{
    // The names on disk have capitals in other places than the request below, so only a lookup of
    // each part can give the real path.
    std::filesystem::create_directory(m_dir.File("Pages"));
    std::ofstream(m_dir.File("Pages/Index.html")) << "<html></html>";
    // The separators are turned round, and both the directory and the file come back in the case
    // they have on disk.
    EXPECT_EQ(File_GameAddress(m_dir.path() + "\\pages\\INDEX.html"), m_dir.File("Pages/Index.html"));
    // An address keeps even its backslash. "about:blank" shows that a scheme without slashes is
    // recognised too, and an empty name stays empty.
    EXPECT_EQ(File_GameAddress("https://example.invalid/a\\b"), "https://example.invalid/a\\b");
    EXPECT_EQ(File_GameAddress("about:blank"), "about:blank");
    EXPECT_EQ(File_GameAddress(""), "");
}

}  // namespace
