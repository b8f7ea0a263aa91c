// Files a game may be pointed at that are no plain files of a sensible size: a pipe with
// nobody at its other end, a device without end, a folder, a file far larger than its
// kind ever is (sparse, so it costs no disk), and a regular file whose reading fails.
// Every reader and writer of a game-named file refuses them at once with its own
// failure result, and the game goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "graphics/Model.h"
#include "platform/Files.h"
#include "tests/builtins/FileFixture.h"
#include "windows/GameInfo.h"
#include "windows/Windows.h"

namespace bvtest {
namespace {

class HostileFilesTest : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        Windows_ResetAll();
    }
    void TearDown() override
    {
        Windows_ResetAll();
        FileTest::TearDown();
    }

    // The hostile kinds under a name with the extension the reader wants.
    void Make(const std::string& ext, uint64_t bound)
    {
        ASSERT_EQ(mkfifo(Work("pipe" + ext).c_str(), 0600), 0);
        ASSERT_EQ(symlink("/dev/zero", Work("zero" + ext).c_str()), 0);
        ASSERT_EQ(symlink("/proc/self/mem", Work("failing" + ext).c_str()), 0);
        ASSERT_TRUE(platform::Directory_CreateAll(Work("folder" + ext)));
        ASSERT_TRUE(platform::File_WriteAll(Work("huge" + ext), "", 0));
        ASSERT_EQ(::truncate(Work("huge" + ext).c_str(), off_t(bound + 1)), 0);
    }
};

const char* const kHostile[] = {"pipe", "zero", "failing", "folder", "huge"};

struct RReader {
    const char* ext;
    uint64_t bound;
    // Calls the reader on the file and tells whether it gave its failure result.
    std::function<bool(const std::string& name)> failed;
};

TEST_F(HostileFilesTest, EveryReaderRefusesWhatIsNoPlainFileOfItsSize)
{
    const RReader readers[] = {
        {".png", platform::kFileBoundPicture,
         [](const std::string& n) { return Num("sprite_add", {S(n), R(1), R(0), R(0), R(0), R(0)}) == -1; }},
        {".gif", platform::kFileBoundPicture,
         [](const std::string& n) { return Num("sprite_add", {S(n), R(1), R(0), R(0), R(0), R(0)}) == -1; }},
        {".bmp", platform::kFileBoundPicture,
         [](const std::string& n) { return Num("background_add", {S(n), R(0), R(0)}) == -1; }},
        {".ini", platform::kFileBoundText,
         [](const std::string& n) {
             Call("ini_open", {S(n)});
             const bool empty = Num("ini_section_exists", {S("")}) == 0 &&
                                Str("ini_read_string", {S("s"), S("k"), S("none")}) == "none";
             Call("ini_close");
             return empty;
         }},
        {".rtf", platform::kFileBoundText,
         [](const std::string& n) {
             GameInfo.document = "{\\rtf1 kept}";
             return Num("load_info", {S(n)}) == 0 && GameInfo.document == "{\\rtf1 kept}";
         }},
        {".txt", platform::kFileBoundText,
         [](const std::string& n) {
             ClearError();
             Call("splash_show_text", {S(n), R(0)});
             return LastError() == "Text file not found.";
         }},
        {".gml", platform::kFileBoundText,
         [](const std::string& n) {
             ClearError();
             Call("execute_file", {S(n)});
             return LastError() == "Trying to execute non-existing file.";
         }},
        {".mod", platform::kFileBoundText,
         [](const std::string& n) {
             const int m = int(Num("d3d_model_create"));
             Call("d3d_model_block", {R(m), R(0), R(0), R(0), R(1), R(1), R(1), R(1), R(1)});
             Call("d3d_model_load", {R(m), S(n)});
             const bool empty = Model_Get(m) && Model_Get(m)->Size() == 0;
             Call("d3d_model_destroy", {R(m)});
             return empty;
         }},
        {".dat", 0,  // a stream of lines: a device or pipe never opens, a large file may
         [](const std::string& n) {
             ClearError();
             const bool text = Num("file_text_open_read", {S(n)}) == -1 && LastError() == "Error opening file for reading.";
             ClearError();
             const bool bin = Num("file_bin_open", {S(n), R(0)}) == -1 && LastError() == "Error opening binary file.";
             return text && bin;
         }},
    };
    for (const RReader& reader : readers) {
        Make(reader.ext, reader.bound);
        for (const char* kind : kHostile) {
            const std::string name = std::string(kind) + reader.ext;
            if (reader.bound == 0 && (name == "huge.dat" || name == "failing.dat"))
                continue;  // regular files, opened as any other; their reads fail or end
            EXPECT_TRUE(reader.failed(name)) << name;
        }
    }
}

// The writers never wait for a reader at a pipe's other end, and leave a pipe, a
// device or a folder as they found it.
TEST_F(HostileFilesTest, WritersLeaveWhatIsNoPlainFileAlone)
{
    Make(".png", 0);
    Make(".mod", 0);
    Make(".txt", 0);
    const int back = int(Num("background_create_color", {R(4), R(4), R(0)}));
    for (const char* kind : {"pipe", "zero", "folder"}) {
        const std::string png = std::string(kind) + ".png", mod = std::string(kind) + ".mod";
        const int m = int(Num("d3d_model_create"));
        Call("d3d_model_block", {R(m), R(0), R(0), R(0), R(1), R(1), R(1), R(1), R(1)});
        Call("d3d_model_save", {R(m), S(mod)});
        Call("background_save", {R(back), S(png)});
        const double f = Num("file_text_open_write", {S(std::string(kind) + ".txt")});
        EXPECT_EQ(f, -1) << kind;
    }
    struct stat st;
    ASSERT_EQ(::stat(Work("pipe.png").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::stat(Work("pipe.mod").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(::lstat(Work("zero.mod").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_TRUE(platform::Directory_Exists(Work("folder.png")));
    EXPECT_TRUE(platform::Directory_Exists(Work("folder.mod")));
}

}  // namespace
}  // namespace bvtest
