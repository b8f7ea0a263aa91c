/*
 * Checks how files packed into the game are written to disk, removed again at the end, refused in
 * secure mode, and saved to and loaded from a stream. Most tests build a record with File, put it
 * in the global IncludedFiles list, export it and compare the disk with what the export kind
 * promises. The working folder, the temporary folder and the secure mode flag are shared by the
 * whole process, so the fixture replaces them before each test and puts them back afterwards.
 * Removal depends on an earlier export, as each record has to know whether it wrote its file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "core/CStream.h"
#include "core/SecureMode.h"
#include "core/TempFolder.h"
#include "runner/WorldHooks.h"
#include "tests/support/Harness.h"
#include "world/IncludedFile.h"
#include "world/World.h"

namespace {

namespace fs = std::filesystem;

// Runs each test in a fresh working folder with a temporary folder of its own.
class IncludedFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        World_Reset();
        m_oldCwd = fs::current_path();
        fs::current_path(m_work.path());
        m_oldTemp = Run_TempFolder;
        Run_TempFolder = m_temp.path();
        Run_SecureMode = false;
        ErrorReport_Reset();
        ErrorReport_SetHeadlessIgnore(true);
        testing::internal::CaptureStderr();
    }
    void TearDown() override
    {
        testing::internal::GetCapturedStderr();
        ErrorReport_Reset();
        Run_SecureMode = false;
        Run_TempFolder = m_oldTemp;
        // The old working folder is restored here, before the fixture's members are destroyed, so
        // the process no longer stands inside m_work when that happens.
        fs::current_path(m_oldCwd);
        World_Reset();
    }

    // Makes a stored file ready for export. The other flags keep their defaults, and tests rely on
    // them: data is freed after export, an existing file is not overwritten, and an exported file
    // is removed at the end.
    static std::unique_ptr<CDataFile> File(const std::string& name, int32_t action, const std::string& data = "hello")
    {
        auto f = std::make_unique<CDataFile>();
        f->s_filename = name;
        f->s_exists = f->s_store = true;
        f->s_data.assign(data.begin(), data.end());
        f->s_size = static_cast<int32_t>(data.size());
        f->s_exportaction = action;
        return f;
    }

    bvtest::TempDir m_work, m_temp;
    fs::path m_oldCwd;
    std::string m_oldTemp;
};

TEST_F(IncludedFileTest, ExportActionsWriteWhereTheAuthorChose)
{
    IncludedFiles.push_back(File("work.txt", kExportWorkingFolder, "w"));
    IncludedFiles.push_back(File("temp.txt", kExportTempFolder, "t"));
    auto folder = File("own.txt", kExportFolder, "o");
    // Neither level of this folder exists yet, so the export has to create both.
    folder->s_exportdir = m_work.File("sub/deeper");
    IncludedFiles.push_back(std::move(folder));
    IncludedFiles.push_back(File("kept.txt", kExportNone));
    // An action number outside the known kinds does not make the export as a whole fail.
    IncludedFiles.push_back(File("odd.txt", 9));
    EXPECT_TRUE(IncludedFile_ExportAll());
    EXPECT_EQ(bvtest::ReadTextFile(m_work.File("work.txt")), "w");
    EXPECT_EQ(bvtest::ReadTextFile(m_temp.File("temp.txt")), "t");
    EXPECT_EQ(bvtest::ReadTextFile(m_work.File("sub/deeper/own.txt")), "o");
    EXPECT_FALSE(fs::exists(m_work.File("kept.txt")));
    // Action 0 keeps its data; the exported ones freed theirs.
    EXPECT_TRUE(IncludedFiles[3]->Exists());
    EXPECT_FALSE(IncludedFiles[0]->Exists());
    EXPECT_FALSE(IncludedFiles[4]->Prepare());
    // With its data freed, a second export fails.
    EXPECT_FALSE(IncludedFiles[0]->Prepare());
}

TEST_F(IncludedFileTest, OverwriteDecidesOverAnExistingFile)
{
    { std::ofstream(m_work.File("a.txt")) << "user"; }
    auto keep = File("a.txt", kExportWorkingFolder, "game");
    // The same record is exported several times below, which works only while it keeps its data.
    keep->s_freedata = false;
    // The refusal shows in the result as well as in the untouched file.
    EXPECT_FALSE(keep->Prepare());
    EXPECT_EQ(bvtest::ReadTextFile(m_work.File("a.txt")), "user");
    keep->s_overwrite = true;
    EXPECT_TRUE(keep->Prepare());
    EXPECT_EQ(bvtest::ReadTextFile(m_work.File("a.txt")), "game");
    EXPECT_TRUE(keep->ExportIt(m_work.File("copy.txt")));
    EXPECT_EQ(bvtest::ReadTextFile(m_work.File("copy.txt")), "game");
}

TEST_F(IncludedFileTest, OnlyFilesThisRunExportedAreRemovedAtTheEnd)
{
    { std::ofstream(m_work.File("mine.txt")) << "user"; }
    IncludedFiles.push_back(File("mine.txt", kExportWorkingFolder, "game"));  // not written: exists
    IncludedFiles.push_back(File("made.txt", kExportWorkingFolder));
    IncludedFiles.push_back(File("temp.txt", kExportTempFolder));
    auto kept = File("kept.txt", kExportWorkingFolder);
    kept->s_removeend = false;
    IncludedFiles.push_back(std::move(kept));
    // This record is never exported, yet a user's file has its name; removal must not take that
    // file for its own.
    IncludedFiles.push_back(File("none.txt", kExportNone));
    { std::ofstream(m_work.File("none.txt")) << "user"; }
    IncludedFile_ExportAll();
    ASSERT_TRUE(fs::exists(m_work.File("made.txt")));
    // Removal finds the file even when the working folder has changed since.
    fs::current_path(m_temp.path());
    EXPECT_TRUE(IncludedFile_RemoveAll());
    EXPECT_EQ(bvtest::ReadTextFile(m_work.File("mine.txt")), "user");
    EXPECT_FALSE(fs::exists(m_work.File("made.txt")));
    EXPECT_FALSE(fs::exists(m_temp.File("temp.txt")));
    EXPECT_TRUE(fs::exists(m_work.File("kept.txt")));
    EXPECT_TRUE(fs::exists(m_work.File("none.txt")));
    // Having nothing to remove counts as success, both for a file that was never exported and for
    // one that is meant to stay.
    EXPECT_TRUE(IncludedFiles[4]->Remove());
    EXPECT_TRUE(IncludedFiles[3]->Remove());
}

TEST_F(IncludedFileTest, NoTemporaryFolderMeansNoExport)
{
    Run_TempFolder.clear();
    auto f = File("t.txt", kExportTempFolder);
    EXPECT_FALSE(f->Prepare());
    // A failed export must not free the data, even though freeing is the default.
    EXPECT_TRUE(f->Exists());
}

TEST_F(IncludedFileTest, SecureModeRefusals)
{
    Run_SecureMode = true;
    struct Case {
        const char* name;
        int32_t action;
        const char* error;
    };
    // The first two are refused for a folder in the name, with either kind of slash; the third has
    // a plain name and is refused for its export kind alone.
    const Case cases[] = {
        {"sub\\a.txt", kExportWorkingFolder, "In secure mode you cannot export a data file to sub\\a.txt"},
        {"sub/a.txt", kExportTempFolder, "In secure mode you cannot export a data file to sub/a.txt"},
        {"a.txt", kExportFolder, "In secure mode you cannot export a data file to an indicated directory."},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so that the text of the case before cannot satisfy the checks.
        Code_ErrorLast.clear();
        auto f = File(c.name, c.action);
        f->s_exportdir = m_work.File("dir");
        EXPECT_FALSE(f->Prepare()) << c.name;
        // A non-fatal error of the running action, its text last.
        const std::string& last = Code_ErrorLast;
        EXPECT_EQ(last.rfind("ERROR in\r\n", 0), 0u) << last;
        // Must hold before the substr below, since the unsigned subtraction would wrap if the
        // message were shorter than the expected ending.
        ASSERT_GE(last.size(), std::strlen(c.error));
        EXPECT_EQ(last.substr(last.size() - std::strlen(c.error)), c.error);
        EXPECT_FALSE(Code_Aborting);
        EXPECT_TRUE(f->Exists());
        // A refused file cannot be removed either, which differs from the success given for a file
        // that was simply never exported.
        EXPECT_FALSE(f->Remove());
    }
    // The refusal comes before any folder is made.
    EXPECT_FALSE(fs::exists(m_work.File("dir")));
    EXPECT_FALSE(fs::exists(m_work.File("sub")));
    // A plain name is still exported in secure mode.
    auto plain = File("plain.txt", kExportWorkingFolder);
    EXPECT_TRUE(plain->Prepare());
    EXPECT_TRUE(plain->Remove());
}

// A name that climbs out, or starts at a drive or a root, is written under its plain name inside
// the folder its export kind names; a user's file of that name outside is neither
// replaced nor deleted at the end.
TEST_F(IncludedFileTest, ANameThatLeadsOutsideIsWrittenInsideUnderItsPlainName)
{
    // Every folder is two levels below the root, so "../.." from any of them is the root.
    const std::string root = m_work.path();
    const std::string outside = root + "/x.txt";
    std::string backslashed = outside;
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    // Four ways to lead to the same outside file: relative with slashes, relative with
    // backslashes, a drive letter with a backslashed path, and an absolute path.
    const std::string names[] = {"../../x.txt", "..\\..\\x.txt", "C:" + backslashed, outside};
    fs::create_directories(root + "/work/w");
    fs::create_directories(root + "/temp/t");
    fs::current_path(root + "/work/w");
    Run_TempFolder = root + "/temp/t";
    struct Kind {
        int32_t action;
        const char* folder;
    };
    // The first two folders were made above, but /own/o is left for the export itself to create.
    const Kind kinds[] = {{kExportTempFolder, "/temp/t"}, {kExportWorkingFolder, "/work/w"}, {kExportFolder, "/own/o"}};
    for (const std::string& name : names) {
        for (const Kind& kind : kinds) {
            SCOPED_TRACE(name + " kind " + std::to_string(kind.action));
            { std::ofstream(outside) << "user"; }
            // Empties the list, so that exporting and removing concern only the file of this
            // round.
            IncludedFile_ClearAll();
            auto f = File(name, kind.action, "game");
            // Overwriting and removal are both on, so a path that did reach outside would replace
            // or delete the user's file and be noticed.
            f->s_overwrite = true;
            f->s_removeend = true;
            f->s_exportdir = root + "/own/o";
            IncludedFiles.push_back(std::move(f));
            IncludedFile_ExportAll();
            const std::string inside = root + kind.folder + "/x.txt";
            EXPECT_EQ(bvtest::ReadTextFile(inside), "game");
            EXPECT_EQ(bvtest::ReadTextFile(outside), "user");
            EXPECT_TRUE(IncludedFile_RemoveAll());
            EXPECT_FALSE(fs::exists(inside));
            EXPECT_EQ(bvtest::ReadTextFile(outside), "user");
        }
    }
    // A name that is nothing but folders has no plain name to write.
    auto bare = File("../..", kExportWorkingFolder);
    EXPECT_FALSE(bare->Prepare());
}

// Folders of the name are kept inside the export folder, and made when missing.
TEST_F(IncludedFileTest, AFileInFoldersIsWrittenInThoseFoldersInsideItsExportFolder)
{
    const std::string root = m_work.path();
    fs::create_directories(root + "/work");
    fs::create_directories(root + "/temp");
    fs::current_path(root + "/work");
    Run_TempFolder = root + "/temp";
    struct Name {
        const char* name;
        const char* written;
    };
    // Both separators count, also mixed in one name; a leading dot folder and a doubled backslash
    // disappear, so the last name ends up as /sub/c.txt.
    const Name names[] = {{"sub\\a.txt", "/sub/a.txt"}, {"sub/deep\\b.txt", "/sub/deep/b.txt"}, {".\\sub\\\\c.txt", "/sub/c.txt"}};
    const std::pair<int32_t, const char*> kinds[] = {
        {kExportTempFolder, "/temp"}, {kExportWorkingFolder, "/work"}, {kExportFolder, "/own"}};
    for (const Name& n : names)
        for (const auto& [action, folder] : kinds) {
            SCOPED_TRACE(std::string(n.name) + " kind " + std::to_string(action));
            IncludedFile_ClearAll();
            auto f = File(n.name, action, "game");
            f->s_removeend = true;
            f->s_exportdir = root + "/own";
            IncludedFiles.push_back(std::move(f));
            IncludedFile_ExportAll();
            const std::string inside = root + folder + n.written;
            EXPECT_EQ(bvtest::ReadTextFile(inside), "game");
            // Removal must find the file through its folders as well, using the path that was
            // really written.
            EXPECT_TRUE(IncludedFile_RemoveAll());
            EXPECT_FALSE(fs::exists(inside));
        }
}

TEST_F(IncludedFileTest, RecordRoundTripFindAndAssign)
{
    // The length is given because the data starts with a zero byte, which would otherwise end the
    // string at once. The flags below are set against their defaults, so a field lost on the way
    // would show.
    auto f = File("data.bin", kExportFolder, std::string("\0\1\2", 3));
    f->s_origname = "C:\\src\\data.bin";
    f->s_exportdir = "out";
    f->s_overwrite = true;
    f->s_freedata = false;
    f->s_removeend = false;
    std::vector<std::unique_ptr<CDataFile>> list;
    list.push_back(std::move(f));
    auto bare = std::make_unique<CDataFile>();
    bare->s_filename = "data.bin";
    bare->s_exists = true;  // present but not stored: an empty file
    list.push_back(std::move(bare));
    CStream s;
    IncludedFile_SaveAll(list, s);
    // Reading uses the same stream, so it must go back to the start of what was just written.
    s.Seek(0);
    ASSERT_TRUE(IncludedFile_LoadAll(s));
    ASSERT_EQ(IncludedFile_Count(), 2);
    const CDataFile* back = IncludedFile_Get(0);
    EXPECT_EQ(back->OrigName(), "C:\\src\\data.bin");
    EXPECT_EQ(back->s_data, std::vector<uint8_t>({0, 1, 2}));
    EXPECT_EQ(back->ExportAction(), kExportFolder);
    EXPECT_EQ(back->ExportDir(), "out");
    EXPECT_TRUE(back->OverWrite());
    EXPECT_FALSE(back->FreeData());
    EXPECT_FALSE(back->RemoveEnd());
    // Both records have this name and the first one wins; the search is case-sensitive.
    EXPECT_EQ(IncludedFile_Find("data.bin"), 0);
    EXPECT_EQ(IncludedFile_Find("DATA.BIN"), -1);
    EXPECT_EQ(IncludedFile_Get(2), nullptr);
    EXPECT_TRUE(IncludedFile_Get(1)->s_data.empty());
    // A record without stored data still exports, as a file of zero bytes, and its default export
    // kind is the working folder.
    EXPECT_TRUE(IncludedFile_Get(1)->Prepare());
    EXPECT_EQ(fs::file_size(m_work.File("data.bin")), 0u);

    // Assigning copies the bytes of a stored file, and a record that stores nothing must give an
    // empty copy.
    CDataFile copy;
    copy.Assign(*back);
    EXPECT_EQ(copy.s_data.size(), 3u);
    CDataFile notStored;
    notStored.Assign(*IncludedFile_Get(1));
    EXPECT_TRUE(notStored.s_data.empty());
}

}  // namespace
