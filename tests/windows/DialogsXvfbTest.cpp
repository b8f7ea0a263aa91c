// The desktop's pop-up menus and dialogs opened for real on an X server (Xvfb), keys
// typed into them by another program (xdotool). The test runs itself again under
// xvfb-run; without xvfb-run or xdotool it is skipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/Dialogs.h"
#include "platform/Files.h"
#include "platform/Window.h"
#include "tests/support/Harness.h"
#include "tests/support/TempDir.h"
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

void RunOnTheServer(const std::string& folder)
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
        RunOnTheServer(folder);
        return;
    }
    if (bvtest::FindOnPath("xdotool").empty())
        GTEST_SKIP() << "xdotool is not installed; the real-dialog test is skipped";
    // The desktop toolkit keeps its type system and caches for the process's life.
    bvtest::Xvfb_ExpectPassed("DialogsXvfb.MenusAndDialogsAnswerTheKeysTyped", "lsan-gtk.supp");
}

}  // namespace
