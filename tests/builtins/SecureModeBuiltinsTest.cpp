// Every refusal of secure mode in the file area, with its text, and the same calls
// doing their work when secure mode is off or the names have no folder part.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "builtins/files/FileBuiltins.h"
#include "platform/Files.h"
#include "platform/Registry.h"
#include "tests/builtins/FileFixture.h"
#include "world/IncludedFile.h"
#include "world/RunState.h"

namespace bvtest {
namespace {

// The file, folder, program and registry built-ins are called here with secure mode on and off,
// and judged by the last error text and by what is left on disk or in the registry. SetUp gives
// every test a fresh set of small files, and each test sets the global Run_SecureMode itself. The
// first test pairs refusals with the same call allowed, the second keeps to calls that secure mode
// lets through, and the last two cover the picture and model writers and the check
// File_RefuseSecureWrite on its own.
class SecureModeBuiltinsTest : public FileTest {
protected:
    void SetUp() override
    {
        FileTest::SetUp();
        // The folder has to exist before the loop below writes two of its three files into it.
        ASSERT_TRUE(platform::Directory_CreateAll(Work("sub")));
        for (const char* name : {"old.txt", "sub/old.txt", "sub/data.bin"})
            ASSERT_TRUE(platform::File_WriteAll(Work(name), "x", 1));
        // One included file of a single byte, 'i', for the two export built-ins. The global list
        // takes ownership by the move, so file is null afterwards.
        auto file = std::make_unique<CDataFile>();
        file->s_filename = "inc.bin";
        file->s_exists = true;
        file->s_store = true;
        file->s_data = {'i'};
        file->s_freedata = false;
        IncludedFiles.push_back(std::move(file));
    }
    void TearDown() override
    {
        // IncludedFiles is global and outlives the fixture, so without this the entry would still
        // be there for the next test.
        IncludedFile_ClearAll();
        FileTest::TearDown();
    }
};

// One row of the refusal table. The same name and args serve both calls; message is the exact text
// expected in secure mode, and done has to be false after the refused call and true after the
// allowed one.
struct RRefusal {
    const char* name;
    std::vector<RValue> args;
    std::string message;
    // What the call leaves behind when it is allowed.
    std::function<bool(const SecureModeBuiltinsTest&)> done;
};

// True for a folder as well as a file, which the directory_create row relies on.
bool Exists(const std::string& path) { return platform::File_Attributes(path).has_value(); }

TEST_F(SecureModeBuiltinsTest, EveryRefusalAndTheSameCallAllowed)
{
    std::string w = m_work.path();
    // The rows run in this order in one folder and build on each other: old.txt becomes
    // sub/renamed.txt, that becomes back.txt, back.txt is copied to sub/copy.txt, and that to
    // copy2.txt. Moving or dropping a row of this chain takes away the file the next one needs.
    // Both slash directions make a folder part, and for rename and copy one such name is enough.
    // exported.bin and tool.sh are refused although they are plain names.
    const std::vector<RRefusal> refusals = {
        {"file_bin_open", {S("sub\\new.bin"), R(1)}, "In secure mode you cannot write file sub\\new.bin",
         [w](auto&) { return Exists(w + "/sub/new.bin"); }},
        {"file_bin_open", {S("sub/new2.bin"), R(2)}, "In secure mode you cannot write file sub/new2.bin",
         [w](auto&) { return Exists(w + "/sub/new2.bin"); }},
        // Opening a missing file makes it, so under a folder even mode 0 is a write.
        {"file_bin_open", {S("sub\\made.bin"), R(0)}, "In secure mode you cannot write file sub\\made.bin",
         [w](auto&) { return Exists(w + "/sub/made.bin"); }},
        {"file_text_open_write", {S("sub\\w.txt")}, "In secure mode you cannot write file sub\\w.txt",
         [w](auto&) { return Exists(w + "/sub/w.txt"); }},
        {"file_open_write", {S("sub/w2.txt")}, "In secure mode you cannot write file sub/w2.txt",
         [w](auto&) { return Exists(w + "/sub/w2.txt"); }},
        {"file_text_open_append", {S("sub\\a.txt")}, "In secure mode you cannot append to file sub\\a.txt",
         [w](auto&) { return Exists(w + "/sub/a.txt"); }},
        {"file_open_append", {S("sub/a2.txt")}, "In secure mode you cannot append to file sub/a2.txt",
         [w](auto&) { return Exists(w + "/sub/a2.txt"); }},
        {"file_delete", {S("sub\\old.txt")}, "In Secure mode you cannot delete file sub\\old.txt",
         [w](auto&) { return !Exists(w + "/sub/old.txt"); }},
        {"file_rename", {S("old.txt"), S("sub/renamed.txt")}, "In Secure mode you cannot rename file old.txt into sub/renamed.txt",
         [w](auto&) { return Exists(w + "/sub/renamed.txt"); }},
        {"file_rename", {S("sub\\renamed.txt"), S("back.txt")}, "In Secure mode you cannot rename file sub\\renamed.txt into back.txt",
         [w](auto&) { return Exists(w + "/back.txt"); }},
        {"file_copy", {S("back.txt"), S("sub\\copy.txt")}, "In Secure mode you cannot copy file back.txt to sub\\copy.txt",
         [w](auto&) { return Exists(w + "/sub/copy.txt"); }},
        {"file_copy", {S("sub/copy.txt"), S("copy2.txt")}, "In Secure mode you cannot copy file sub/copy.txt to copy2.txt",
         [w](auto&) { return Exists(w + "/copy2.txt"); }},
        {"directory_create", {S("sub\\deeper")}, "In Secure mode you cannot create directory sub\\deeper",
         [w](auto&) { return Exists(w + "/sub/deeper"); }},
        {"export_include_file_location", {S("inc.bin"), S("exported.bin")}, "In secure mode you cannot export a file to a location.",
         [w](auto&) { return Exists(w + "/exported.bin"); }},
        {"execute_program", {S("/bin/sh"), S("-c \"echo > ran.txt\""), R(1)}, "In Secure mode you cannot execute program /bin/sh",
         [w](auto&) { return Exists(w + "/ran.txt"); }},
        {"execute_shell", {S("tool.sh"), S("")}, "In Secure mode you cannot execute program tool.sh",
         [w](auto&) {
             // The script may still be running when execute_shell returns, so the check polls up
             // to 200 times, 10 ms apart, about 2 seconds. After the refused call the full wait is
             // spent, which gives a script started by mistake time to show itself.
             for (int i = 0; i < 200 && !Exists(w + "/shell.txt"); ++i)
                 usleep(10 * 1000);
             return Exists(w + "/shell.txt");
         }},
        {"registry_write_string_ext", {S("Software\\Other"), S("v"), S("x")}, "In Secure mode you cannot write registry entries in Software\\Other",
         [](auto&) { return platform::Registry_ValueExists(platform::RegistryRoot::CurrentUser, "Software\\Other", "v"); }},
        {"registry_write_real_ext", {S("Software\\Other"), S("r"), R(1)}, "In Secure mode you cannot write registry entries in Software\\Other",
         [](auto&) { return platform::Registry_ValueExists(platform::RegistryRoot::CurrentUser, "Software\\Other", "r"); }},
    };
    // 27 is the script's length without the closing null: 10 bytes for the first line and 17 for
    // the second, newlines included. It writes shell.txt by a relative name, so the row passes
    // only if the script runs in the work folder.
    ASSERT_TRUE(platform::File_WriteAll(Work("tool.sh"), "#!/bin/sh\necho > shell.txt\n", 27));
    ASSERT_EQ(chmod(Work("tool.sh").c_str(), 0755), 0);

    for (const RRefusal& c : refusals) {
        Run_SecureMode = true;
        // A text left by the row before would otherwise be taken for this row's.
        ClearError();
        RValue r = Call(c.name, c.args);
        // The comparison is exact, down to the capital: the opens and the export say "secure
        // mode", the other rows "Secure mode".
        EXPECT_EQ(LastError(), c.message) << c.name;
        EXPECT_FALSE(c.done(*this)) << c.name << " did its work in secure mode";
        // Selects file_bin_open, file_text_open_write and file_text_open_append. The file_open
        // names are left out, since those built-ins work without a handle.
        if (std::string(c.name).find("open") != std::string::npos && std::string(c.name).find("file_open") == std::string::npos) {
            EXPECT_EQ(r.val, -1) << c.name;  // the numbered opens give no handle
        }

        // The second half repeats the call unchanged, so the switch alone accounts for the
        // different outcome.
        Run_SecureMode = false;
        ClearError();
        Call(c.name, c.args);
        EXPECT_EQ(LastError(), "") << c.name;
        EXPECT_TRUE(c.done(*this)) << c.name << " did not do its work with secure mode off";
    }
}

TEST_F(SecureModeBuiltinsTest, PlainNamesReadingAndTheGamesOwnKeyAreAllowed)
{
    Run_SecureMode = true;
    // The id is the last part of the registry key that registry_write_string uses; the value is
    // read back below by that key's full path.
    Run_GameId = 77;
    double f = Num("file_text_open_write", {S("save.txt")});
    EXPECT_GT(f, 0);
    Call("file_text_write_string", {R(f), S("ok")});
    Call("file_text_close", {R(f)});
    // This open gives no handle to pass on, and has to add to the text already closed: "ok" and
    // then "!".
    Call("file_open_append", {S("save.txt")});
    Call("file_write_string", {S("!")});
    Call("file_close");
    EXPECT_EQ(Read("save.txt"), "ok!");
    double b = Num("file_bin_open", {S("bin.dat"), R(2)});
    EXPECT_GT(b, 0);
    Call("file_bin_close", {R(b)});
    // Reading under a folder is allowed, and so is mode 0 on a file that is there.
    b = Num("file_bin_open", {S("sub\\data.bin"), R(0)});
    EXPECT_GT(b, 0);
    EXPECT_EQ(Num("file_bin_read_byte", {R(b)}), 'x');
    f = Num("file_text_open_read", {S("sub/old.txt")});
    EXPECT_EQ(Str("file_text_read_string", {R(f)}), "x");
    EXPECT_EQ(Num("file_exists", {S("sub\\old.txt")}), 1);
    Call("file_copy", {S("save.txt"), S("copy.txt")});
    Call("file_rename", {S("copy.txt"), S("moved.txt")});
    Call("directory_create", {S("folder")});
    Call("file_delete", {S("old.txt")});
    EXPECT_TRUE(platform::File_Exists(Work("moved.txt")));
    EXPECT_TRUE(platform::Directory_Exists(Work("folder")));
    EXPECT_FALSE(platform::File_Exists(Work("old.txt")));
    Call("registry_write_string", {S("name"), S("v")});
    EXPECT_EQ(Str("registry_read_string", {S("name")}), "v");
    EXPECT_EQ(Str("registry_read_string_ext", {S("\\Software\\Brontavel\\77"), S("name")}), "v");
    // Ini files are not held to the folder rule. Read finds the text before any ini_close, so
    // ini_write_string itself has to bring it to disk.
    Call("ini_open", {S("sub\\settings.ini")});
    Call("ini_write_string", {S("s"), S("k"), S("v")});
    EXPECT_EQ(Read("sub/settings.ini"), "[s]\r\nk=v\r\n\r\n");
    Call("export_include_file", {S("inc.bin")});
    EXPECT_EQ(Read("inc.bin"), "i");
    EXPECT_EQ(LastError(), "");
    // The id is global, so it is put back for later tests. The checks above are EXPECT, which lets
    // this line run even when one of them fails.
    Run_GameId = 0;
}

// Pictures and models go through the same test as every other file: a name with a
// folder part is refused, a plain name is written.
TEST_F(SecureModeBuiltinsTest, PictureAndModelWritersMakeTheSameTest)
{
    const double back = Num("background_create_color", {R(4), R(4), R(0)});
    const double model = Num("d3d_model_create");
    Call("d3d_model_block", {R(model), R(0), R(0), R(0), R(1), R(1), R(1), R(1), R(1)});
    const struct {
        const char* name;
        std::vector<RValue> args;
    } writers[] = {
        {"screen_save", {S("sub\\shot.png")}},
        {"screen_save_part", {S("sub\\shot.png"), R(0), R(0), R(4), R(4)}},
        {"screen_save_part", {S("../sub/shot.bmp"), R(0), R(0), R(4), R(4)}},
        {"background_save", {R(back), S("sub/shot.png")}},
        {"d3d_model_save", {R(model), S("sub\\shape.mod")}},
        {"d3d_model_save", {R(model), S("../sub/shape.mod")}},
    };
    Run_SecureMode = true;
    for (const auto& w : writers) {
        ClearError();
        Call(w.name, w.args);
        // The file name is the first argument of the screen writers and the second of the others,
        // where a numeric index comes first.
        EXPECT_EQ(LastError(), "In secure mode you cannot write file " + w.args[Value_IsString(w.args[0]) ? 0 : 1].str)
            << w.name;
    }
    EXPECT_FALSE(Exists(Work("sub/shot.png")));
    EXPECT_FALSE(Exists(Work("sub/shape.mod")));
    ClearError();
    Call("d3d_model_save", {R(model), S("shape.mod")});
    Call("background_save", {R(back), S("shot.png")});
    EXPECT_EQ(LastError(), "");
    EXPECT_TRUE(Exists(Work("shape.mod")));
    EXPECT_TRUE(Exists(Work("shot.png")));
}

TEST_F(SecureModeBuiltinsTest, TheSharedWriteCheck)
{
    Run_SecureMode = true;
    EXPECT_TRUE(File_RefuseSecureWrite("shots\\a.png"));
    EXPECT_EQ(LastError(), "In secure mode you cannot write file shots\\a.png");
    ClearError();
    EXPECT_FALSE(File_RefuseSecureWrite("a.png"));
    Run_SecureMode = false;
    // With the mode off a folder part no longer matters, and neither allowed name may leave an
    // error.
    EXPECT_FALSE(File_RefuseSecureWrite("shots/a.png"));
    EXPECT_EQ(LastError(), "");
}

}  // namespace
}  // namespace bvtest
