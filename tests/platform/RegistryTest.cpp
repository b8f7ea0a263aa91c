// The registry store: kinds, names, keys, the file on disk, failures and sharing.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/Files.h"
#include "platform/Registry.h"
#include "tests/support/Harness.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The tests use this root unless they are about the roots themselves. Its data lies in
// current_user.reg, which UserFile() names.
constexpr RegistryRoot kUser = RegistryRoot::CurrentUser;

// Each test gets a new fixture and with it its own folder. The free Registry_ functions are
// pointed at that folder, and a test may also make a RegistryStore on m_folder. Both then work on
// the same files, which is how a test compares the cached view with what is on disk.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is only named here, not made. A first write has to create it, and a helper
        // that puts a file there by hand must do so itself.
        m_folder = m_temp.File("registry");
        Registry_SetFolder(m_folder);
    }
    // TearDown runs before the members are destroyed, so the process-wide registry drops this
    // folder before m_temp goes.
    void TearDown() override { Registry_Reset(); }

    std::string UserFile() const { return m_folder + "/current_user.reg"; }
    // Replaces the file without the store knowing, as another program would. The ASSERT inside
    // returns only from this helper: the test records the failure and goes on.
    void WriteUserFile(const std::string& text)
    {
        EXPECT_TRUE(Directory_CreateAll(m_folder));
        ASSERT_TRUE(File_WriteAll(UserFile(), text.data(), text.size()));
    }
    // The inode tells a replaced file from an untouched one even when the text is the same. A
    // missing file gives 0.
    static ino_t Inode(const std::string& path)
    {
        struct stat st;
        return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
    }

    bvtest::TempDir m_temp;
    std::string m_folder;
};

std::vector<uint8_t> AllBytes()
{
    std::vector<uint8_t> bytes;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    for (int i = 0; i < 256; ++i)
        bytes.push_back(static_cast<uint8_t>(i));
    return bytes;
}

struct KindCase {
    const char* what;
    std::string name;
    RegistryValue value;
};

// The list is built anew at each call, and the test walks it once to write and once to read. The
// value names must differ by more than ASCII case, or a later case would overwrite an earlier one
// and the final count would come out short.
std::vector<KindCase> KindCases()
{
    using V = RegistryValue;
    // The text with a NUL is built with its length, 3, because a conversion from a plain C string
    // would stop after the "a". The two extreme integers are the ends of the int64_t range, where
    // a parser that negates or accumulates carelessly overflows.
    return {
        {"plain text", "Name", V::MakeString("Player One")},
        {"empty text", "Empty", V::MakeString("")},
        {"text with separators and escapes", "Odd", V::MakeString("a\tb\nc\rd%25e\\f\x7f" "g")},
        {"text with a NUL byte", "Nul", V::MakeString(std::string("a\0b", 3))},
        {"UTF-8 text", "Utf8", V::MakeString("caf\xc3\xa9 \xe2\x82\xac")},
        {"zero", "Zero", V::MakeInteger(0)},
        {"negative integer", "Neg", V::MakeInteger(-42)},
        {"smallest integer", "Min", V::MakeInteger(std::numeric_limits<int64_t>::min())},
        {"largest integer", "Max", V::MakeInteger(std::numeric_limits<int64_t>::max())},
        {"no bytes", "NoBytes", V::MakeBinary({})},
        {"every byte", "Bytes", V::MakeBinary(AllBytes())},
        {"a real", "Real", V::MakeReal(-1234.5678)},
        {"value name with tab, backslash and percent", "a\tb\\c%d", V::MakeInteger(7)},
        {"default (empty) value name", "", V::MakeString("default")},
    };
}

