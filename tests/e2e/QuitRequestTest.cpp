// The system asks a waiting game to end (SIGTERM, SIGINT, SIGHUP): every wait hears it, the window
// closes as cancelled, the game ends as for a quit, the temporary folder goes, and the
// process exits with 0. The display going away ends the game with 1, never by a signal.
// The request is sent only once the game is known to wait: it has written a file, or the
// runner has written the text of the box it shows.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "tests/loop/LoopGames.h"
#include "tests/support/FreePort.h"
#include "tests/support/Harness.h"
#include "tests/support/Watch.h"
#include "tests/e2e/RunnerGames.h"

// Last: Xlib's macros would change the names of the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace fs = std::filesystem;

namespace bvtest {
namespace {

constexpr int kLimitSeconds = 120;  // a failure bound: a wait that does not hear runs into it

std::string Describe(const ProcessResult& r)
{
    return "exit " + std::to_string(r.exitCode) + ", signal " + std::to_string(r.signal) + ", after " +
           std::to_string(r.elapsedMs) + " ms:\n" + r.output;
}

// Before the wait the game leaves a file "waiting" in its working folder.
const char* const kMarkWaiting = "f = file_text_open_write(\"waiting\"); file_text_close(f); ";

// A game whose first instance runs `code` at its creation; a second step would end it.
std::string PackGame(const TempDir& dir, const std::string& code, bool withSound = false)
{
    GameDescription game;
    if (withSound) {
        std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 36 + 8, 0,   0,    0, 'W',  'A', 'V',  'E', 'f',  'm',
                                     't', ' ', 16,     0, 0,   0,    1, 0,    1,   0,    0x44, 0xAC, 0,    0,
                                     0x88, 0x58, 1,    0, 2,   0,    16, 0,   'd',  'a', 't',  'a', 8,    0,
                                     0,   0,   0,      0x40, 0, 0x40, 0, 0x40, 0,  0x40};
        game.sound.AddSound("beep", 0, wave, ".wav");
    }
    const int object = AddObject(game, "actor",
                                 {{kEventCreate, 0, code},
                                  {kEventStep, kStepNormal,
                                   "f = file_text_open_write(\"went on\"); file_text_close(f); game_end();"}});
    CRoom room = MakeRoom(30);
    Writer_PlaceInstance(room, 0, 0, object, 100001);
    game.world.AddRoom("only", std::move(room));
    const std::string exe = dir.File("game");
    std::string error;
    EXPECT_TRUE(GameWriter_PackFile(RunnerPath(), exe, game, error)) << error;
    return exe;
}

std::vector<std::string> Environment(const std::string& temp, const std::string& display)
{
    std::vector<std::string> env = {"TEMP=" + temp, "TMP=" + temp, "TMPDIR=" + temp, "HOME=" + temp,
                                    "XDG_CONFIG_HOME=" + temp, "ALSOFT_DRIVERS=null", "SDL_AUDIODRIVER=dummy",
                                    "LIBGL_ALWAYS_SOFTWARE=1", "GALLIUM_DRIVER=llvmpipe"};
    if (display.empty())
        env.push_back("SDL_VIDEODRIVER=offscreen");
    else {
        env.push_back("SDL_VIDEODRIVER=x11");
        env.push_back("DISPLAY=" + display);
    }
    return env;
}

struct RWaitCase {
    const char* name;
    std::string code;
    // The text the runner writes just before it waits; empty: the game's file.
    const char* shown = "";
};

// Plays each case, asks it to end with `signal` once it waits, and expects a clean end.
void ExpectEachEndsWhenAsked(const std::vector<RWaitCase>& cases, const std::string& display, int signal)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir, temp, work;
        const std::string exe = PackGame(dir, c.code);
        const auto result =
            RunProgramWatched(exe, {}, Environment(temp.path(), display), kLimitSeconds,
                              SignalWhenShown(signal, c.shown, *c.shown ? "" : work.File("waiting")), work.path());
        EXPECT_EQ(result.exitCode, 0) << Describe(result);
        EXPECT_EQ(result.signal, 0) << Describe(result);
        // The game ended there: it never came to its next step.
        EXPECT_FALSE(fs::exists(work.File("went on"))) << Describe(result);
        EXPECT_FALSE(HasTempFolders(temp.path())) << Describe(result);
    }
}

