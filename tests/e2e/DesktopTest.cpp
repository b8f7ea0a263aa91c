// The runner on a player's machine, as a whole program: a game started with no display
// says so and ends, writes it cannot make say why and where, and a module that is not
// beside the game is named with what goes without it.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

#include "platform/Image.h"
#include "platform/Window.h"
#include "tests/e2e/RunnerGames.h"
#include "tests/loop/LoopGames.h"
#include "tests/support/Harness.h"
#include "tests/support/Watch.h"
#include "world/Room.h"

// Last: Xlib's macros would change the names of the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using bvtest::AddObject;
using bvtest::HasTempFolders;
using bvtest::MakeRoom;
using bvtest::REventCode;

// A game whose room writes a file as it is entered and then ends.
std::string PackMarkingGame(const bvtest::TempDir& dir, const std::string& roomCode)
{
    GameDescription game;
    CRoom room;
    room.r_code = roomCode;
    game.world.AddRoom("only", std::move(room));
    const std::string exe = dir.File("game");
    std::string error;
    EXPECT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exe, game, error)) << error;
    return exe;
}

// No DISPLAY, no WAYLAND_DISPLAY and no video driver asked for: one line, nothing played,
// nothing left behind, status 1.
TEST(DesktopTest, AGameWithNoDisplaySaysSoAndEndsBeforeItsFirstStep)
{
    bvtest::TempDir dir, temp;
    const std::string marker = dir.File("entered.txt");
    const std::string exe = PackMarkingGame(
        dir, "f = file_text_open_write(\"" + marker + "\"); file_text_write_string(f, \"x\"); file_text_close(f); "
             "game_end();");
    const auto result = bvtest::RunProgram(exe, {},
                                           {"SDL_VIDEODRIVER=", "DISPLAY=", "WAYLAND_DISPLAY=", "ALSOFT_DRIVERS=null",
                                            "XDG_RUNTIME_DIR=", "TEMP=" + temp.path(),
                                            "TMP=" + temp.path(), "TMPDIR=" + temp.path()},
                                           30);
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_EQ(result.output, std::string(platform::kNoDisplayLine) + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker)) << "the game played";
    EXPECT_FALSE(HasTempFolders(temp.path()));
}

// A display that DISPLAY names but that cannot be used: no server there, a name that is
// not a display's, a server that refuses the user's key. The line names the display and
// the reason the display itself gives; nothing played, nothing left behind, status 1.
TEST(DesktopTest, ADisplayThatCannotBeOpenedIsNamedWithTheReason)
{
    bvtest::TempDir dir, temp, auth;
    const std::string marker = dir.File("entered.txt");
    const std::string exe = PackMarkingGame(
        dir, "f = file_text_open_write(\"" + marker + "\"); file_text_write_string(f, \"x\"); file_text_close(f); "
             "game_end();");
    int absent = 7000;
    while (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(absent)))
        ++absent;
    {
        // The server's one key, in the X authority file's form (family "any", no address,
        // no display number); the game is given no key at all.
        std::ofstream key(auth.File("server"), std::ios::binary);
        const std::string name = "MIT-MAGIC-COOKIE-1", cookie = "0123456789abcdef";
        key << '\xff' << '\xff' << std::string(4, '\0') << '\0' << char(name.size()) << name << '\0'
            << char(cookie.size()) << cookie;
    }
    bvtest::XServer locked(bvtest::XFonts::BuiltIn, auth.File("server"));
    struct Case {
        std::string display, reason;
    };
    std::vector<Case> cases{
        {":" + std::to_string(absent), "nothing answers there ("},
        {"bogus", "it is not a display name"},
    };
    if (locked.Started())
        cases.push_back({locked.Display(), "the X server refused the connection (Authorization required"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        const auto result = bvtest::RunProgram(
            exe, {},
            {"SDL_VIDEODRIVER=", "DISPLAY=" + c.display, "WAYLAND_DISPLAY=", "XAUTHORITY=" + auth.File("no-such-file"),
             "ALSOFT_DRIVERS=null", "XDG_RUNTIME_DIR=", "TEMP=" + temp.path(), "TMP=" + temp.path(),
             "TMPDIR=" + temp.path()},
            60);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        const std::string line = "Cannot open the display \"" + c.display + "\" (DISPLAY): " + c.reason;
        EXPECT_NE(result.output.find(line), std::string::npos) << line << " missing from:\n" << result.output;
        EXPECT_NE(result.output.find("set SDL_VIDEODRIVER=offscreen.\n"), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("neither DISPLAY"), std::string::npos) << result.output;
        EXPECT_FALSE(std::filesystem::exists(marker)) << "the game played";
        EXPECT_FALSE(HasTempFolders(temp.path()));
    }
}