TEST_F(RegistryTest, EveryKindReadsBackFromDiskUnchanged)
{
    const std::string key = "\\Software\\Kinds";
    for (const auto& c : KindCases())
        ASSERT_TRUE(Registry_Write(kUser, key, c.name, c.value)) << c.what;

    RegistryStore fresh(m_folder);  // nothing cached: everything comes from the file
    for (const auto& c : KindCases()) {
        auto v = fresh.Read(kUser, key, c.name);
        ASSERT_TRUE(v.has_value()) << c.what;
        EXPECT_TRUE(v->SameAs(c.value)) << c.what;
        EXPECT_EQ(v->kind, c.value.kind) << c.what;
    }
    // The count shows that no two names were merged and that nothing extra was stored, which the
    // reads by name cannot show.
    EXPECT_EQ(fresh.ValueNames(kUser, key).size(), KindCases().size());
}

TEST_F(RegistryTest, RealsAreEightLittleEndianBytes)
{
    ASSERT_TRUE(Registry_WriteReal(kUser, "K", "x", 1.0));
    auto raw = Registry_Read(kUser, "K", "x");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->kind, RegistryValue::Binary);
    // 1.0 as an IEEE double is 0x3FF0000000000000, so with the lowest byte first the F0 and 3F
    // come last.
    EXPECT_EQ(raw->bytes, (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0xf0, 0x3f}));

    // These are values that a detour through decimal text could spoil: a negative zero, a fraction
    // with no exact binary form, a very large number, the smallest denormal and infinity.
    const double reals[] = {0.0, -0.0, 0.1, -2.5e300, 5e-324, std::numeric_limits<double>::infinity()};
    for (double r : reals) {
        ASSERT_TRUE(Registry_WriteReal(kUser, "K", "x", r));
        auto back = Registry_ReadReal(kUser, "K", "x");
        ASSERT_TRUE(back) << r;
        // -0.0 == 0.0 holds, so the comparison below would not notice a lost sign; the sign bit is
        // compared on its own.
        EXPECT_EQ(std::signbit(*back), std::signbit(r)) << r;
        EXPECT_EQ(*back, r);
    }
}

TEST_F(RegistryTest, TypedReadersRefuseOtherKinds)
{
    ASSERT_TRUE(Registry_WriteString(kUser, "K", "s", "1.5"));
    ASSERT_TRUE(Registry_WriteReal(kUser, "K", "r", 1.5));
    ASSERT_TRUE(Registry_WriteInteger(kUser, "K", "i", 3));
    ASSERT_TRUE(Registry_Write(kUser, "K", "b4", RegistryValue::MakeBinary({1, 2, 3, 4})));

    // The readers return optionals. Comparing one directly with a plain value fails for an empty
    // result too, so no separate check for presence is needed.
    EXPECT_EQ(Registry_ReadString(kUser, "K", "s"), "1.5");
    EXPECT_EQ(Registry_ReadReal(kUser, "K", "r"), 1.5);
    EXPECT_EQ(Registry_ReadInteger(kUser, "K", "i"), 3);

    EXPECT_FALSE(Registry_ReadReal(kUser, "K", "s"));    // a text is no real
    EXPECT_FALSE(Registry_ReadString(kUser, "K", "r"));  // nor a real a text
    EXPECT_FALSE(Registry_ReadReal(kUser, "K", "b4"));   // only 8 bytes make a real
    EXPECT_FALSE(Registry_ReadReal(kUser, "K", "i"));
    EXPECT_FALSE(Registry_ReadInteger(kUser, "K", "s"));
    EXPECT_FALSE(Registry_ReadString(kUser, "K", "missing"));
    EXPECT_FALSE(Registry_ReadString(kUser, "Missing\\Key", "s"));
}