TEST(QuitRequestTest, WaitsWithoutAWindowHearTheRequest)
{
    TempDir scripts;
    // The program waited for ends by itself once the runner has gone.
    const std::string helper = scripts.File("helper.sh");
    std::ofstream(helper) << ": > waiting\nwhile kill -0 $PPID 2>/dev/null; do sleep 0.2; done\n";
    const std::vector<RWaitCase> cases = {
        {"sleep", std::string(kMarkWaiting) + "sleep(600000);"},
        {"keyboard_wait", std::string(kMarkWaiting) + "keyboard_wait();"},
        {"mouse_wait", std::string(kMarkWaiting) + "mouse_wait();"},
        {"execute_program", "execute_program(\"/bin/sh\", \"" + helper + "\", true);"},
        // Nobody answers on the port: the game spends its time in the searches' waits.
        {"mplay_session_find", "mplay_init_tcpip(\"127.0.0.1:" + std::to_string(FreeUdpPort()) + "\"); " +
                                   kMarkWaiting + "while (mplay_session_find() == 0) {}"},
    };
    ExpectEachEndsWhenAsked(cases, "", SIGTERM);
}

// The terminal the game was started from is closed: the game ends as for any request.
TEST(QuitRequestTest, AClosedTerminalEndsTheGameCleanly)
{
    ExpectEachEndsWhenAsked({{"sleep", std::string(kMarkWaiting) + "sleep(600000);"},
                             {"keyboard_wait", std::string(kMarkWaiting) + "keyboard_wait();"}},
                            "", SIGHUP);
}

TEST(QuitRequestTest, WindowsThatWaitForThePlayerHearTheRequest)
{
    XServer server;
    if (!server.Started())
        GTEST_SKIP() << "Xvfb is not installed";
    const std::vector<RWaitCase> cases = {
        {"message box", "show_message(\"A message that waits\");", "A message that waits"},
        {"question", "show_question(\"A question that waits\");", "A question that waits"},
        {"input box", "get_string(\"A name that waits\", \"\");", "A name that waits"},
        {"menu", std::string(kMarkWaiting) + "show_menu(\"one|two\", -1);"},
        {"game information", std::string(kMarkWaiting) + "show_info();"},
        {"high-score table", std::string(kMarkWaiting) + "highscore_show(100);"},
        {"error window", "show_error(\"An error that waits\", false);", "An error that waits"},
    };
    ExpectEachEndsWhenAsked(cases, server.Display(), SIGTERM);
    // An interrupt from the terminal is the same request.
    ExpectEachEndsWhenAsked({cases[0]}, server.Display(), SIGINT);
}

// A dialog window shown on an X server: the watcher of a box in either of its forms. One
// connection to the server for the whole watch.
class DialogWatch {
public:
    explicit DialogWatch(const std::string& display) : m_display(XOpenDisplay(display.c_str()))
    {
        if (m_display) {
            m_type = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE", False);
            m_dialog = XInternAtom(m_display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
        }
    }
    ~DialogWatch()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    DialogWatch(const DialogWatch&) = delete;
    DialogWatch& operator=(const DialogWatch&) = delete;

    // Whether a window that calls itself a dialog is on the screen now.
    bool Shown() { return m_display && ShownUnder(DefaultRootWindow(m_display)); }

private:
    bool IsViewableDialog(Window window)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, window, &attributes) || attributes.map_state != IsViewable)
            return false;
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool dialog = false;
        if (XGetWindowProperty(m_display, window, m_type, 0, 16, False, XA_ATOM, &actual, &format, &count, &after,
                               &data) == Success &&
            data) {
            const auto* types = reinterpret_cast<const Atom*>(data);
            for (unsigned long k = 0; k < count && !dialog; ++k)
                dialog = types[k] == m_dialog;
            XFree(data);
        }
        return dialog;
    }

    bool ShownUnder(Window under)
    {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(m_display, under, &root, &parent, &children, &count))
            return false;
        bool found = false;
        for (unsigned k = 0; k < count && !found; ++k)
            found = IsViewableDialog(children[k]) || ShownUnder(children[k]);
        if (children)
            XFree(children);
        return found;
    }

    ::Display* m_display;
    Atom m_type = 0, m_dialog = 0;
};

