// Copies, renames, atomic writes, attributes and disk space of the file floor.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/Files.h"
#include "tests/support/TempDir.h"

using namespace platform;

namespace {

class FilesTest : public ::testing::Test {
protected:
    std::string F(const std::string& name) const { return m_temp.File(name); }
    void Put(const std::string& name, const std::string& text) const
    {
        ASSERT_TRUE(File_WriteAll(F(name), text.data(), text.size()));
    }
    size_t EntryCount() const
    {
        std::vector<DirectoryEntry> entries;
        EXPECT_TRUE(Directory_List(m_temp.path(), entries));
        return entries.size();
    }
    static unsigned Mode(const std::string& path)
    {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
    }

    bvtest::TempDir m_temp;
};

TEST_F(FilesTest, CopyGoesThroughATemporaryFile)
{
    Put("a", std::string(200000, 'a'));
    ASSERT_EQ(chmod(F("a").c_str(), 0640), 0);
    Put("b", "old");
    ASSERT_TRUE(File_Copy(F("a"), F("b")));
    EXPECT_EQ(bvtest::ReadTextFile(F("b")), std::string(200000, 'a'));
    EXPECT_EQ(Mode(F("b")), 0640u);
    ASSERT_TRUE(File_Copy(F("a"), F("new")));
    EXPECT_EQ(EntryCount(), 5u) << "., .., a, b, new: no temporary file is left";

    // Onto itself, under the same name or another link to it: nothing happens.
    ASSERT_EQ(link(F("a").c_str(), F("hard").c_str()), 0);
    ino_t before = 0;
    struct stat st;
    ASSERT_EQ(::stat(F("a").c_str(), &st), 0);
    before = st.st_ino;
    EXPECT_TRUE(File_Copy(F("a"), F("a")));
    EXPECT_TRUE(File_Copy(F("a"), F("hard")));
    ASSERT_EQ(::stat(F("hard").c_str(), &st), 0);
    EXPECT_EQ(st.st_ino, before);
    EXPECT_EQ(st.st_size, 200000);

    EXPECT_FALSE(File_Copy(F("missing"), F("c")));
    EXPECT_FALSE(File_Copy(m_temp.path(), F("c"))) << "a folder is not copied";
    ASSERT_TRUE(Directory_CreateAll(F("dir")));
    EXPECT_FALSE(File_Copy(F("a"), F("dir"))) << "nor copied over";
    EXPECT_FALSE(File_Copy(F("a"), F("no/such/c")));
    EXPECT_FALSE(File_Exists(F("c")));
}

TEST_F(FilesTest, RenameNeverReplaces)
{
    Put("a", "A");
    Put("b", "B");
    EXPECT_FALSE(File_RenameNoReplace(F("a"), F("b")));
    EXPECT_EQ(bvtest::ReadTextFile(F("b")), "B");
    EXPECT_TRUE(File_RenameNoReplace(F("a"), F("c")));
    EXPECT_FALSE(File_Exists(F("a")));
    EXPECT_EQ(bvtest::ReadTextFile(F("c")), "A");
    EXPECT_FALSE(File_RenameNoReplace(F("missing"), F("d")));
    EXPECT_TRUE(File_Delete(F("c")));
    ASSERT_TRUE(Directory_CreateAll(F("dir")));
    EXPECT_FALSE(File_Delete(F("dir")));
}

TEST_F(FilesTest, AtomicWriteKeepsTheModeOfTheFileItReplaces)
{
    Put("f", "old");
    ASSERT_EQ(chmod(F("f").c_str(), 0604), 0);
    ASSERT_TRUE(File_WriteAtomic(F("f"), "new", 3));
    EXPECT_EQ(bvtest::ReadTextFile(F("f")), "new");
    EXPECT_EQ(Mode(F("f")), 0604u);
    mode_t old = umask(022);
    ASSERT_TRUE(File_WriteAtomic(F("g"), "x", 1, 0666));
    umask(old);
    EXPECT_EQ(Mode(F("g")), 0644u);
    EXPECT_FALSE(File_WriteAtomic(F("no/such/h"), "x", 1));
    EXPECT_EQ(EntryCount(), 4u);
}

// A writer ended in the middle of its write (here by the signal of a file grown past the
// process's bound, which ends it at that very write as a kill would) leaves nothing beside
// the kept file, new or replaced: its file had no name yet.
TEST_F(FilesTest, AWriterEndedMidWriteLeavesNoFile)
{
    Put("kept", "old");
    for (const std::string& name : {std::string("kept"), std::string("new")}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const rlimit noCore{0, 0}, small{4096, RLIM_INFINITY};
            setrlimit(RLIMIT_CORE, &noCore);
            setrlimit(RLIMIT_FSIZE, &small);
            signal(SIGXFSZ, SIG_DFL);
            const std::string big(1 << 20, 'n');
            (void)File_WriteAtomic(F(name), big.data(), big.size());
            _exit(0);  // not reached: the write past the bound ends the process
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << name;
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ) << name;
    }
    EXPECT_EQ(bvtest::ReadTextFile(F("kept")), "old");
    std::vector<DirectoryEntry> entries;
    ASSERT_TRUE(Directory_List(m_temp.path(), entries));
    std::vector<std::string> names;
    for (const DirectoryEntry& e : entries)
        if (e.name != "." && e.name != "..")
            names.push_back(e.name);
    EXPECT_EQ(names, std::vector<std::string>{"kept"});
}