TEST_F(RegistryTest, NamesCompareWithoutCaseAndKeepTheirFirstSpelling)
{
    ASSERT_TRUE(Registry_WriteString(kUser, "Software\\MyGame", "HighScore", "one"));
    EXPECT_EQ(Registry_ReadString(kUser, "SOFTWARE\\mygame", "highscore"), "one");
    EXPECT_TRUE(Registry_ValueExists(kUser, "software\\MYGAME", "HIGHSCORE"));
    EXPECT_TRUE(Registry_KeyExists(kUser, "sOfTwArE"));

    // Writing under another spelling must hit the same value: the lists below still show one name
    // in its first spelling, while the text has become "two".
    ASSERT_TRUE(Registry_WriteString(kUser, "SOFTWARE\\MYGAME", "HIGHSCORE", "two"));
    EXPECT_EQ(Registry_ValueNames(kUser, "Software\\MyGame"), std::vector<std::string>{"HighScore"});
    EXPECT_EQ(Registry_SubkeyNames(kUser, ""), std::vector<std::string>{"Software"});
    EXPECT_EQ(Registry_SubkeyNames(kUser, "software"), std::vector<std::string>{"MyGame"});
    EXPECT_EQ(Registry_ReadString(kUser, "Software\\MyGame", "HighScore"), "two");

    // Only ASCII letters fold: other bytes must match exactly.
    ASSERT_TRUE(Registry_WriteInteger(kUser, "K", "\xc3\xa9", 1));
    // The last bytes, 0xA9 and 0x89, differ by 0x20, just as "a" and "A" do. A fold applied to
    // bytes outside ASCII would wrongly take these two names for one.
    EXPECT_FALSE(Registry_ValueExists(kUser, "K", "\xc3\x89"));
}

TEST_F(RegistryTest, KeyPathsToleratePunctuationOfBackslashes)
{
    ASSERT_TRUE(Registry_WriteInteger(kUser, "Software\\A\\B", "v", 5));
    // Empty parts between backslashes drop out, at the start, in the middle and at the end, so
    // each spelling comes down to the three parts Software, A and B.
    const char* spellings[] = {"Software\\A\\B", "\\Software\\A\\B", "\\\\Software\\\\A\\\\\\B\\", "software\\a\\b\\\\"};
    for (const char* s : spellings)
        EXPECT_EQ(Registry_ReadInteger(kUser, s, "v"), 5) << s;
    // "/" is part of a key's name, not a separator.
    EXPECT_FALSE(Registry_KeyExists(kUser, "Software/A"));
    ASSERT_TRUE(Registry_CreateKey(kUser, "Software/A"));
    // "Software/A" is a sibling of "Software" directly under the root, while the A made by the
    // first write stays a child of "Software".
    EXPECT_EQ(Registry_SubkeyNames(kUser, ""), (std::vector<std::string>{"Software", "Software/A"}));
    EXPECT_EQ(Registry_SubkeyNames(kUser, "Software"), std::vector<std::string>{"A"});
    // The empty path and a lone backslash are the root, which holds values too.
    ASSERT_TRUE(Registry_WriteString(kUser, "", "top", "t"));
    EXPECT_EQ(Registry_ReadString(kUser, "\\", "top"), "t");
    EXPECT_TRUE(Registry_KeyExists(kUser, ""));
}

