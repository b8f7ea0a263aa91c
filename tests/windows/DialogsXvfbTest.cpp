// The desktop's pop-up menus and dialogs opened for real on an X server (Xvfb), keys
// typed into them by another program (xdotool, or the server's own key test calls). The
// tests run themselves again under xvfb-run; without xvfb-run (or xdotool, for the test
// that types with it) they are skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <string>

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"
#include "tests/windows/KeyPress.h"
#include "windows/Menu.h"

namespace {

// Types the keys once the dialog or menu has had some turns of its loop to appear.
void TypeWhenOpen(const std::string& keys)
{
    int turns = 0;
    platform::Gui_SetOpenHook([=]() mutable {
        if (++turns < 60)
            return false;
        EXPECT_EQ(std::system(("xdotool " + keys).c_str()), 0) << keys;
        return true;
    });
}

void RunDialogsOnTheServer(const std::string& folder)
{
    setenv("SDL_VIDEODRIVER", "x11", 1);
    auto probe = platform::Window::Create("probe", false);
    ASSERT_TRUE(probe);
    ASSERT_TRUE(platform::Display_Available());

    TypeWhenOpen("key Down Down Return");
    EXPECT_EQ(Menu_ShowAt(100, 100, "New|-|Open|Quit"), 1);
    EXPECT_TRUE(platform::Gui_Started());
    TypeWhenOpen("key Escape");
    EXPECT_EQ(Menu_ShowAt(100, 100, "New|-|Open|Quit"), -1);

    std::string chosen = "untouched";
    TypeWhenOpen("key Escape");
    EXPECT_FALSE(platform::Dialog_OpenFile("Text|*.txt", "", folder, chosen));
    EXPECT_EQ(chosen, "untouched");
    TypeWhenOpen("key Return");
    EXPECT_TRUE(platform::Dialog_SaveFile("Text|*.txt|All|*.*", "saved.txt", folder, chosen));
    EXPECT_EQ(chosen, platform::Path_Join(folder, "saved.txt"));

    int32_t color = -1;
    TypeWhenOpen("key Escape");
    EXPECT_FALSE(platform::Dialog_ChooseColor(0x3366CC, color));
    EXPECT_EQ(color, -1);
    platform::Gui_SetOpenHook(nullptr);
}

TEST(DialogsXvfb, MenusAndDialogsAnswerTheKeysTyped)
{
    if (const char* folder = std::getenv("BV_XVFB_FOLDER")) {
        RunDialogsOnTheServer(folder);
        return;
    }
    if (bvtest::FindOnPath("xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed; the real-dialog test is skipped";
    // The desktop toolkit keeps its type system and caches for the process's life.
    bvtest::Xvfb_ExpectPassed("DialogsXvfb.MenusAndDialogsAnswerTheKeysTyped", "lsan-gtk.supp");
}

// Each dialog cancelled with Escape gives its cancelled answer and closes once: the
// toolkit reports no fault on standard error (a window destroyed twice is reported there).
void CancelOnTheServer(const std::string& folder)
{
    setenv("SDL_VIDEODRIVER", "x11", 1);
    auto probe = platform::Window::Create("probe", false);
    ASSERT_TRUE(probe);
    // Started before the dialogs are watched: what the toolkit says as it starts (no
    // accessibility bus, say) is not the dialogs' doing.
    ASSERT_TRUE(platform::Gui_Start());

    struct RCase {
        const char* title;
        std::function<bool(std::string&)> open;
    };
    const RCase cases[] = {
        {"Open", [&](std::string& c) { return platform::Dialog_OpenFile("Text|*.txt", "", folder, c); }},
        {"Save As", [&](std::string& c) { return platform::Dialog_SaveFile("Text|*.txt", "saved.txt", folder, c); }},
        {"Select Folder", [&](std::string& c) { return platform::Dialog_ChooseFolder("", folder, c); }},
        {"Color",
         [&](std::string& c) {
             int32_t color = -1;
             const bool ok = platform::Dialog_ChooseColor(0x3366CC, color);
             c = color == -1 ? c : std::to_string(color);
             return ok;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        std::string chosen = "untouched";
        const std::string title = c.title;
        platform::Gui_SetOpenHook([title] { return bvtest::Key_EscapeIn(title); });
        testing::internal::CaptureStderr();
        const bool ok = c.open(chosen);
        const std::string complaints = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(ok);
        EXPECT_EQ(chosen, "untouched");
        EXPECT_EQ(complaints.find("CRITICAL"), std::string::npos) << complaints;
    }
    platform::Gui_SetOpenHook(nullptr);
}

TEST(DialogsXvfb, DialogsCancelledWithEscapeCloseOnce)
{
    if (const char* folder = std::getenv("BV_XVFB_FOLDER")) {
        CancelOnTheServer(folder);
        return;
    }
    bvtest::Xvfb_ExpectPassed("DialogsXvfb.DialogsCancelledWithEscapeCloseOnce", "lsan-gtk.supp");
}

}  // namespace
