// The runner's own windows that the game waits for, on an X server with a window manager
// (openbox): each is transient for the game window and stays above it, and a click on the
// game window leaves the keyboard with it, so that its key (Enter or Escape) still answers
// it and the game goes on. Skipped where Xvfb or openbox is not installed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Clock.h"
#include "tests/loop/LoopGames.h"
#include "tests/support/Harness.h"
#include "tests/support/Watch.h"
#include "world/Room.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// How long the window manager may take to answer, far past what it ever needs.
constexpr int64_t kAnswerLimitUs = 20000000;

std::vector<Window> WindowList(::Display* x, Window of, const char* property)
{
    std::vector<Window> out;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(x, of, XInternAtom(x, property, False), 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        if (format == 32)
            for (unsigned long k = 0; k < count; ++k)
                out.push_back(reinterpret_cast<unsigned long*>(data)[k]);
        XFree(data);
    }
    return out;
}

Window ActiveWindow(::Display* x)
{
    const std::vector<Window> active = WindowList(x, DefaultRootWindow(x), "_NET_ACTIVE_WINDOW");
    return active.empty() ? 0 : active[0];
}

// The window manager, started on the server and ended with it.
class WindowManager {
public:
    WindowManager(const std::string& program, const std::string& display)
    {
        m_pid = fork();
        if (m_pid == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            execl(program.c_str(), program.c_str(), "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~WindowManager()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Once it manages the screen (it names its own window on the root).
    bool Running(::Display* x) const
    {
        const int64_t until = platform::Clock_Microseconds() + kAnswerLimitUs;
        while (platform::Clock_Microseconds() < until) {
            if (!WindowList(x, DefaultRootWindow(x), "_NET_SUPPORTING_WM_CHECK").empty())
                return true;
            platform::Clock_SleepMicroseconds(10000);
        }
        return false;
    }

private:
    pid_t m_pid = -1;
};

// What the test saw of one waiting window, step by step as the runner's output goes on.
struct RWaitingCheck {
    KeySym key;
    std::string name;
    ::Display* x = nullptr;
    int stage = 0;
    Window game = 0, waiting = 0;
    int64_t deadline = 0;
    bool transient = false, aboveBefore = false, aboveAfter = false, keyboardAfter = false;

    bool WaitingIsAbove() const
    {
        const std::vector<Window> stacking = WindowList(x, DefaultRootWindow(x), "_NET_CLIENT_LIST_STACKING");
        int gameAt = -1, waitingAt = -1;
        for (size_t k = 0; k < stacking.size(); ++k) {
            if (stacking[k] == game)
                gameAt = int(k);
            if (stacking[k] == waiting)
                waitingAt = int(k);
        }
        return gameAt >= 0 && waitingAt > gameAt;  // bottom to top
    }

    void Press(KeySym sym) const
    {
        const KeyCode code = XKeysymToKeycode(x, sym);
        XTestFakeKeyEvent(x, code, True, CurrentTime);
        XTestFakeKeyEvent(x, code, False, CurrentTime);
        XSync(x, False);
    }

    // Called as the runner goes on: once its window waits, a click on the game window, then
    // (once the keyboard is where it ends up) the key.
    void Step(pid_t pid, const std::string& output)
    {
        if (stage == 0 && output.find("waiting") != std::string::npos) {
            const std::vector<Window> clients = WindowList(x, DefaultRootWindow(x), "_NET_CLIENT_LIST");
            if (clients.size() < 2 || ActiveWindow(x) != clients.back())
                return;
            game = clients.front();
            waiting = clients.back();
            const std::vector<Window> owner = WindowList(x, waiting, "WM_TRANSIENT_FOR");
            transient = owner.size() == 1 && owner[0] == game;
            aboveBefore = WaitingIsAbove();
            XWindowAttributes a;
            XGetWindowAttributes(x, game, &a);
            int rx = 0, ry = 0;
            Window child = 0;
            // Near the game window's bottom left corner, away from the waiting window.
            XTranslateCoordinates(x, game, DefaultRootWindow(x), 10, a.height - 10, &rx, &ry, &child);
            XTestFakeMotionEvent(x, -1, rx, ry, CurrentTime);
            XTestFakeButtonEvent(x, 1, True, CurrentTime);
            XTestFakeButtonEvent(x, 1, False, CurrentTime);
            XSync(x, False);
            deadline = platform::Clock_Microseconds() + kAnswerLimitUs;
            stage = 1;
        } else if (stage == 1) {
            // The click has been handled once the game window was made active, or the
            // waiting window has the keyboard back; either may come first.
            keyboardAfter = ActiveWindow(x) == waiting;
            if (!keyboardAfter && platform::Clock_Microseconds() < deadline)
                return;
            aboveAfter = WaitingIsAbove();
            stage = 2;
            if (!keyboardAfter) {
                kill(pid, SIGTERM);  // the key would go to the game: nothing would answer
                return;
            }
            if (name == "highscore") {
                Press(XK_z);
                Press(XK_e);
            }
            Press(key);
        }
    }
};

std::string PackWaitingGame(const bvtest::TempDir& dir, const std::string& show, bool ownInformationWindow)
{
    GameDescription game;
    // The window opens once the game window has been drawn a few times.
    (void)bvtest::AddObject(game, "waits",
                    {{kEventCreate, 0, "n = 0;"},
                     {kEventStep, kStepNormal,
                      "n += 1; if (n == 5) { show_debug_message(\"waiting\"); " + show +
                          " show_debug_message(\"answered\"); game_end(); }"}});
    if (ownInformationWindow) {
        RGameInfo& info = game.windows.gameInfo;
        info.showInGameWindow = false;
        info.pauseGame = true;
        info.caption = "About the game";
        info.left = 400;
        info.top = 300;
        info.width = 300;
        info.height = 200;
        info.document = "{\\rtf1 Some information\\par}";
    }
    CRoom room = bvtest::MakeRoom(30);
    Writer_PlaceInstance(room, 0, 0, 0, 100001);
    game.world.AddRoom("only", std::move(room));
    const std::string exe = dir.File("game");
    std::string error;
    EXPECT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exe, game, error)) << error;
    return exe;
}

TEST(WaitingWindowsTest, AClickOnTheGameWindowLeavesTheWaitingWindowAboveItWithTheKeyboard)
{
    bvtest::XServer server;
    if (!server.Started())
        GTEST_SKIP() << "Xvfb is not installed";
    const std::string openbox = bvtest::FindOnPath("openbox");
    if (openbox.empty())
        GTEST_SKIP() << "openbox is not installed";
    ::Display* x = XOpenDisplay(server.Display().c_str());
    ASSERT_TRUE(x);
    WindowManager manager(openbox, server.Display());
    ASSERT_TRUE(manager.Running(x));

    const struct {
        const char* name;
        std::string show;
        KeySym key;
        bool ownInformationWindow;
    } cases[] = {
        {"message", "show_message(\"Press Enter\");", XK_Return, false},
        {"question", "show_question(\"Go on?\");", XK_Return, false},
        {"input", "get_string(\"Your name\", \"abc\");", XK_Return, false},
        {"highscore", "highscore_show(1000); show_debug_message(\"name \" + highscore_name(1));", XK_Return, false},
        {"error", "x = no_such_variable;", XK_Escape, false},
        {"information", "show_info();", XK_Escape, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bvtest::TempDir dir, temp, work;
        const std::string exe = PackWaitingGame(dir, c.show, c.ownInformationWindow);
        RWaitingCheck check{c.key, c.name, x};
        const bvtest::ProcessResult result = bvtest::RunProgramWatched(
            exe, {},
            {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Display(), "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
             "HOME=" + work.path(), "TEMP=" + temp.path(), "TMP=" + temp.path(), "TMPDIR=" + temp.path()},
            120, [&](pid_t pid, const std::string& output) { check.Step(pid, output); }, work.path());
        EXPECT_EQ(check.stage, 2) << result.output;
        EXPECT_TRUE(check.transient);
        EXPECT_TRUE(check.aboveBefore);
        EXPECT_TRUE(check.aboveAfter);
        EXPECT_TRUE(check.keyboardAfter);
        // The key answered the window, and the game went on to its end (Escape in the error
        // window aborts the game).
        EXPECT_EQ(result.signal, 0) << result.output;
        if (std::string(c.name) != "error") {
            EXPECT_NE(result.output.find("answered"), std::string::npos) << result.output;
        }
        if (std::string(c.name) == "highscore") {
            EXPECT_NE(result.output.find("name ze"), std::string::npos) << result.output;
        }
    }
    XCloseDisplay(x);
}

}  // namespace