TEST_F(RegistryTest, SubkeysAndDeletion)
{
    // Only the full path is given: the keys above it, Top and Mid, come into being with the write.
    ASSERT_TRUE(Registry_WriteInteger(kUser, "Top\\Mid\\Leaf", "a", 1));
    ASSERT_TRUE(Registry_WriteInteger(kUser, "Top\\Mid", "b", 2));
    ASSERT_TRUE(Registry_WriteInteger(kUser, "Top\\Other", "c", 3));
    ASSERT_TRUE(Registry_CreateKey(kUser, "Top\\Empty"));
    // The names come back sorted, not in the order of creation, in which Empty was the last.
    EXPECT_EQ(Registry_SubkeyNames(kUser, "Top"), (std::vector<std::string>{"Empty", "Mid", "Other"}));

    // Deletion ignores case as well: "B" removes the value written as "b". The result is true only
    // if there was something to remove, so the same call again gives false.
    EXPECT_TRUE(Registry_DeleteValue(kUser, "Top\\Mid", "B"));
    EXPECT_FALSE(Registry_ValueExists(kUser, "Top\\Mid", "b"));
    EXPECT_FALSE(Registry_DeleteValue(kUser, "Top\\Mid", "b"));     // already gone
    EXPECT_FALSE(Registry_DeleteValue(kUser, "No\\Such", "b"));

    EXPECT_TRUE(Registry_DeleteKey(kUser, "TOP\\MID"));              // with its subkeys
    EXPECT_FALSE(Registry_KeyExists(kUser, "Top\\Mid\\Leaf"));
    EXPECT_FALSE(Registry_KeyExists(kUser, "Top\\Mid"));
    EXPECT_EQ(Registry_ReadInteger(kUser, "Top\\Other", "c"), 3);
    EXPECT_FALSE(Registry_DeleteKey(kUser, "Top\\Mid"));
    EXPECT_FALSE(Registry_DeleteKey(kUser, ""));                     // the root stays
    // Two backslashes hold no key name, so this path is the root as well and is refused like the
    // empty one.
    EXPECT_FALSE(Registry_DeleteKey(kUser, "\\\\"));

    RegistryStore fresh(m_folder);  // deletions and empty keys are on disk
    EXPECT_TRUE(fresh.KeyExists(kUser, "Top\\Empty"));
    EXPECT_TRUE(fresh.ValueNames(kUser, "Top\\Empty").empty());
    EXPECT_FALSE(fresh.KeyExists(kUser, "Top\\Mid"));
}

TEST_F(RegistryTest, RootsAreSeparateFiles)
{
    ASSERT_TRUE(Registry_WriteInteger(RegistryRoot::LocalMachine, "K", "v", 1));
    ASSERT_TRUE(Registry_WriteInteger(RegistryRoot::Users, "K", "v", 2));
    EXPECT_FALSE(Registry_KeyExists(kUser, "K"));
    EXPECT_FALSE(Registry_KeyExists(RegistryRoot::ClassesRoot, "K"));
    EXPECT_EQ(Registry_ReadInteger(RegistryRoot::Users, "K", "v"), 2);
    EXPECT_TRUE(File_Exists(m_folder + "/local_machine.reg"));
    EXPECT_TRUE(File_Exists(m_folder + "/users.reg"));
    EXPECT_FALSE(File_Exists(m_folder + "/classes_root.reg"));
    EXPECT_FALSE(File_Exists(UserFile()));  // reads never write

    const auto bogus = static_cast<RegistryRoot>(9);  // no such root: empty and unwritable
    EXPECT_FALSE(Registry_WriteInteger(bogus, "K", "v", 1));
    EXPECT_FALSE(Registry_KeyExists(bogus, "K"));
    // The refused write to the bogus root has not landed in another root's file: the 1 written at
    // the start is still there.
    EXPECT_EQ(Registry_ReadInteger(RegistryRoot::LocalMachine, "K", "v"), 1);
}

TEST_F(RegistryTest, FileIsTheDocumentedText)
{
    ASSERT_TRUE(Registry_WriteString(kUser, "Software\\Game", "Name", "a\tb%"));
    ASSERT_TRUE(Registry_WriteInteger(kUser, "Software\\Game", "Count", -3));
    ASSERT_TRUE(Registry_WriteReal(kUser, "Software\\Game", "Best", 1.0));
    ASSERT_TRUE(Registry_CreateKey(kUser, "Software\\Game\\Empty"));
    // Fields are separated by tabs, so a tab inside a text is written as %09 and the percent sign
    // itself as %25. Values are sorted by name, though they were written as Name, Count, Best, and
    // a parent key comes before its subkeys. The line with an empty path is the root. A change to
    // this text makes files already on users' disks unreadable unless the reader still takes the
    // old form.
    EXPECT_EQ(bvtest::ReadTextFile(UserFile()),
              "brontavel-registry\t1\n"
              "key\t\n"
              "key\tSoftware\n"
              "key\tSoftware\\Game\n"
              "value\tBest\tbinary\t000000000000F03F\n"
              "value\tCount\tinteger\t-3\n"
              "value\tName\tstring\ta%09b%25\n"
              "key\tSoftware\\Game\\Empty\n"
              "end\n");
}