// The boxes of the runner itself: no sound device, and a file that holds no game (a
// failed start, which says so with its status). The video system shows them in one of two
// forms, by the fonts the X server has: with a font that fits, it draws the box itself in a
// forked copy of the program; without, it runs the desktop's dialog program in a process of
// its own. The call waits for either. Each form is played on a server whose fonts fix it,
// and the request is sent once the box is seen: its window on the server, or the line of
// the stand-in for the dialog program, which shows nothing and waits until the runner has
// gone (a real one, where installed, would never be reached).
TEST(QuitRequestTest, TheRunnersOwnBoxesHearTheRequest)
{
    struct RBoxForm {
        const char* name;
        XFonts fonts;
        bool byDialogProgram;
    };
    const RBoxForm forms[] = {
        {"drawn by a forked copy", XFonts::Scalable, false},
        {"shown by the dialog program", XFonts::BuiltIn, true},
    };
    TempDir tools;
    const std::string dialog = tools.File("zenity");
    const char* const kStandIn = "The box is shown";
    std::ofstream(dialog) << "#!/bin/sh\necho '" << kStandIn << "' >&2\n"
                             "while kill -0 $PPID 2>/dev/null; do sleep 0.2; done\n";
    fs::permissions(dialog, fs::perms::owner_all);
    const char* path = std::getenv("PATH");
    const std::string searchPath = "PATH=" + tools.path() + ":" + (path ? path : "/usr/bin:/bin");
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        XServer server(form.fonts);
        if (!server.Started())
            GTEST_SKIP() << "Xvfb or Liberation Sans (fonts-liberation2) is not installed";
        // Once the runner has said what its box says, the box is looked for.
        const auto whenShown = [&](const char* text, bool& sent) {
            auto watch = std::make_shared<DialogWatch>(server.Display());
            return [&, text, watch](pid_t pid, const std::string& output) {
                if (sent || output.find(text) == std::string::npos)
                    return;
                if (output.find(kStandIn) != std::string::npos || watch->Shown()) {
                    sent = true;
                    kill(pid, SIGTERM);
                }
            };
        };
        const auto expectForm = [&](const ProcessResult& result, bool sent) {
            EXPECT_TRUE(sent) << Describe(result);
            EXPECT_EQ(result.output.find(kStandIn) != std::string::npos, form.byDialogProgram) << Describe(result);
        };
        {
            TempDir dir, temp, work;
            const std::string exe = PackGame(dir, "sound_play(beep);", true);
            auto env = Environment(temp.path(), server.Display());
            // No driver the sound library knows: no device.
            env.push_back("ALSOFT_DRIVERS=none");
            env.push_back(searchPath);
            bool sent = false;
            const auto result =
                RunProgramWatched(exe, {}, env, kLimitSeconds, whenShown("No sound device detected.", sent), work.path());
            expectForm(result, sent);
            EXPECT_EQ(result.exitCode, 0) << Describe(result);
            EXPECT_EQ(result.signal, 0) << Describe(result);
            EXPECT_FALSE(fs::exists(work.File("went on"))) << Describe(result);
            EXPECT_FALSE(HasTempFolders(temp.path())) << Describe(result);
        }
        {
            TempDir temp;
            auto env = Environment(temp.path(), server.Display());
            env.push_back(searchPath);
            bool sent = false;
            const auto result =
                RunProgramWatched(RunnerPath(), {}, env, kLimitSeconds, whenShown("Not a valid game file", sent));
            expectForm(result, sent);
            EXPECT_NE(result.output.find("Not a valid game file"), std::string::npos) << Describe(result);
            EXPECT_EQ(result.exitCode, 1) << Describe(result);
            EXPECT_EQ(result.signal, 0) << Describe(result);
            EXPECT_FALSE(HasTempFolders(temp.path())) << Describe(result);
        }
    }
}