// F5, F9 and the trace log, each kept from its file by a folder of that name (which no
// user, root included, can write as a file): the Parts' own message where there is one,
// and a line with the reason and the full path.
TEST(DesktopTest, WritesTheRunnerCannotMakeSayWhyAndWhere)
{
    bvtest::TempDir dir, temp, work;
    GameDescription game;
    game.gameId = 4242;
    // One function key a step: F9, then F5, then the end.
    const int object = AddObject(game, "keys", {{kEventCreate, 0, "n = 0;"},
                                                {kEventStep, 0,
                                                 "n += 1; if (n == 1) keyboard_lastkey = 120; "
                                                 "if (n == 2) keyboard_lastkey = 116; if (n == 4) game_end();"}});
    CRoom room = MakeRoom(30);
    Writer_PlaceInstance(room, 0, 0, object, 100001);
    game.world.AddRoom("only", std::move(room));
    const std::string exe = dir.File("game");
    std::string error;
    ASSERT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exe, game, error)) << error;
    for (const std::string& blocked : {dir.File("Trace.log"), work.File("_save4242.sav"), work.File("screenshot100.png")})
        std::filesystem::create_directory(blocked);
    auto env = bvtest::HeadlessEnvironment(temp.path());
    env.push_back("KXLOG_TRACE=1");
    const auto result = bvtest::RunProgram(exe, {}, env, bvtest::kProgramLimitSeconds, {}, work.path());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("Failed to save game to file _save4242.sav"), std::string::npos) << result.output;
    for (const std::string& blocked : {dir.File("Trace.log"), work.File("_save4242.sav"), work.File("screenshot100.png")}) {
        const std::string line = "Cannot write " + std::filesystem::canonical(blocked).string() + ": Is a directory\n";
        EXPECT_NE(result.output.find(line), std::string::npos) << line << "missing from:\n" << result.output;
    }
}

// F9 writes its PNG with no module of the picture libraries loaded: a game shipped without
// bv_codecs.so takes screenshots all the same. The game waits after the shot, and the
// process's mappings are read then.
TEST(DesktopTest, F9WritesItsPngWithoutTheCodecsModule)
{
    bvtest::TempDir dir, temp, work;
    GameDescription game;
    const int object = AddObject(game, "keys", {{kEventCreate, 0, "n = 0;"},
                                                {kEventStep, 0,
                                                 "n += 1; if (n == 1) keyboard_lastkey = 120; "
                                                 "if (n == 3) { f = file_text_open_write(\"shot\"); "
                                                 "file_text_close(f); sleep(600000); }"}});
    CRoom room = MakeRoom(30);
    room.r_color = 0x00FF00;  // green, red 0 and blue 0
    room.r_showcolor = true;
    Writer_PlaceInstance(room, 0, 0, object, 100001);
    game.world.AddRoom("only", std::move(room));
    const std::string exe = dir.File("game");
    std::string error;
    ASSERT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exe, game, error)) << error;
    std::string maps;
    const auto result = bvtest::RunProgramWatched(
        exe, {}, bvtest::HeadlessEnvironment(temp.path()), bvtest::kProgramLimitSeconds,
        [&](pid_t pid, const std::string&) {
            if (!maps.empty() || !std::filesystem::exists(work.File("shot")))
                return;
            std::ifstream in("/proc/" + std::to_string(pid) + "/maps");
            maps.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            kill(pid, SIGTERM);
        },
        work.path());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    ASSERT_FALSE(maps.empty()) << result.output;
    EXPECT_EQ(maps.find("bv_codecs.so"), std::string::npos) << "the codecs' module was loaded";
    platform::Image shot;
    ASSERT_TRUE(platform::Image_LoadFile(work.File("screenshot100.png"), shot)) << result.output;
    ASSERT_EQ(shot.width, 640);
    ASSERT_EQ(shot.height, 480);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{639, 479}, std::pair{320, 240}}) {
        const uint8_t* p = &shot.bgra[(size_t(y) * 640 + size_t(x)) * 4];
        EXPECT_EQ(std::vector<int>(p, p + 4), (std::vector<int>{0, 255, 0, 255})) << x << "," << y;
    }
    EXPECT_EQ(result.output.find("Cannot write"), std::string::npos) << result.output;
}

// The viewable top-level window `width` pixels wide, 0 when there is none (yet).
Window ShownWindow(::Display* x, int width)
{
    Window root = 0, parent = 0, *children = nullptr, found = 0;
    unsigned count = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count))
        return 0;
    for (unsigned k = 0; k < count && !found; ++k) {
        XWindowAttributes a;
        if (XGetWindowAttributes(x, children[k], &a) && a.map_state == IsViewable && a.width == width)
            found = children[k];
    }
    if (children)
        XFree(children);
    return found;
}

// What a window manager does with a click on a window that does not have the focus: the
// window gets the focus, and the click reaches it an instant later; then a key. `at` is
// the point of the window clicked, from its size; the window is known by its width.
class FocusingClick {
public:
    FocusingClick(const std::string& display, int width, std::function<std::pair<int, int>(int, int)> at, KeySym key)
        : m_display(display), m_width(width), m_at(std::move(at)), m_key(key) {}
    ~FocusingClick()
    {
        if (m_x)
            XCloseDisplay(m_x);
    }
    FocusingClick(const FocusingClick&) = delete;
    FocusingClick& operator=(const FocusingClick&) = delete;