TEST_F(RegistryTest, SameValueAgainCostsNoWrite)
{
    ASSERT_TRUE(Registry_WriteReal(kUser, "K", "x", 2.0));
    // Comparing inodes works because the new file is written while the old one still exists, so
    // the two cannot share a number.
    ino_t before = Inode(UserFile());
    ASSERT_TRUE(Registry_WriteReal(kUser, "K", "x", 2.0));
    // Creating a key that exists already succeeds, and it must not cost a write either.
    ASSERT_TRUE(Registry_CreateKey(kUser, "K"));
    EXPECT_EQ(Inode(UserFile()), before);
    ASSERT_TRUE(Registry_WriteReal(kUser, "K", "x", 3.0));
    EXPECT_NE(Inode(UserFile()), before);  // a change renames a new file into place
}

// A write that fails half-way (here: the file size limit, which holds for root too)
// leaves the old file and the old value, and reports false.
TEST_F(RegistryTest, FailedWriteKeepsTheOldFile)
{
    ASSERT_TRUE(Registry_WriteString(kUser, "K", "v", "old"));
    std::string before = bvtest::ReadTextFile(UserFile());

    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
    // write fail with an error that the store can report.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // The old file is 55 bytes long and would fit into 64; the new one, with its 1000 letters,
    // cannot. Only the soft limit is lowered, so the process may raise it again without
    // privileges.
    small.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked later. The limit holds for the whole process, so it must be
    // lifted before a check can leave the test or print to a log file.
    bool wrote = Registry_WriteString(kUser, "K", "v", std::string(1000, 'n'));
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(wrote);
    EXPECT_EQ(bvtest::ReadTextFile(UserFile()), before);
    EXPECT_EQ(Registry_ReadString(kUser, "K", "v"), "old");
    size_t files = 0;
    // Adds one for each file whose name contains ".tmp".
    for (const auto& e : std::filesystem::directory_iterator(m_folder))
        files += e.path().filename().string().find(".tmp") != std::string::npos;
    EXPECT_EQ(files, 0u) << "no temporary file is left behind";

    // The failure must not stick: with the limit gone, the same store writes again.
    EXPECT_TRUE(Registry_WriteString(kUser, "K", "v", "new"));
    EXPECT_EQ(Registry_ReadString(kUser, "K", "v"), "new");
}

TEST_F(RegistryTest, UnwritableFolderFailsWithoutCrashing)
{
    // A regular file stands where a folder would be needed, which stops root as well; taking away
    // write permission would not.
    std::string blocker = m_temp.File("file");
    ASSERT_TRUE(File_WriteAll(blocker, "x", 1));
    RegistryStore store(blocker + "/registry");  // a folder that cannot be made
    EXPECT_FALSE(store.Write(kUser, "K", "v", RegistryValue::MakeInteger(1)));
    EXPECT_FALSE(store.CreateKey(kUser, "K"));
    // The failed calls must not leave the key behind in memory, where it would seem to be stored.
    EXPECT_FALSE(store.KeyExists(kUser, "K"));
    RegistryStore nowhere("");
    EXPECT_FALSE(nowhere.Write(kUser, "K", "v", RegistryValue::MakeInteger(1)));
    EXPECT_FALSE(nowhere.Read(kUser, "K", "v"));
}

// A complete file with one value, ended by its "end" line. The damage test appends to it and cuts
// it short, so it must stay readable as it is.
const std::string kGoodFile = "brontavel-registry\t1\nkey\t\nkey\tK\nvalue\tv\tinteger\t1\nend\n";

