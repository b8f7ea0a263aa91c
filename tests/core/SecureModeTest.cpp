// Secure mode as read from the player's preferences at start.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/SecureMode.h"
#include "platform/Registry.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using platform::RegistryRoot;
using platform::RegistryValue;

namespace {

// The leading backslash is not essential to the lookup: the test for names without case writes the
// same path without it and expects it to be found.
constexpr const char* kKey = "\\Software\\Brontavel\\Version 8.1\\Preferences";

// Gives each test a registry folder of its own inside a temporary directory. The directory is a
// member, so it still exists while TearDown resets the registry.
class SecureModeTest : public ::testing::Test {
protected:
    void SetUp() override { platform::Registry_SetFolder(m_temp.File("registry")); }
    void TearDown() override
    {
        platform::Registry_Reset();
        // The flag is global and outlives the fixture, so a test that left it on would change how
        // later tests in the same process start.
        Run_SecureMode = false;
    }
    bvtest::TempDir m_temp;
};

// An empty optional means the value is not written at all, which the table keeps apart from a
// value written as zero. When key is false, the case must leave both optionals empty.
struct Case {
    const char* what;
    bool key;
    std::optional<RegistryValue> warning, running;
    bool secure;
};

// A missing Warning counts as off, while a missing BrontavelRunning does not stand in the way. So
// Warning -7 alone gives secure mode, Warning 1 with running 0 does not, and running 1 alone does
// not either.
TEST_F(SecureModeTest, WarningAndedWithRunning)
{
    using V = RegistryValue;
    // The bytes 0, 1, 0, 0 count as on although the first is zero, so a reader that looked at the
    // first byte alone would fail here.
    const Case cases[] = {
        {"no key", false, std::nullopt, std::nullopt, false},
        {"key without values", true, std::nullopt, std::nullopt, false},
        {"running alone", true, std::nullopt, V::MakeInteger(1), false},
        {"warning on", true, V::MakeInteger(1), std::nullopt, true},
        {"warning off", true, V::MakeInteger(0), std::nullopt, false},
        {"warning any non-zero", true, V::MakeInteger(-7), std::nullopt, true},
        {"warning on, running off", true, V::MakeInteger(1), V::MakeInteger(0), false},
        {"warning on, running on", true, V::MakeInteger(1), V::MakeInteger(1), true},
        {"warning off, running on", true, V::MakeInteger(0), V::MakeInteger(1), false},
        {"text switches", true, V::MakeString("1"), V::MakeString("0"), false},
        {"text switch on", true, V::MakeString("1"), std::nullopt, true},
        {"byte switch on", true, V::MakeBinary({0, 1, 0, 0}), std::nullopt, true},
        {"byte switch off", true, V::MakeBinary({0, 0, 0, 0}), std::nullopt, false},
    };
    // Each pass first deletes the Software key, so values from the previous case cannot leak into
    // this one. The result is dropped because the first pass has nothing to delete.
    for (const auto& c : cases) {
        (void)platform::Registry_DeleteKey(RegistryRoot::CurrentUser, "Software");
        if (c.key) {
            ASSERT_TRUE(platform::Registry_CreateKey(RegistryRoot::CurrentUser, kKey));
        }
        if (c.warning) {
            ASSERT_TRUE(platform::Registry_Write(RegistryRoot::CurrentUser, kKey, "Warning", *c.warning));
        }
        if (c.running) {
            ASSERT_TRUE(platform::Registry_Write(RegistryRoot::CurrentUser, kKey, "BrontavelRunning", *c.running));
        }
        // Starting from the opposite of the expected result means a read that leaves the flag
        // untouched fails. The case without a key expects false, so the flag starts true and must
        // be cleared.
        Run_SecureMode = !c.secure;  // every read starts afresh
        SecureMode_Read();
        EXPECT_EQ(Run_SecureMode, c.secure) << c.what;
    }
}

TEST_F(SecureModeTest, NamesAndPathMatchWithoutCase)
{
    // No key is created beforehand, so this write has to make the whole path as well as the value.
    ASSERT_TRUE(platform::Registry_WriteInteger(RegistryRoot::CurrentUser, "software\\BRONTAVEL\\version 8.1\\preferences",
                                                "WARNING", 1));
    SecureMode_Read();
    EXPECT_TRUE(Run_SecureMode);
    // Only the current user's preferences count.
    (void)platform::Registry_DeleteKey(RegistryRoot::CurrentUser, "Software");
    ASSERT_TRUE(platform::Registry_WriteInteger(RegistryRoot::LocalMachine, kKey, "Warning", 1));
    // The flag is still true from the first read, so this one must actively turn it off.
    SecureMode_Read();
    EXPECT_FALSE(Run_SecureMode);
}

// A plain name is written in the working folder; one that is a symbolic link leading out
// of it (to a file that is there or one still to be made, directly or over other links)
// writes outside, and is refused like a name with a folder part.
TEST_F(SecureModeTest, APlainNameThatLinksOutOfTheWorkingFolderIsRefused)
{
    namespace fs = std::filesystem;
    // The two folders are siblings, which is why the relative link target "../outside/new.txt"
    // leads from one to the other.
    const fs::path work = m_temp.File("work"), outside = m_temp.File("outside");
    fs::create_directories(work / "sub");
    fs::create_directories(outside);
    { std::ofstream(outside / "there.txt") << "x"; }
    { std::ofstream(work / "sub" / "in.txt") << "x"; }
    fs::create_symlink(outside / "there.txt", work / "there.txt");
    fs::create_symlink("../outside/new.txt", work / "new.txt");
    // The first hop stays in the working folder and only the second leaves it, for a file that
    // does not exist. Checking one link deep would let hop1 through.
    fs::create_symlink("hop2", work / "hop1");
    fs::create_symlink(outside / "made.txt", work / "hop2");
    fs::create_symlink(outside, work / "away");
    // This link and the next stay inside the working folder, one to an existing file and one to a
    // file still to be made, so both names are allowed.
    fs::create_symlink("sub/in.txt", work / "in.txt");
    fs::create_symlink("sub/fresh.txt", work / "fresh.txt");
    // These two links point at each other and never reach a file; such a name is refused.
    fs::create_symlink("loop2", work / "loop1");
    fs::create_symlink("loop1", work / "loop2");
    { std::ofstream(work / "plain.txt") << "x"; }
    // The working folder is the test's for its length, whatever way it ends.
    struct WorkingFolder {
        // Initialised before the constructor body runs, so it holds the old folder, not the new
        // one.
        fs::path before = fs::current_path();
        explicit WorkingFolder(const fs::path& to) { fs::current_path(to); }
        ~WorkingFolder() { fs::current_path(before); }
    } working(work);
    // The name "sub\\in.txt" is refused for its folder part although the file lies inside the
    // working folder, while in.txt reaches that same file through a link and is allowed.
    const struct {
        const char* name;
        bool refused;
    } cases[] = {
        {"there.txt", true},  {"new.txt", true},     {"hop1", true},    {"away", true},
        {"loop1", true},      {"sub\\in.txt", true}, {"in.txt", false}, {"fresh.txt", false},
        {"plain.txt", false}, {"not_yet.txt", false}, {"PLAIN.TXT", false},
    };
    Run_SecureMode = true;
    for (const auto& c : cases)
        EXPECT_EQ(SecureMode_WriteRefusal(c.name), c.refused ? "In secure mode you cannot write file " + std::string(c.name) : "")
            << c.name;
    Run_SecureMode = false;
    EXPECT_EQ(SecureMode_WriteRefusal("there.txt"), "");
}

}  // namespace
