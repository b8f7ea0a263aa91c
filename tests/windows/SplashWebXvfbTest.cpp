// Web-page splash screens opened for real on an X server (Xvfb): a page written here, a
// body of one colour, shown by the web engine in a window of its own and inside the game
// window, read back from the screen and closed by Escape, a click, a delay and the
// system's request to end; a click the splash does not take follows the page's link. The
// test runs itself again under xvfb-run; it is skipped without xvfb-run or in a build
// without the web engine. BV_XVFB_KEEP names a folder that keeps the screenshots.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <fstream>
#include <string>
#include <vector>

#include "graphics/Device.h"
#include "graphics/GameWindow.h"
#include "platform/Files.h"
#include "platform/Input.h"
#include "platform/QuitRequest.h"
#include "platform/Web.h"
#include "platform/Window.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"
#include "tests/windows/RealWindow.h"
#include "windows/ModalWindow.h"
#include "windows/Splash.h"
#include "windows/Windows.h"

namespace {

using bvtest::Near;
using bvtest::RScreenShot;

// The page's colour, rgb(0, 128, 255), red in the low byte; the splash colour around it.
constexpr int32_t kPage = 0xFF8000, kGrey = 0x808080;
// The page its link leads to, rgb(255, 128, 0).
constexpr int32_t kLinked = 0x0080FF;

bool PageShown(const RScreenShot& s) { return Near(s.At(s.width / 2, s.height / 2), kPage); }

void CloseButtonShown(const RScreenShot& s) { EXPECT_EQ(s.At(s.width - 12, 6), 0xC0C0C0); }

// The engine's first start on a loaded machine takes seconds: the watches look for the
// page in more turns of the loop than the other splashes' do.
constexpr int kTurns = 20000;

// Set by each watch once it has seen the page, so that a show that ends without showing
// anything fails.
int g_seen = 0;

std::function<void(const RScreenShot&)> Seen(std::function<void(const RScreenShot&)> check)
{
    return [check](const RScreenShot& s) {
        ++g_seen;
        check(s);
    };
}

void WebInOwnWindow(const std::string& page)
{
    Splash_Settings = RSplashSettings();
    Splash_Settings.inGameWindow = false;
    Splash_Settings.caption = "Web splash";
    Splash_Settings.left = 40;
    Splash_Settings.top = 50;
    Splash_Settings.width = 300;
    Splash_Settings.height = 200;
    Splash_Settings.color = kGrey;

    // The page fills the window of the settings' size, under the close button; Escape closes it.
    bvtest::Splash_Watch("web_own_key", PageShown,
                         Seen([](const RScreenShot& s) {
                             EXPECT_EQ(s.width, 300);
                             EXPECT_EQ(s.height, 200);
                             EXPECT_TRUE(Near(s.At(2, 197), kPage));  // the corners too: no margin
                             EXPECT_TRUE(Near(s.At(297, 197), kPage));
                             CloseButtonShown(s);
                         }),
                         bvtest::Splash_Escape, kTurns);
    EXPECT_TRUE(Splash_ShowWeb(page, 0));
    EXPECT_EQ(g_seen, 1);
    EXPECT_TRUE(Splash_Form().done);
    EXPECT_FALSE(Splash_IsWindowShown());

    // A click the splash does not take is the page's: the link that covers it leads to a
    // page of another colour, and Escape closes that.
    Splash_Settings.stopMouse = false;
    int stage = 0, turns = 0;
    ModalWindow_SetShownHook([&](platform::Window& window) {
        int x = 0, y = 0, w = 0, h = 0;
        window.GetPosition(x, y);
        window.GetSize(w, h);
        RScreenShot shot;
        if (bvtest::Screen_Grab(x, y, w, h, shot)) {
            platform::Input_SetWindow(&window);
            if (stage == 0 && PageShown(shot)) {
                bvtest::Splash_Click(w, h);
                stage = 1;
            } else if (stage == 1 && Near(shot.At(w / 2, h / 2), kLinked)) {
                bvtest::Screen_Keep(shot, "web_own_link");
                ++g_seen;
                bvtest::Splash_Escape(w, h);
                return true;
            }
        }
        const bool givenUp = ++turns >= kTurns;
        EXPECT_FALSE(givenUp) << "the link was never followed, at stage " << stage;
        return givenUp;
    });
    EXPECT_TRUE(Splash_ShowWeb(page, 0));
    EXPECT_EQ(g_seen, 2);
    Splash_Settings.stopMouse = true;

    // Given as an address, a delay closes it, whether or not the page has come by then
    // (the delay counts from the show, and the engine's start takes its time).
    bvtest::Splash_Watch("web_own_delay", PageShown, Seen([](const RScreenShot&) {}), bvtest::Splash_Nothing,
                         kTurns);
    EXPECT_TRUE(Splash_ShowWeb(platform::Web_AddressFor(page), 1000));
    EXPECT_TRUE(Splash_Form().done);
    ModalWindow_SetShownHook(nullptr);
    g_seen = 3;
}

void WebInGameWindow(const std::string& page)
{
    std::unique_ptr<platform::Window> window;
    ASSERT_NO_FATAL_FAILURE(bvtest::GameWindow_Open(window));
    Window_SetColor(0xFFFFFF);
    Splash_Settings = RSplashSettings();
    Splash_Settings.color = kGrey;

    // Inside the game window the page fills its client area; a click closes it, and the
    // game window has its own colour again.
    bvtest::Splash_Watch("web_game_click", PageShown,
                         Seen([](const RScreenShot& s) {
                             EXPECT_EQ(s.width, 320);
                             EXPECT_TRUE(Near(s.At(2, 237), kPage));
                             CloseButtonShown(s);
                         }),
                         bvtest::Splash_Click, kTurns);
    EXPECT_TRUE(Splash_ShowWeb(page, 0));
    EXPECT_EQ(g_seen, 4);

    // Neither key nor click closes it now; the system asking the program to end does.
    // Without the close button the page reaches the corner.
    Splash_Settings.stopKey = false;
    Splash_Settings.stopMouse = false;
    Splash_Settings.closeButton = false;
    bvtest::Splash_Watch("web_game_quit", PageShown,
                         Seen([](const RScreenShot& s) { EXPECT_TRUE(Near(s.At(s.width - 12, 6), kPage)); }),
                         [](int w, int h) {
        bvtest::Splash_Escape(w, h);
        bvtest::Splash_Click(w, h);
        platform::Quit_Flag = 1;
    }, kTurns);
    EXPECT_TRUE(Splash_ShowWeb(page, 0));
    EXPECT_EQ(g_seen, 5);
    EXPECT_FALSE(Splash_IsEmbeddedShown());
    platform::Quit_Clear();
    platform::Events_Pump();
    EXPECT_FALSE(Splash_IsEmbeddedShown());
    EXPECT_EQ(Window_GetColor(), 0xFFFFFF);

    GR_D3D_ResetState();
    Window_Reset();
}

void RunWebSplashOnTheServer()
{
    ASSERT_NO_FATAL_FAILURE(bvtest::Display_StartOnServer());
    bvtest::TempDir dir;
    const std::string page = dir.File("splash page.html");  // a space, escaped in its address
    std::ofstream(page) << "<!DOCTYPE html><html><body style=\"margin:0;background:rgb(0,128,255)\">"
                           "<a href=\"linked.html\" style=\"display:block;height:100vh\"></a></body></html>";
    std::ofstream(dir.File("linked.html"))
        << "<!DOCTYPE html><html><body style=\"margin:0;background:rgb(255,128,0)\"></body></html>";
    WebInOwnWindow(page);
    WebInGameWindow(page);
    ModalWindow_SetShownHook(nullptr);
    Windows_ResetAll();
}

TEST(SplashWebXvfb, APageShowsInBothHostsAndCloses)
{
    if (!platform::Web_Built())
        GTEST_SKIP() << "this build has no web engine (libwebkit2gtk-4.1-dev); the web-page test is skipped";
    if (std::getenv("BV_XVFB_FOLDER")) {
        RunWebSplashOnTheServer();
        return;
    }
    bvtest::Xvfb_ExpectPassed("SplashWebXvfb.*", "lsan-gtk.supp");
}

}  // namespace
