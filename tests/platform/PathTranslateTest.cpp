// The translator from game file names to real paths.
#include <unistd.h>

#include <filesystem>

#include "platform/Files.h"
#include "platform/PathTranslate.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

using namespace platform;
namespace fs = std::filesystem;

namespace {

class PathTranslateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_base = fs::canonical(m_temp.path()).string();
        const char* files[] = {"Data/Levels/Level1.txt", "Save.DAT", "UPPER/inner.txt", "two/Same.txt",
                               "two/SAME.txt", "we\\ird/f.txt"};
        for (const char* f : files) {
            std::string path = m_base + "/" + f;
            EXPECT_TRUE(Directory_CreateAll(Path_Directory(path)));
            ASSERT_TRUE(File_WriteAll(path, "x", 1));
        }
    }
    std::string In(const std::string& rest) const { return rest.empty() ? m_base : m_base + "/" + rest; }
    // The base folder written as a game on the other system would: drive, backslashes,
    // every letter upper-case.
    std::string GameSpelling(const std::string& rest) const
    {
        std::string s = "C:" + m_base + "\\" + rest;
        for (char& c : s) {
            if (c == '/')
                c = '\\';
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
        }
        return s;
    }

    bvtest::TempDir m_temp;
    std::string m_base;
};

TEST_F(PathTranslateTest, NamesRelativeToTheBaseFolder)
{
    struct Case {
        std::string name, expected;
    };
    const Case cases[] = {
        {"Save.DAT", In("Save.DAT")},                                   // as it stands
        {"save.dat", In("Save.DAT")},                                   // any case
        {"data\\levels\\LEVEL1.TXT", In("Data/Levels/Level1.txt")},     // backslashes
        {"data/levels/level1.txt", In("Data/Levels/Level1.txt")},       // slashes too
        {"data\\\\levels//\\level1.txt", In("Data/Levels/Level1.txt")}, // repeated separators
        {".\\data\\.\\levels\\..\\levels\\level1.txt", In("Data/Levels/Level1.txt")},
        {"data\\levels\\", In("Data/Levels")},                          // trailing separator
        {"upper\\INNER.TXT", In("UPPER/inner.txt")},
        {"two\\same.txt", In("two/SAME.txt")},                          // several match: byte order
        {"two\\Same.txt", In("two/Same.txt")},                          // the exact one wins
        {"newfile.txt", In("newfile.txt")},                             // missing: as written
        {"data\\Missing\\New.txt", In("Data/Missing/New.txt")},         // found part, then as written
        {"nothere\\data", In("nothere/data")},                          // no lookup below a missing folder
        {"C:save.dat", In("C:save.dat")},                               // no separator: not a drive
        {"c:SAVE.DAT", In("c:SAVE.DAT")},
        {"C:", In("C:")},
        {".", In("")},
        {"data\\..\\..\\" + fs::path(m_base).filename().string() + "\\SAVE.dat", In("Save.DAT")},
        {"WE\\IRD\\F.TXT", In("WE/IRD/F.TXT")},  // a game cannot name a folder "we\ird"
    };
    for (const auto& c : cases)
        EXPECT_EQ(Path_FromGame(c.name, m_base), c.expected) << c.name;
}

TEST_F(PathTranslateTest, BaseFolderIsARealPath)
{
    // In the base folder "\" is a character of a name, not a separator.
    EXPECT_EQ(Path_FromGame("F.TXT", In("we\\ird")), In("we\\ird/f.txt"));
    // ".." of a name climbs out of the base folder, but never above the root.
    EXPECT_EQ(Path_FromGame("..\\save.dat", In("Data")), In("Save.DAT"));
    EXPECT_EQ(Path_FromGame("..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\x", m_base), "/x");
    // No base folder: the working folder.
    EXPECT_EQ(Path_FromGame("no-such-name-here", ""), Path_Join(Directory_Current(), "no-such-name-here"));
}