// The named temporary files a killed writer of an earlier run left (on a file system
// without unnamed files) go at the next run's first write of that file; those of a
// process that still runs, and other names, stay.
TEST_F(FilesTest, AWriteRemovesWhatAKilledRunLeftBesideTheFile)
{
    const pid_t gone = fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        _exit(0);
    ASSERT_EQ(waitpid(gone, nullptr, 0), gone);
    const std::string dead = "k.bin.tmp" + std::to_string(gone) + "-7";
    const std::string alive = "k.bin.tmp" + std::to_string(getppid()) + "-2";
    const std::vector<std::string> others = {alive, "k.bin.tmpx", "k.bin.tmp" + std::to_string(gone) + "-",
                                             "other.tmp" + std::to_string(gone) + "-1"};
    for (const std::string& name : others)
        Put(name, "stays");
    Put(dead, std::string(100000, 'd'));
    ASSERT_TRUE(File_WriteAtomic(F("k.bin"), "new", 3));
    EXPECT_FALSE(File_Exists(F(dead)));
    for (const std::string& name : others)
        EXPECT_TRUE(File_Exists(F(name))) << name;
    EXPECT_EQ(bvtest::ReadTextFile(F("k.bin")), "new");
}

TEST_F(FilesTest, AttributesAndListing)
{
    Put("file", "");
    Put(".dot", "");
    Put("ro", "");
    ASSERT_EQ(chmod(F("ro").c_str(), 0444), 0);
    ASSERT_TRUE(Directory_CreateAll(F("dir")));
    ASSERT_EQ(symlink("nowhere", F("dangling").c_str()), 0);
    ASSERT_EQ(symlink("dir", F("todir").c_str()), 0);
    ASSERT_EQ(mkfifo(F("fifo").c_str(), 0600), 0);
    struct Case {
        const char* name;
        uint32_t attributes;
    };
    const Case cases[] = {
        {".", kFileAttrDirectory},
        {"..", kFileAttrDirectory},
        {".dot", kFileAttrArchive | kFileAttrHidden},
        {"dangling", kFileAttrSystem},
        {"dir", kFileAttrDirectory},
        {"fifo", kFileAttrSystem},
        {"file", kFileAttrArchive},
        {"ro", kFileAttrArchive | kFileAttrReadOnly},
        {"todir", kFileAttrDirectory},
    };
    std::vector<DirectoryEntry> entries;
    ASSERT_TRUE(Directory_List(m_temp.path(), entries));
    ASSERT_EQ(entries.size(), std::size(cases));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].name, cases[i].name);
        EXPECT_EQ(entries[i].attributes, cases[i].attributes) << cases[i].name;
        if (entries[i].name != "." && entries[i].name != "..") {
            EXPECT_EQ(File_Attributes(F(cases[i].name)), cases[i].attributes) << cases[i].name;
        }
    }
    EXPECT_FALSE(File_Attributes(F("missing")));
    EXPECT_FALSE(File_Attributes(""));
    EXPECT_FALSE(Directory_List(F("missing"), entries));
}

TEST_F(FilesTest, DiskSpace)
{
    uint64_t available = 0, total = 0;
    ASSERT_TRUE(Disk_Space(m_temp.path(), available, total));
    EXPECT_GT(total, 0u);
    EXPECT_LE(available, total);
    EXPECT_FALSE(Disk_Space(F("missing"), available, total));
    EXPECT_FALSE(Disk_Space("", available, total));
}

