// Copies, renames, atomic writes, attributes and disk space of the file floor.
#include <gtest/gtest.h>
#include <sys/stat.h>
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

}  // namespace