TEST_F(RegistryTest, DamagedOrForeignFilesReadAsEmpty)
{
    struct Case {
        const char* what;
        std::string text;
    };
    // Most cases hold a valid "key K" line next to the damage, so a reader that kept the good
    // lines would be caught by KeyExists. The integer out of range is one above the int64_t
    // maximum. The noise is built with its length, 12, because its first byte is a NUL.
    const Case cases[] = {
        {"empty file", ""},
        {"foreign text", "[HKEY_CURRENT_USER\\K]\n\"v\"=dword:00000001\n"},
        {"newer version", "brontavel-registry\t2\nkey\tK\nend\n"},
        {"value before any key", "brontavel-registry\t1\nvalue\tv\tinteger\t1\nend\n"},
        {"unknown kind", "brontavel-registry\t1\nkey\tK\nvalue\tv\tdword\t1\nend\n"},
        {"integer out of range", "brontavel-registry\t1\nkey\tK\nvalue\tv\tinteger\t9223372036854775808\nend\n"},
        {"integer with junk", "brontavel-registry\t1\nkey\tK\nvalue\tv\tinteger\t12x\nend\n"},
        {"odd hex", "brontavel-registry\t1\nkey\tK\nvalue\tv\tbinary\tABC\nend\n"},
        {"bad escape", "brontavel-registry\t1\nkey\tK\nvalue\tv\tstring\t%G1\nend\n"},
        {"cut escape", "brontavel-registry\t1\nkey\tK\nvalue\tv\tstring\t%4\nend\n"},
        {"raw control byte", "brontavel-registry\t1\nkey\tK\nvalue\tv\tstring\ta\rb\nend\n"},
        {"too many fields", "brontavel-registry\t1\nkey\tK\nvalue\tv\tstring\ta\tb\nend\n"},
        {"lines after the end", kGoodFile + "key\tX\n"},
        {"binary noise", std::string("\x00\xff\x10\x80garbage\n", 12)},
    };
    for (const auto& c : cases) {
        WriteUserFile(c.text);
        // A new store for each case, so that nothing cached from the case before can answer.
        RegistryStore store(m_folder);
        EXPECT_FALSE(store.KeyExists(kUser, "K")) << c.what;
        EXPECT_TRUE(store.SubkeyNames(kUser, "").empty()) << c.what;
    }
    // The good file itself reads, and every cut-short copy of it is refused whole.
    WriteUserFile(kGoodFile);
    EXPECT_TRUE(RegistryStore(m_folder).KeyExists(kUser, "K"));
    // The file has 54 bytes, so n runs from 0 to 53. At 50 only the "end" line is missing, and at
    // 53 only its newline; both must be refused like any other cut.
    for (size_t n = 0; n < kGoodFile.size(); ++n) {
        WriteUserFile(kGoodFile.substr(0, n));
        RegistryStore store(m_folder);
        EXPECT_FALSE(store.Read(kUser, "K", "v")) << "cut at " << n;
    }
}

TEST_F(RegistryTest, DamagedFileIsSetAsideBeforeTheFirstWrite)
{
    const std::string junk = "not a registry file\n";
    WriteUserFile(junk);
    EXPECT_FALSE(Registry_KeyExists(kUser, "K"));
    EXPECT_EQ(bvtest::ReadTextFile(UserFile()), junk) << "reading leaves it alone";

    // The first change moves the unreadable file to ".damaged" and starts an empty one, so what
    // the user had can still be recovered by hand.
    ASSERT_TRUE(Registry_WriteInteger(kUser, "K", "v", 1));
    EXPECT_EQ(bvtest::ReadTextFile(UserFile() + ".damaged"), junk);
    EXPECT_EQ(RegistryStore(m_folder).Read(kUser, "K", "v")->integer, 1);

    // A second damaged file does not replace the first one kept aside.
    WriteUserFile("more junk\n");
    ASSERT_TRUE(Registry_WriteInteger(kUser, "K2", "v", 2));
    EXPECT_EQ(bvtest::ReadTextFile(UserFile() + ".damaged"), junk);
    EXPECT_EQ(bvtest::ReadTextFile(UserFile() + ".damaged2"), "more junk\n");
    EXPECT_FALSE(Registry_KeyExists(kUser, "K")) << "the damaged file's contents are not mixed in";
}