// Whatever sits at a name, only a regular file is read or written: a pipe with nobody
// at its other end, a device without end and a folder are refused at once, and what is
// there stays as it was.
TEST_F(FilesTest, OnlyRegularFilesAreReadOrWritten)
{
    ASSERT_EQ(mkfifo(F("pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", F("zero").c_str()), 0);
    ASSERT_TRUE(Directory_CreateAll(F("folder")));
    Put("source", "data");
    for (const char* name : {"pipe", "zero", "folder"}) {
        SCOPED_TRACE(name);
        bool sourceFailed = true;
        errno = 0;
        EXPECT_FALSE(File_Copy(F("source"), F(name), &sourceFailed));
        EXPECT_FALSE(sourceFailed);
        EXPECT_EQ(errno, std::string(name) == "folder" ? EISDIR : EINVAL);
        EXPECT_FALSE(File_Copy(F(name), F("copy"), &sourceFailed));
        EXPECT_TRUE(sourceFailed);
        std::vector<uint8_t> bytes{1};
        std::string text = "x";
        EXPECT_FALSE(File_ReadAll(F(name), bytes));
        EXPECT_TRUE(bytes.empty());
        EXPECT_FALSE(File_ReadText(F(name), text));
        EXPECT_FALSE(File_WriteAll(F(name), "data", 4));
        EXPECT_FALSE(File_WriteAtomic(F(name), "data", 4));
        EXPECT_FALSE(File_AppendLine(F(name), "line"));
        EXPECT_EQ(File_OpenRegular(F(name), O_RDONLY), -1);
        EXPECT_EQ(File_OpenRegular(F(name), O_WRONLY | O_CREAT | O_TRUNC), -1);
    }
    struct stat st;
    ASSERT_EQ(::stat(F("pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(F("zero").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(Directory_Exists(F("folder")));

    // A regular file is opened, or made, and emptied only when asked.
    Put("plain", "kept");
    int fd = File_OpenRegular(F("plain"), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "reads wait for data as on any file";
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    ::close(fd);
    EXPECT_EQ(bvtest::ReadTextFile(F("plain")), "kept");
    fd = File_OpenRegular(F("plain"), O_WRONLY | O_TRUNC);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_EQ(bvtest::ReadTextFile(F("plain")), "");
    fd = File_OpenRegular(F("made"), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(File_Exists(F("made")));
}

// A file larger than the reader's bound is refused before it is read, whatever its
// kind; a sparse file stands in for a huge one, since nothing of it is read.
TEST_F(FilesTest, AFileBeyondTheBoundIsRefused)
{
    Put("ten", "0123456789");
    std::vector<uint8_t> bytes;
    std::string text;
    EXPECT_TRUE(File_ReadAll(F("ten"), bytes, 10));
    EXPECT_EQ(bytes.size(), 10u);
    EXPECT_FALSE(File_ReadAll(F("ten"), bytes, 9));
    EXPECT_TRUE(bytes.empty());
    EXPECT_TRUE(File_ReadText(F("ten"), text, 10));
    EXPECT_EQ(text, "0123456789");
    EXPECT_FALSE(File_ReadText(F("ten"), text, 9));

    for (uint64_t bound : {kFileBoundText, kFileBoundPicture, kFileBoundSound, kFileBoundSave, kFileBoundGame}) {
        Put("huge", "");
        ASSERT_EQ(::truncate(F("huge").c_str(), off_t(bound + 1)), 0);
        EXPECT_FALSE(File_ReadAll(F("huge"), bytes, bound)) << bound;
        EXPECT_TRUE(bytes.empty());
    }
    EXPECT_FALSE(File_ReadText(F("huge"), text, kFileBoundText));
    EXPECT_LE(kFileBoundText, kFileBoundPicture);
    EXPECT_LE(kFileBoundPicture, kFileBoundGame);
}

// A regular file whose reading fails (this process's own memory file gives an
// input/output error at its start) is a failure, never an exception or an empty file.
TEST_F(FilesTest, AReadErrorIsAFailure)
{
    struct stat st;
    ASSERT_EQ(::stat("/proc/self/mem", &st), 0);
    ASSERT_TRUE(S_ISREG(st.st_mode));
    std::vector<uint8_t> bytes;
    std::string text;
    EXPECT_FALSE(File_ReadAll("/proc/self/mem", bytes));
    EXPECT_FALSE(File_ReadText("/proc/self/mem", text));
}

}  // namespace