TEST(QuitRequestTest, AGameWhoseDisplayGoesAwayEndsWithStatusOne)
{
    XServer server;
    if (!server.Started())
        GTEST_SKIP() << "Xvfb is not installed";
    TempDir dir, temp, work;
    // Text drawn first: the default font's texture is on the device when the display goes.
    const std::string exe = PackGame(dir, "draw_text(0, 0, \"drawn\"); show_message(\"The display goes now\");");
    bool killed = false;
    const auto result = RunProgramWatched(
        exe, {}, Environment(temp.path(), server.Display()), kLimitSeconds,
        [&](pid_t, const std::string& output) {
            if (!killed && output.find("The display goes now") != std::string::npos) {
                killed = true;
                server.Kill();
            }
        },
        work.path());
    EXPECT_TRUE(killed);
    EXPECT_EQ(result.exitCode, 1) << Describe(result);
    EXPECT_EQ(result.signal, 0) << Describe(result);
    EXPECT_NE(result.output.find("The connection to the display was lost"), std::string::npos) << Describe(result);
    EXPECT_FALSE(HasTempFolders(temp.path())) << Describe(result);
}

// The top-level window of that name on the display, 0 when there is none (yet).
Window FindWindowNamed(::Display* display, Window under, const std::string& name)
{
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, under, &root, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned k = 0; k < count && !found; ++k) {
        char* title = nullptr;
        if (XFetchName(display, children[k], &title) && title) {
            if (name == title)
                found = children[k];
            XFree(title);
        }
        if (!found)
            found = FindWindowNamed(display, children[k], name);
    }
    if (children)
        XFree(children);
    return found;
}

// A window manager that gives up on a window kills its client's connection: the game
// ends as when the whole display goes.
TEST(QuitRequestTest, AnErrorWindowWhoseClientIsKilledEndsTheGameWithStatusOne)
{
    XServer server;
    if (!server.Started())
        GTEST_SKIP() << "Xvfb is not installed";
    TempDir dir, temp, work;
    const std::string exe = PackGame(dir, "show_error(\"An error the window manager ends\", false);");
    bool killed = false;
    const auto result = RunProgramWatched(
        exe, {}, Environment(temp.path(), server.Display()), kLimitSeconds,
        [&](pid_t, const std::string& output) {
            if (killed || output.find("An error the window manager ends") == std::string::npos)
                return;
            ::Display* display = XOpenDisplay(server.Display().c_str());
            if (!display)
                return;
            if (Window window = FindWindowNamed(display, DefaultRootWindow(display), "Error Messages")) {
                XKillClient(display, window);
                XSync(display, False);
                killed = true;
            }
            XCloseDisplay(display);
        },
        work.path());
    EXPECT_TRUE(killed);
    EXPECT_EQ(result.exitCode, 1) << Describe(result);
    EXPECT_EQ(result.signal, 0) << Describe(result);
    EXPECT_NE(result.output.find("The connection to the display was lost"), std::string::npos) << Describe(result);
    EXPECT_FALSE(HasTempFolders(temp.path())) << Describe(result);
}

}  // namespace
}  // namespace bvtest