TEST_F(PathTranslateTest, AbsoluteNames)
{
    struct Case {
        std::string name, expected;
    };
    const Case cases[] = {
        {"C:\\", "/"},
        {"C:/", "/"},
        {"z:/NoSuchFolder/x", "/NoSuchFolder/x"},
        {"c:\\..\\..", "/"},
        {"\\", "/"},
        {"/", "/"},
        {"D:\\NoSuchFolder\\a.txt", "/NoSuchFolder/a.txt"},
        {"\\\\server\\share\\f.txt", "/server/share/f.txt"},
        {GameSpelling("SAVE.DAT"), In("Save.DAT")},
        {GameSpelling("DATA\\LEVELS\\LEVEL1.TXT"), In("Data/Levels/Level1.txt")},
        {m_base + "\\Data\\Levels\\level1.txt", In("Data/Levels/Level1.txt")},  // a real folder + a game name
    };
    for (const auto& c : cases)
        EXPECT_EQ(Path_FromGame(c.name, In("Data")), c.expected) << c.name;
}

TEST_F(PathTranslateTest, NamesThatCanNeverBePaths)
{
    EXPECT_EQ(Path_FromGame("", m_base), "");
    EXPECT_EQ(Path_FromGame(std::string("save.dat\0..\\..\\x", 17), m_base), "");
}

// A working folder removed under the process: a relative name leads nowhere (never to the
// root, which is where the path of no folder would join it), and says so on one line that
// names it; a name from the root and a name under a base folder still lead where they did.
TEST(PathFromGameWithoutAWorkingFolder, ARelativeNameLeadsNowhereAndSaysWhy)
{
    char here[4096];
    ASSERT_NE(::getcwd(here, sizeof here), nullptr);
    bvtest::TempDir outer;
    const std::string gone = outer.File("gone");
    ASSERT_TRUE(Directory_CreateAll(gone));
    ASSERT_EQ(::chdir(gone.c_str()), 0);
    ASSERT_EQ(::rmdir(gone.c_str()), 0);
    struct RBack {
        const char* folder;
        ~RBack() { EXPECT_EQ(::chdir(folder), 0); }
    } back{here};
    EXPECT_EQ(Directory_Current(), "");
    struct Case {
        std::string name, base, expected, said;
    };
    const std::string line = ": the working folder cannot be found (No such file or directory)\n";
    const Case cases[] = {
        {"kept.png", "", "", "Cannot use kept.png" + line},
        {"..\\..\\x", "", "", "Cannot use ..\\..\\x" + line},
        {"sub/f.txt", "relative", "", "Cannot use sub/f.txt" + line},
        {"C:x", "", "", "Cannot use C:x" + line},
        {"C:\\dir\\x", "", "/dir/x", ""},
        {"/dir/x", "", "/dir/x", ""},
        {"f.txt", outer.path(), outer.File("f.txt"), ""},
        {std::string("a\0b", 3), "", "", ""},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(Path_FromGame(c.name, c.base), c.expected) << c.name;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << c.name;
    }
    EXPECT_EQ(Path_Resolve("x"), "");
    EXPECT_FALSE(Path_ResolvesInside("x", ""));
}

TEST(PathHasFolder, BackslashOrSlashMakesAFolderPart)
{
    struct Case {
        const char* name;
        bool folder;
    };
    const Case cases[] = {
        {"save.txt", false}, {"C:save.txt", false}, {"..", false},      {"", false},
        {"a\\b", true},      {"a/b", true},         {"\\x", true},      {"C:\\save.txt", true},
        {"data/", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Path_HasFolder(c.name), c.folder) << c.name;
}

}  // namespace

namespace {

// What game data names for us to write keeps only its last component: folders, drives
// and roots go, and a name of nothing but folders is no name.
TEST(PathPlainName, OnlyTheLastComponentWithoutADrive)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a.txt", "a.txt"},        {"../../x.txt", "x.txt"}, {"..\\..\\x.txt", "x.txt"}, {"C:\\x.txt", "x.txt"},
        {"c:x.txt", "x.txt"},      {"/srv/x.txt", "x.txt"},  {"\\\\server\\share\\x", "x"}, {"sub/dir\\y.dat", "y.dat"},
        {"", ""},                  {"..", ""},               {"a/..", ""},                {"dir/", ""},
        {"C:", ""},                {"1:x", "1:x"},
    };
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(Path_PlainName(name), plain) << name;
}

}  // namespace
