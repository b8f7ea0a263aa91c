// Files and folders, the file search, file names, programs, the command line, the
// environment and disks.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "builtins/files/FileBuiltins.h"
#include "core/Application.h"
#include "platform/Files.h"
#include "tests/builtins/FileFixture.h"
#include "world/IncludedFile.h"

namespace bvtest {
namespace {

// Exercises the built-ins for files, file names, programs, the command line, the environment,
// disks and included files by calling them by name, then compares the results with what the
// platform layer or the system itself reports. Put prepares files below the temporary folder that
// FileTest has made current, so a relative name given to a built-in and a path from Work lead to
// the same place. Failures show as a line on standard error or as text in LastError, which is why
// loops over failing cases clear the error first. The wait pump and the included files are
// process-wide, and TearDown empties both before the base fixture leaves the folder.
class FileSystemTest : public FileTest {
protected:
    // Creates the parent folder first, so a name such as sub/inner.txt needs no earlier step. The
    // ASSERT macros return from this helper alone: after a failure here the calling test still
    // goes on.
    void Put(const std::string& name, const std::string& bytes) const
    {
        ASSERT_TRUE(platform::Directory_CreateAll(platform::Path_Directory(Work(name))));
        ASSERT_TRUE(platform::File_WriteAll(Work(name), bytes.data(), bytes.size()));
    }
    void TearDown() override
    {
        // CountPump and the entry added by IncludedFiles are set in globals. Without these two
        // resets, a later test in the same process would start with them.
        Files_SetWaitPump(nullptr);
        IncludedFile_ClearAll();
        FileTest::TearDown();
    }
};

TEST_F(FileSystemTest, FilesAndFolders)
{
    // The name on disk has mixed case, while the lookups below spell it in other cases and with a
    // leading ".\". They find the file only if the built-in resolves names without regard to case
    // and takes "\" as a separator.
    Put("Save.DAT", "one");
    EXPECT_EQ(Num("file_exists", {S("save.dat")}), 1);
    EXPECT_EQ(Num("file_exists", {S(".\\SAVE.DAT")}), 1);
    EXPECT_EQ(Num("file_exists", {S("nothing")}), 0);

    // One call has to make a, a/b and a/b/C, with both separators in the same name. The next check
    // uses the exact case, as the last folder must keep the spelling it was given.
    Call("directory_create", {S("a\\b/C")});
    EXPECT_TRUE(platform::Directory_Exists(Work("a/b/C")));
    EXPECT_EQ(Num("directory_exists", {S("A\\B\\c")}), 1);
    EXPECT_EQ(Num("file_exists", {S("a")}), 0) << "a folder is not a file";
    EXPECT_EQ(Num("directory_exists", {S("save.dat")}), 0);

    // A copy replaces what is there; a file copied onto itself is left as it is.
    Put("other.txt", "old");
    Call("file_copy", {S("save.dat"), S("other.txt")});
    EXPECT_EQ(Read("other.txt"), "one");
    // Both spellings resolve to Save.DAT, so source and target are one file although the texts
    // differ. Emptying the target before reading the source would lose the contents.
    Call("file_copy", {S("save.dat"), S("SAVE.dat")});
    EXPECT_EQ(Read("Save.DAT"), "one");
    Call("file_copy", {S("save.dat"), S("a\\b\\copy.dat")});
    EXPECT_EQ(Read("a/b/copy.dat"), "one");

    // A rename never replaces a file.
    Call("file_rename", {S("other.txt"), S("save.dat")});
    // Save.DAT holds "one" as well, so its contents could not show a replacement. That other.txt
    // is still there is the proof that the rename was refused.
    EXPECT_EQ(Read("other.txt"), "one");
    Call("file_rename", {S("other.txt"), S("a\\moved.txt")});
    EXPECT_FALSE(platform::File_Exists(Work("other.txt")));
    EXPECT_EQ(Read("a/moved.txt"), "one");

    Call("file_delete", {S("A\\MOVED.TXT")});
    EXPECT_FALSE(platform::File_Exists(Work("a/moved.txt")));
    Call("file_delete", {S("a")});  // folders are not deleted
    EXPECT_TRUE(platform::Directory_Exists(Work("a")));
    Call("file_delete", {S("nothing")});
    // Covers the refused rename, the delete of a folder and the delete of a name that is not
    // there.
    EXPECT_EQ(LastError(), "") << "these failures are silent";
    // Looks in the two folders the copies wrote to for names containing ".tmp", so a leftover of a
    // write fails the test. The comparison adds 0 or 1 for a name.
    size_t temporaries = 0;
    for (const char* folder : {"", "a/b"}) {
        std::vector<platform::DirectoryEntry> entries;
        ASSERT_TRUE(platform::Directory_List(Work(folder), entries));
        for (const auto& e : entries)
            temporaries += e.name.find(".tmp") != std::string::npos;
    }
    EXPECT_EQ(temporaries, 0u);
}

// A copy that cannot be written is reported as every other writer reports one: a line on
// standard error with the file and the reason, and an error for the game. What sits at
// the name and is no plain file stays as it was; a source that is not there (or is no
// plain file) is nothing to copy and stays unreported.
TEST_F(FileSystemTest, ACopyThatCannotBeWrittenIsReportedAndLeavesTheNameAlone)
{
    Put("src.txt", "copied");
    // Opening a pipe for writing waits until somebody reads it, so a copy that simply opened this
    // target would hang the test. The expected answer is an immediate refusal.
    ASSERT_EQ(mkfifo(Work("pipe").c_str(), 0600), 0);
    // A link to a device tests two mistakes at once: writing through it would lose the bytes
    // silently, and renaming a finished file over it would destroy the link.
    ASSERT_EQ(symlink("/dev/zero", Work("zero").c_str()), 0);
    ASSERT_TRUE(platform::Directory_CreateAll(Work("folder")));
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"pipe", "Invalid argument"},
        {"zero", "Invalid argument"},
        {"folder", "Is a directory"},
        {"no\\such\\copy.txt", "No such file or directory"},
    };
    for (const Case& c : cases) {
        ClearError();
        // gtest holds one capture of standard error at a time, so each round must end its own with
        // GetCapturedStderr before the next begins.
        testing::internal::CaptureStderr();
        Call("file_copy", {S("src.txt"), S(c.name)});
        const std::string said = testing::internal::GetCapturedStderr();
        std::string path = Work(c.name);
        // The message shows the resolved path of this system, so the game's no\such\copy.txt has
        // to appear as no/such/copy.txt below the working folder.
        std::replace(path.begin(), path.end(), '\\', '/');
        EXPECT_EQ(said, "Cannot write " + path + ": " + c.reason + "\n") << c.name;
        EXPECT_EQ(LastError(), "Error copying file.") << c.name;
    }
    struct stat st;
    // lstat looks at the name itself. With stat, the check of "zero" would follow the link and see
    // the device instead of S_ISLNK.
    ASSERT_EQ(::lstat(Work("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe is not replaced";
    ASSERT_EQ(::lstat(Work("zero").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(platform::Directory_Exists(Work("folder")));

    ClearError();
    testing::internal::CaptureStderr();
    Call("file_copy", {S("missing.txt"), S("copy.txt")});
    // A pipe as the source must be turned away by its kind. Opening it for reading would wait for
    // a writer that does not come.
    Call("file_copy", {S("pipe"), S("copy.txt")});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(LastError(), "");
    EXPECT_FALSE(platform::Path_Exists(Work("copy.txt")));
}

// A copy that does not fit (the file may grow no further, as on a full disk; and a full
// file system where one can be made) fails with the line and the game's error, and leaves
// the file that was there and nothing beside it.
TEST_F(FileSystemTest, ACopyThatDoesNotFitIsReportedAndLeavesTheOldFile)
{
    // 100000 bytes exceed both bounds used below: the 4096 bytes of the size limit and the 65536
    // bytes of the 64k file system.
    Put("big.txt", std::string(100000, 'b'));
    Put("kept.txt", "old");
    {
        // The limit applies to the whole process, including the file gtest captures standard error
        // into; the one short message stays well below 4096 bytes. The braces lift the limit
        // before the second half of the test writes.
        RFileSizeLimit limit(4096);
        testing::internal::CaptureStderr();
        Call("file_copy", {S("big.txt"), S("kept.txt")});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot write " + Work("kept.txt") + ": File too large\n");
    }
    EXPECT_EQ(LastError(), "Error copying file.");
    EXPECT_EQ(Read("kept.txt"), "old");
    std::vector<platform::DirectoryEntry> entries;
    ASSERT_TRUE(platform::Directory_List(m_work.path(), entries));
    EXPECT_EQ(entries.size(), 4u) << "., .., big.txt and kept.txt: no temporary file is left";

    TempDir mountPoint;
    if (::mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, "size=64k") != 0)
        return;  // no file system of its own without the right to mount one
    // Declared after mountPoint, so it is destroyed first and the folder is unmounted before
    // TempDir goes. As a destructor it also runs when an ASSERT below returns early, and
    // MNT_DETACH releases the mount even if something still uses it.
    struct RUnmount {
        std::string path;
        ~RUnmount() { (void)::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint.path()};
    const std::string full = mountPoint.File("kept.txt");
    ASSERT_TRUE(platform::File_WriteAll(full, "old", 3));
    ClearError();
    testing::internal::CaptureStderr();
    Call("file_copy", {S("big.txt"), S(full)});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Cannot write " + full + ": No space left on device\n");
    EXPECT_EQ(LastError(), "Error copying file.");
    EXPECT_EQ(ReadTextFile(full), "old");
    // entries still holds the four names listed earlier, so the count of 3 also relies on
    // Directory_List replacing the contents and not appending to them.
    ASSERT_TRUE(platform::Directory_List(mountPoint.path(), entries));
    EXPECT_EQ(entries.size(), 3u) << "., .. and kept.txt";
}

TEST_F(FileSystemTest, SearchWithMasksAndAttributes)
{
    // The set has two cases of the same extension, a name without a dot, a hidden name, a folder
    // and, below, a pipe, so that the masks and attribute bits can be told apart.
    Put("a.txt", "");
    Put("B.TXT", "");
    Put("c.dat", "");
    Put("noext", "");
    Put(".hidden.txt", "");
    Put("sub/inner.txt", "");
    ASSERT_EQ(mkfifo(Work("pipe.txt").c_str(), 0600), 0);

    // Without bits in attr, a search gives plain files that are not hidden. Bit 2 adds names with
    // a leading dot, 4 adds the pipe and 16 adds folders, "." and ".." included; ordinary files
    // stay in the result.
    struct Case {
        std::string mask;
        int attr;
        std::vector<std::string> names;
    };
    // The names are expected in byte order: "." (46) comes before "B" (66), and "B" before "a"
    // (97). "*.*" and "noext.*" also match a name without a dot. For the last two rows, 16 + 256
    // keeps 16 in its low 8 bits and 256 keeps 0, so the latter acts like attribute 0.
    const Case cases[] = {
        {"*.txt", 0, {"B.TXT", "a.txt"}},
        {"*.TXT", 2, {".hidden.txt", "B.TXT", "a.txt"}},
        {"*.txt", 4, {"B.TXT", "a.txt", "pipe.txt"}},
        {"*.*", 0, {"B.TXT", "a.txt", "c.dat", "noext"}},
        {"*", 16, {".", "..", "B.TXT", "a.txt", "c.dat", "noext", "sub"}},
        {"?.txt", 0, {"B.TXT", "a.txt"}},
        {"no*", 0, {"noext"}},
        {"noext.*", 0, {"noext"}},
        {"sub\\*.txt", 0, {"inner.txt"}},
        {"SUB/*", 0, {"inner.txt"}},
        {"*.none", 0, {}},
        {"missing\\*", 0, {}},
        {"sub\\", 16, {}},
        {"*", 16 + 256, {".", "..", "B.TXT", "a.txt", "c.dat", "noext", "sub"}},  // the low 8 bits
        {"*", 256, {"B.TXT", "a.txt", "c.dat", "noext"}},
    };
    for (const Case& c : cases) {
        // An empty string marks the end of a search, so the loop stops on it. The position is kept
        // between calls by the built-ins themselves, and file_find_next takes no argument to name
        // a search.
        std::vector<std::string> names;
        for (std::string n = Str("file_find_first", {S(c.mask), R(c.attr)}); !n.empty(); n = Str("file_find_next"))
            names.push_back(n);
        EXPECT_EQ(names, c.names) << c.mask << " " << c.attr;
        EXPECT_EQ(Str("file_find_next"), "") << "the search stays at its end";
    }
    // Closing ends the search; a new one starts afresh.
    EXPECT_EQ(Str("file_find_first", {S("*.txt"), R(0)}), "B.TXT");
    // a.txt would be the next match here, so the empty answer below comes from the close and not
    // from a list that had run out.
    Call("file_find_close");
    EXPECT_EQ(Str("file_find_next"), "");
    EXPECT_EQ(Str("file_find_first", {S("*.txt"), R(0)}), "B.TXT");
    // Starting a second search drops the first: a.txt was still to come from "*.txt", yet the next
    // call returns an empty string because "*.dat" has no second match.
    EXPECT_EQ(Str("file_find_first", {S("*.dat"), R(0)}), "c.dat");
    EXPECT_EQ(Str("file_find_next"), "");
}

TEST_F(FileSystemTest, FileAttributes)
{
    Put("plain.txt", "");
    Put("locked.txt", "");
    Put(".secret", "");
    // Mode 0444 has no write permission, which the cases below expect as attribute 1. The leading
    // dot of .secret gives attribute 2 in the same way.
    ASSERT_EQ(chmod(Work("locked.txt").c_str(), 0444), 0);
    ASSERT_TRUE(platform::Directory_CreateAll(Work("folder")));
    struct Case {
        const char* name;
        int attr;
        double result;
    };
    // The result is -1 for a name that is not there, 1 if the file has at least one of the bits
    // asked for, and 0 otherwise. A plain file has 32, so asking for 1 | 2 | 4 | 16 = 23 shares no
    // bit and gives 0, as does asking for 0.
    const Case cases[] = {
        {"missing", 63, -1}, {"plain.txt", 32, 1}, {"PLAIN.TXT", 1 | 2 | 4 | 16, 0}, {"locked.txt", 1, 1},
        {"plain.txt", 1, 0}, {".secret", 2, 1},    {"folder", 16, 1},                {"folder", 32, 0},
        {"plain.txt", 0, 0}, {"", 63, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Num("file_attributes", {S(c.name), R(c.attr)}), c.result) << c.name << " " << c.attr;
}

TEST_F(FileSystemTest, FileNames)
{
    // A row names its own function, so one table covers the whole family. The results are text
    // work alone: none of these paths has to exist.
    struct Case {
        const char* function;
        const char* name;
        const char* result;
    };
    const Case cases[] = {
        {"filename_name", "C:\\games\\save.dat", "save.dat"},
        {"filename_name", "C:save.dat", "save.dat"},
        {"filename_name", "dir/save.dat", "save.dat"},
        {"filename_name", "C:\\games\\", ""},
        {"filename_path", "C:\\games\\save.dat", "C:\\games\\"},
        {"filename_path", "save.dat", ""},
        {"filename_path", "C:x", "C:"},
        {"filename_dir", "C:\\games\\save.dat", "C:\\games"},
        {"filename_dir", "C:\\games\\", "C:\\games"},
        {"filename_dir", "C:\\", "C:\\"},
        {"filename_dir", "\\\\server\\", "\\\\server"},
        {"filename_dir", "\\x", "\\"},
        {"filename_dir", "a\\\\b", "a\\\\"},
        {"filename_dir", "save.dat", ""},
        {"filename_drive", "C:\\games\\save.dat", "C:"},
        {"filename_drive", "x:", "x:"},
        {"filename_drive", "\\\\server\\share\\dir\\f", "\\\\server\\share"},
        {"filename_drive", "\\\\server\\share", "\\\\server\\share"},
        {"filename_drive", "\\\\server", "\\\\server"},
        {"filename_drive", "\\games\\x", ""},
        {"filename_drive", "games", ""},
        {"filename_ext", "C:\\a.b\\c", ""},
        {"filename_ext", "x.tar.gz", ".gz"},
        {"filename_ext", "file.", "."},
        {"filename_ext", "C:.ini", ".ini"},
        {"filename_ext", "dir.d/file", ""},
        {"filename_ext", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(c.function, {S(c.name)}), c.result) << c.function << " " << c.name;

    struct Change {
        const char* name;
        const char* ext;
        const char* result;
    };
    // The new extension brings its own dot and replaces the text from the last dot of the name:
    // x.tar.gz with an empty one becomes x.tar. Without a dot in the name it is appended, as in
    // C:\a.b\c.txt.
    const Change changes[] = {
        {"a.txt", ".ini", "a.ini"},
        {"a", ".ini", "a.ini"},
        {"C:\\a.b\\c", ".txt", "C:\\a.b\\c.txt"},
        {"x.tar.gz", "", "x.tar"},
        {"a.txt", "", "a"},
    };
    for (const Change& c : changes)
        EXPECT_EQ(Str("filename_change_ext", {S(c.name), S(c.ext)}), c.result) << c.name;
}

// The names of this system's own paths split at "/" as at "\", alone or mixed with
// "\" and ":", so a game finds its folder from its own file name.
TEST_F(FileSystemTest, FileNamesSplitAtSlashesToo)
{
    // One name is put through five functions, so a row shows that they agree on where it splits.
    struct Case {
        const char* name;
        const char* fileName;
        const char* path;
        const char* dir;
        const char* drive;
        const char* ext;
    };
    const Case cases[] = {
        {"/home/ann/games/run.bin", "run.bin", "/home/ann/games/", "/home/ann/games", "", ".bin"},
        {"games/", "", "games/", "games", "", ""},
        {"/", "", "/", "/", "", ""},
        {"/x", "x", "/", "/", "", ""},
        {"a//b", "b", "a//", "a//", "", ""},
        {"C:/", "", "C:/", "C:/", "C:", ""},
        {"C:/games/save.dat", "save.dat", "C:/games/", "C:/games", "C:", ".dat"},
        {"C:\\games/save", "save", "C:\\games/", "C:\\games", "C:", ""},
        {"a/b\\c.txt", "c.txt", "a/b\\", "a/b", "", ".txt"},
        {"a\\b/c", "c", "a\\b/", "a\\b", "", ""},
        {"dir.d/file", "file", "dir.d/", "dir.d", "", ""},
        {"dir/.profile", ".profile", "dir/", "dir", "", ".profile"},
        {"//server/share/dir/f.x", "f.x", "//server/share/dir/", "//server/share/dir", "//server/share", ".x"},
        {"\\\\server/share\\f", "f", "\\\\server/share\\", "\\\\server/share", "\\\\server/share", ""},
        {"//server", "server", "//", "//", "//server", ""},
        {"/games/x", "x", "/games/", "/games", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Str("filename_name", {S(c.name)}), c.fileName) << c.name;
        EXPECT_EQ(Str("filename_path", {S(c.name)}), c.path) << c.name;
        EXPECT_EQ(Str("filename_dir", {S(c.name)}), c.dir) << c.name;
        EXPECT_EQ(Str("filename_drive", {S(c.name)}), c.drive) << c.name;
        EXPECT_EQ(Str("filename_ext", {S(c.name)}), c.ext) << c.name;
    }
    EXPECT_EQ(Str("filename_change_ext", {S("dir.d/file"), S(".txt")}), "dir.d/file.txt");
    EXPECT_EQ(Str("filename_change_ext", {S("/a.b/c.txt"), S(".ini")}), "/a.b/c.ini");
    // The usual way a game finds its own folder.
    const std::string self = platform::Program_Path();
    ASSERT_FALSE(self.empty());
    // If the path held no slash, rfind would return npos and adding 1 would wrap to 0. The
    // expected name would then be the whole text and the expected path empty, so both lines hold
    // either way.
    EXPECT_EQ(Str("filename_name", {S(self)}), self.substr(self.rfind('/') + 1));
    EXPECT_EQ(Str("filename_path", {S(self)}), self.substr(0, self.rfind('/') + 1));
}

TEST_F(FileSystemTest, CommandLineAndEnvironment)
{
    std::vector<std::string> saved = Run_Parameters;
    // Run_Parameters is global and is put back below. The checks between are EXPECT, not ASSERT,
    // so a failure cannot skip the restoring line.
    Run_Parameters = {"--KXTrace", "level 2"};
    // The count leaves out the program itself, which is parameter 0. The parameters therefore run
    // from 1 to the count, and an index outside gives an empty string.
    EXPECT_EQ(Num("parameter_count"), 2);
    EXPECT_EQ(Str("parameter_string", {R(1)}), "--KXTrace");
    EXPECT_EQ(Str("parameter_string", {R(2)}), "level 2");
    EXPECT_EQ(Str("parameter_string", {R(3)}), "");
    EXPECT_EQ(Str("parameter_string", {R(-1)}), "");
    EXPECT_EQ(Str("parameter_string", {R(0)}), platform::Program_Path());
    // The index is rounded, so 0.4 means 0.
    EXPECT_EQ(Str("parameter_string", {R(0.4)}), platform::Program_Path());
    Run_Parameters = saved;

    setenv("BV_FILE_TEST", "value=1", 1);
    // The value contains "=" itself, so it must be returned whole from the first "=" of the entry
    // on.
    EXPECT_EQ(Str("environment_get_variable", {S("BV_FILE_TEST")}), "value=1");
    unsetenv("BV_FILE_TEST");
    EXPECT_EQ(Str("environment_get_variable", {S("BV_FILE_TEST")}), "");
    // The name has six characters with a zero byte in the middle. Passed on as a C string it would
    // end at the zero and read PATH, so an empty answer shows that the whole name counted.
    EXPECT_EQ(Str("environment_get_variable", {S(std::string("PATH\0X", 6))}), "");
}

TEST_F(FileSystemTest, Disks)
{
    uint64_t available = 0, total = 0;
    ASSERT_TRUE(platform::Disk_Space(m_work.path(), available, total));
    EXPECT_GT(total, 0u);
    // Free space may change between two calls while other programs write, so it is compared with
    // the size and not with an exact number.
    EXPECT_GE(Num("disk_size"), Num("disk_free"));
    EXPECT_EQ(Num("disk_size"), static_cast<double>(total));
    EXPECT_EQ(Num("disk_size", {R(3)}), static_cast<double>(total)) << "a real has an empty text";
    EXPECT_EQ(Num("disk_size", {S("")}), static_cast<double>(total));
    uint64_t rootFree = 0, rootTotal = 0;
    ASSERT_TRUE(platform::Disk_Space("/", rootFree, rootTotal));
    // Any of these letters stands for the root file system, and the text after the letter does not
    // matter.
    for (const char* drive : {"c", "C:\\games", "z"})
        EXPECT_EQ(Num("disk_size", {S(drive)}), static_cast<double>(rootTotal)) << drive;
    // "@" (64) lies just before "A" (65) and "[" (91) just after "Z" (90), so these cases test
    // both edges of the letter range.
    for (const char* drive : {"1", "[", "@"}) {
        EXPECT_EQ(Num("disk_free", {S(drive)}), -1) << drive;
        EXPECT_EQ(Num("disk_size", {S(drive)}), -1) << drive;
    }
}

// The pump is a plain function without an object to hold state, so its count lives here and the
// test resets it before use.
int g_pumps = 0;
void CountPump() { ++g_pumps; }

TEST_F(FileSystemTest, ProgramsRunWithArgumentsAndNoShell)
{
    g_pumps = 0;
    Files_SetWaitPump(CountPump);
    // The quotes keep the script as one argument, and sh takes the argument after it as $0. Had
    // another shell seen the text, the ";" would have cut off "rest". The 1 makes the call wait,
    // so out.txt can be read at once, and the sleep leaves time for pumping.
    Call("execute_program", {S("/bin/sh"), S("-c \"sleep 0.2; echo $0 > out.txt\" first;rest"), R(1)});
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(Read("out.txt"), "first;rest\n") << "the argument text is split, never given to a shell";
    EXPECT_GT(g_pumps, 0) << "the messages are pumped while the program runs";

    // A program of the working folder, named as the game names it.
    Put("Tool.sh", "#!/bin/sh\necho ran > tool.txt\n");
    // A script needs the execute right to be started directly; its #! line then picks the
    // interpreter. The call below also has to find Tool.sh by a name in another case.
    ASSERT_EQ(chmod(Work("Tool.sh").c_str(), 0755), 0);
    Call("execute_program", {S("tool.sh"), S(""), R(1)});
    EXPECT_EQ(LastError(), "");
    EXPECT_EQ(Read("tool.txt"), "ran\n");

    // The third name has 9 characters with a zero after /bin/sh. Cut off at the zero it would name
    // a program that exists, so it must be refused as a whole, and the error has to repeat all of
    // it.
    const std::string missing[] = {"no-such-program-here", "no\\such\\program", std::string("/bin/sh\0x", 9), ""};
    for (const std::string& prog : missing) {
        ClearError();
        // The 0 asks for no waiting, yet a program that cannot be started is still reported before
        // the call returns.
        Call("execute_program", {S(prog), S(""), R(0)});
        EXPECT_EQ(LastError(), "Cannot execute " + prog);
    }
}

TEST_F(FileSystemTest, ShellOpenNeedsSomethingToOpen)
{
    // A program target is started itself, with the arguments.
    Put("-run.sh", "#!/bin/sh\necho \"$1\" > shell.txt\n");
    // The leading "-" matters: handed to some other program to open, this name could be read as an
    // option.
    ASSERT_EQ(chmod(Work("-run.sh").c_str(), 0755), 0);
    Call("execute_shell", {S("-run.sh"), S("arg")});
    EXPECT_EQ(LastError(), "");
    // The program runs on its own; a bound of minutes is for one that never writes.
    for (int i = 0; i < 12000 && Read("shell.txt").empty(); ++i)
        usleep(10 * 1000);
    // The loop waits for contents and not for the file, because the shell creates shell.txt before
    // echo fills it. Its bound is 12000 rounds of 10 ms, 120 seconds of sleeping.
    EXPECT_EQ(Read("shell.txt"), "arg\n");
    // The last name is a web address of 8 characters followed by a zero and one more. Cut off at
    // the zero it would look fit to open, so it must be refused whole.
    for (const std::string& prog : {std::string("missing.txt"), std::string(), std::string("http://x\0y", 10)}) {
        ClearError();
        Call("execute_shell", {S(prog), S("")});
        EXPECT_EQ(LastError(), "Cannot execute " + prog);
    }
}

TEST_F(FileSystemTest, IncludedFiles)
{
    // With s_freedata off, the data has to outlast the first export, since two more calls below
    // use the same entry.
    auto file = std::make_unique<CDataFile>();
    file->s_filename = "data.bin";
    file->s_exists = true;
    file->s_store = true;
    file->s_data = {'a', 'b'};
    file->s_exportaction = kExportWorkingFolder;
    file->s_freedata = false;
    IncludedFiles.push_back(std::move(file));

    Call("export_include_file", {S("data.bin")});
    EXPECT_EQ(Read("data.bin"), "ab");
    Call("export_include_file_location", {S("data.bin"), S("Copy\\Of.bin")});
    EXPECT_FALSE(platform::File_Exists(Work("Copy/Of.bin"))) << "no folder is made";
    Call("export_include_file_location", {S("data.bin"), S("copy.bin")});
    EXPECT_EQ(Read("copy.bin"), "ab");
    // This also covers the export into the folder Copy, which is not there: it writes no file and
    // raises no error for the game.
    EXPECT_EQ(LastError(), "");
    Call("discard_include_file", {S("data.bin")});
    // The entry stays in the list after the discard, so index 0 is still valid; only its Exists
    // answer changes.
    EXPECT_FALSE(IncludedFiles[0]->Exists());

    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    };
    // data.bin has been discarded by now, so exporting under that name in another case finds
    // nothing to write either.
    const Case cases[] = {
        {"export_include_file", {S("DATA.BIN")}, "Trying to export non-existing file."},
        {"export_include_file_location", {S("other"), S("x")}, "Trying to export non-existing file."},
        {"discard_include_file", {S("other")}, "Trying to discard non-existing file."},
    };
    for (const Case& c : cases) {
        ClearError();
        Call(c.name, c.args);
        EXPECT_EQ(LastError(), c.error) << c.name;
    }
}

}  // namespace
}  // namespace bvtest