    // Once the game's window is shown: another window takes the focus, then the click.
    bool TryOnce()
    {
        if (m_done)
            return true;
        if (!m_x && !(m_x = XOpenDisplay(m_display.c_str())))
            return false;
        if (!m_other) {
            m_other = XCreateSimpleWindow(m_x, DefaultRootWindow(m_x), 900, 700, 50, 50, 0, 0, 0);
            XMapWindow(m_x, m_other);
            XSync(m_x, False);
        }
        const Window target = ShownWindow(m_x, m_width);
        if (!target)
            return false;
        XWindowAttributes a;
        XGetWindowAttributes(m_x, target, &a);
        const auto [cx, cy] = m_at(a.width, a.height);
        int rx = 0, ry = 0;
        Window child = 0;
        XTranslateCoordinates(m_x, target, DefaultRootWindow(m_x), cx, cy, &rx, &ry, &child);
        XSetInputFocus(m_x, m_other, RevertToParent, CurrentTime);
        XSync(m_x, False);
        XTestFakeMotionEvent(m_x, -1, rx, ry, CurrentTime);
        XSetInputFocus(m_x, target, RevertToParent, CurrentTime);
        XTestFakeButtonEvent(m_x, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_x, 1, False, CurrentTime);
        const KeyCode code = XKeysymToKeycode(m_x, m_key);
        XTestFakeKeyEvent(m_x, code, True, CurrentTime);
        XTestFakeKeyEvent(m_x, code, False, CurrentTime);
        XSync(m_x, False);
        m_done = true;
        return true;
    }

private:
    std::string m_display;
    int m_width;
    std::function<std::pair<int, int>(int, int)> m_at;
    KeySym m_key;
    ::Display* m_x = nullptr;
    Window m_other = 0;
    bool m_done = false;
};

// A game of one object: `create` at its creation, `events` as given.
std::string PackClickGame(const bvtest::TempDir& dir, const std::vector<REventCode>& events)
{
    GameDescription game;
    const int object = AddObject(game, "clicked", events);
    CRoom room = MakeRoom(30);
    Writer_PlaceInstance(room, 0, 0, object, 100001);
    game.world.AddRoom("only", std::move(room));
    const std::string exe = dir.File("game");
    std::string error;
    EXPECT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exe, game, error)) << error;
    return exe;
}

std::string RunClicked(const std::string& exe, const bvtest::XServer& server, int width,
                       std::function<std::pair<int, int>(int, int)> at, KeySym key)
{
    bvtest::TempDir temp, work;
    FocusingClick click(server.Display(), width, std::move(at), key);
    const auto result = bvtest::RunProgramWatched(
        exe, {},
        {"SDL_VIDEODRIVER=x11", "DISPLAY=" + server.Display(), "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
         "TEMP=" + temp.path(), "TMP=" + temp.path(), "TMPDIR=" + temp.path()},
        60,
        [&](pid_t, const std::string& output) {
            if (output.find("ready") != std::string::npos)
                (void)click.TryOnce();
        },
        work.path());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return result.output;
}

// A click on the game window while another window has the focus is a press the game
// sees (a mouse event of any button pressed anywhere), counted before the key after it.
TEST(DesktopTest, TheFirstClickOnTheGameWindowReachesTheGame)
{
    bvtest::XServer server;
    if (!server.Started())
        GTEST_SKIP() << "Xvfb is not installed";
    bvtest::TempDir dir;
    const std::string exe = PackClickGame(
        dir, {{kEventCreate, 0, "presses = 0; show_debug_message(\"ready\");"},
              {kEventMouse, 53, "presses += 1;"},
              // The key comes after the click, though maybe in the same step, whose key
              // events run before its mouse events: the count is read a step later.
              {kEventKeyPress, 65, "alarm[0] = 1;"},
              {kEventAlarm, 0, "show_debug_message(\"presses \" + string(presses)); game_end();"}});
    const std::string output =
        RunClicked(exe, server, 640, [](int w, int h) { return std::pair{w / 2, h / 2}; }, XK_a);
    EXPECT_NE(output.find("presses 1"), std::string::npos) << output;
}

// The same in the runner's own windows: the first click on a message box's button, while
// the game window has the focus, presses it (Escape after it would answer 0).
TEST(DesktopTest, TheFirstClickOnAMessageBoxPressesItsButton)
{
    bvtest::XServer server;
    if (!server.Started())
        GTEST_SKIP() << "Xvfb is not installed";
    bvtest::TempDir dir;
    const std::string exe = PackClickGame(
        dir, {{kEventCreate, 0,
               "show_debug_message(\"ready\"); a = show_message_ext(\"Click Yes\", \"Yes\", \"\", \"No\"); "
               "show_debug_message(\"answer \" + string(a)); game_end();"}});
    // The first button: 24 pixels from the left, 80 wide, its foot 16 above the window's.
    const std::string output =
        RunClicked(exe, server, 348, [](int, int h) { return std::pair{24 + 40, h - 16 - 12}; }, XK_Escape);
    EXPECT_NE(output.find("answer 1"), std::string::npos) << output;
}

}  // namespace