TEST_F(RegistryTest, TwoStoresSeeEachOthersChanges)
{
    // Each store has its own cache over the same folder, as two running programs would.
    RegistryStore a(m_folder), b(m_folder);
    ASSERT_TRUE(a.Write(kUser, "K", "one", RegistryValue::MakeInteger(1)));
    EXPECT_EQ(b.Read(kUser, "K", "one")->integer, 1);  // b has it cached from now on
    ASSERT_TRUE(a.Write(kUser, "K", "two", RegistryValue::MakeInteger(2)));
    EXPECT_TRUE(b.ValueExists(kUser, "K", "two")) << "b reads the changed file again";
    ASSERT_TRUE(b.Write(kUser, "K", "three", RegistryValue::MakeInteger(3)));
    ASSERT_TRUE(a.DeleteValue(kUser, "K", "one"));  // a must not write back its old copy
    // A third store reads from disk. "three" came from b and "two" from a; had a written back its
    // old view, "three" would be lost.
    RegistryStore c(m_folder);
    EXPECT_EQ(c.ValueNames(kUser, "K"), (std::vector<std::string>{"three", "two"}));
}

// Two processes writing at once keep every value: each change re-reads under a lock.
TEST_F(RegistryTest, TwoProcessesWritingAtOnceLoseNothing)
{
    // The folder is there before the fork, so the children compete over the file and not over
    // making the folder.
    EXPECT_TRUE(Directory_CreateAll(m_folder));
    constexpr int kEach = 40;
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) {
            RegistryStore store(m_folder);
            bool ok = true;
            // The write stands before "&& ok", so it still runs after an earlier one has failed.
            // The names run from p0_0 to p1_39 and do not clash, so a missing one means a lost
            // update.
            for (int i = 0; i < kEach; ++i)
                ok = store.Write(kUser, "Shared", "p" + std::to_string(p) + "_" + std::to_string(i),
                                 RegistryValue::MakeInteger(i)) && ok;
            // _exit leaves without running destructors or exit handlers. The child must not return
            // into the test, where it would go on with the parent's tests and remove the shared
            // folder.
            _exit(ok ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    RegistryStore store(m_folder);
    // Both children have been waited for, so the count is final: 2 times 40 is 80.
    EXPECT_EQ(store.ValueNames(kUser, "Shared").size(), 2u * kEach);
}

// Made without the fixture, whose SetUp would set a folder and so hide the default.
TEST(RegistryFolder, DefaultFollowsTheConfigurationFolder)
{
    // Optionals keep "not set" apart from "set", so the end of the test can put back either state.
    auto oldXdg = Env_Get("XDG_CONFIG_HOME");
    auto oldHome = Env_Get("HOME");
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    // The reset makes the next call work out the folder from the environment just set, so one is
    // needed after each change.
    Registry_Reset();
    EXPECT_EQ(Registry_Folder(), "/cfg/brontavel-runner/registry");
    setenv("XDG_CONFIG_HOME", "relative/cfg", 1);  // not absolute: ignored
    setenv("HOME", "/home/player", 1);
    Registry_Reset();
    EXPECT_EQ(Registry_Folder(), "/home/player/.config/brontavel-runner/registry");
    Registry_SetFolder("/elsewhere");
    EXPECT_EQ(Registry_Folder(), "/elsewhere");

    if (oldXdg)
        setenv("XDG_CONFIG_HOME", oldXdg->c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    if (oldHome)
        setenv("HOME", oldHome->c_str(), 1);
    else
        unsetenv("HOME");
    // Drops "/elsewhere", which would otherwise stay the registry's folder for later tests in this
    // process.
    Registry_Reset();
}

}  // namespace
