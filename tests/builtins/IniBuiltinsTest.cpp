// The INI reader, its real reader and writer, and the INI built-ins.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "builtins/files/IniFile.h"
#include "platform/Files.h"
#include "tests/builtins/FileFixture.h"

namespace bvtest {
namespace {

// Every section with its keys, as one text: "[name] key=value key=value | ...".
std::string Describe(const RIniFile& ini)
{
    // A section without keys still shows as its bracketed name, as in "[Keys]". Names and values
    // go in byte for byte, with no quoting, so a key with a blank in it looks like "key one=v 1"
    // and the expected texts must be read with that in mind.
    std::string out;
    for (const RIniSection& s : ini.sections) {
        // The name's brackets are written even for an empty name, so the text is empty only before
        // the first section, and the separator never leads or trails.
        if (!out.empty())
            out += " | ";
        out += "[" + s.name + "]";
        for (const auto& [k, v] : s.keys)
            out += " " + k + "=" + v;
    }
    return out;
}

TEST(IniReader, TableOfCases)
{
    struct Case {
        const char* what;
        // Held as std::string, not as a C string, so that the row with a NUL byte can carry the
        // bytes behind it.
        std::string text;
        std::string parsed;
    };
    // Each row is parsed on its own. In the row of the section met again, "[A]" matches "[a]"
    // without regard to case, so m=3 joins k=1 under the first spelling and [b] stays second. The
    // NUL row needs explicit lengths: its text is 5 bytes of header line and 5 of "k=v\0w", and
    // the expected text is 9 bytes long.
    const Case cases[] = {
        {"empty", "", ""},
        {"one key", "[a]\r\nk=v\r\n", "[a] k=v"},
        {"LF and CR line ends", "[a]\nk=v\rj=w", "[a] k=v j=w"},
        {"blanks around names and values", "  [ a b ]  \r\n  key one  =  v 1  \r\n", "[a b] key one=v 1"},
        {"tabs and control bytes trimmed", "\t[a]\t\r\n\tk\t=\tv\t\x01\r\n", "[a] k=v"},
        {"keys before any section dropped", "k=v\r\n[a]\r\nj=w", "[a] j=w"},
        {"comments and lines without =", "[a]\r\n;k=v\r\njunk\r\n\r\nj=w", "[a] j=w"},
        {"= in the value", "[a]\r\nk=x=y", "[a] k=x=y"},
        {"empty key and value", "[a]\r\n=\r\nk=", "[a] = k="},
        {"a section met again adds to the first", "[a]\r\nk=1\r\n[b]\r\nj=2\r\n[A]\r\nm=3", "[a] k=1 m=3 | [b] j=2"},
        {"a key given twice keeps its first value", "[a]\r\nk=1\r\nK=2", "[a] k=1"},
        {"empty section name", "[]\r\nk=v", "[] k=v"},
        {"brackets inside", "[[a]]\r\nk=v", "[[a]] k=v"},
        {"no closing bracket: a plain line", "[a\r\nk=v", ""},
        {"a lone bracket", "[", ""},
        {"bytes kept as they are", "[\xC3\xA9]\r\nk=\xFF\xFE", "[\xC3\xA9] k=\xFF\xFE"},
        {"NUL bytes are plain bytes", std::string("[a]\r\nk=v\0w", 10), std::string("[a] k=v\0w", 9)},
        {"only line ends", "\r\n\n\r\r", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Describe(IniFile_Parse(c.text)), c.parsed) << c.what;
}

// Follows one INI text through changes, formatting, reading back and deletes. The names used for
// lookups differ in case from the stored ones on purpose.
TEST(IniReader, WrittenTextReadsBackTheSame)
{
    RIniFile ini = IniFile_Parse("[Game]\r\nlevel=3\r\n[Keys]\r\nup=W\r\n");
    // "game" finds the stored "Game" and leaves its spelling alone; the new key goes behind level.
    // The next call names a section that does not exist, which creates it at the end.
    IniFile_Set(ini, "game", "Name", "Ann");
    IniFile_Set(ini, "New", "x", "1");
    EXPECT_EQ(IniFile_Format(ini), "[Game]\r\nlevel=3\r\nName=Ann\r\n\r\n[Keys]\r\nup=W\r\n\r\n[New]\r\nx=1\r\n\r\n");
    // The formatted text has a blank line after each section that the source text did not have, so
    // the two are compared as parsed sections and not as raw text.
    EXPECT_EQ(Describe(IniFile_Parse(IniFile_Format(ini))), Describe(ini));
    // The result tells whether something was removed: the same delete, done twice, gives true and
    // then false.
    EXPECT_TRUE(IniFile_DeleteKey(ini, "KEYS", "UP"));
    EXPECT_FALSE(IniFile_DeleteKey(ini, "keys", "up"));
    EXPECT_TRUE(IniFile_DeleteSection(ini, "new"));
    EXPECT_FALSE(IniFile_DeleteSection(ini, "new"));
    // Deleting the last key of a section leaves the section itself in place, with no keys.
    EXPECT_EQ(Describe(ini), "[Game] level=3 Name=Ann | [Keys]");
}

// Many sections and keys, found by name whatever their case, in the order of the file,
// while sections and keys are deleted and added again between the lookups.
TEST(IniReader, ManySectionsKeepTheirOrderAndAreFoundThroughDeletes)
{
    // Section i holds one key with the value i * 7, so Section7 holds key7=49. Since each value
    // belongs to one section, a lookup that lands on a neighbour is noticed.
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "[Section" + std::to_string(i) + "]\r\nkey" + std::to_string(i) + "=" + std::to_string(i * 7) + "\r\n";
    text += "[section5]\r\nlate=1\r\n";  // a section met again adds to the first
    RIniFile ini = IniFile_Parse(text);
    // 3001 headers were read, but the last one, [section5], joins Section5. A wrong count ends the
    // test here, because the loop below indexes the sections by number.
    ASSERT_EQ(ini.sections.size(), 3000u);
    for (int i = 0; i < 3000; i += 7) {
        ASSERT_EQ(ini.sections[size_t(i)].name, "Section" + std::to_string(i));
        const std::string* v = IniFile_Find(ini, "SECTION" + std::to_string(i), "KEY" + std::to_string(i));
        // Fatal, since the next line dereferences the pointer.
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(*v, std::to_string(i * 7));
    }
    // The key of the repeated header is found in Section5, while key6, which only Section6 has, is
    // not: a key is looked up within its own section.
    ASSERT_NE(IniFile_Find(ini, "Section5", "late"), nullptr);
    EXPECT_EQ(IniFile_Find(ini, "Section5", "key6"), nullptr);
    EXPECT_EQ(IniFile_Find(ini, "Section3000", "key3000"), nullptr);

    // The delete moves each later section down by one, so index 10 now holds Section11. Lookups by
    // name must follow that shift up to the very last section, Section2999.
    EXPECT_TRUE(IniFile_DeleteSection(ini, "section10"));
    EXPECT_FALSE(IniFile_SectionExists(ini, "Section10"));
    EXPECT_TRUE(IniFile_SectionExists(ini, "Section11"));
    EXPECT_EQ(*IniFile_Find(ini, "Section2999", "key2999"), std::to_string(2999 * 7));
    EXPECT_EQ(ini.sections[10].name, "Section11");
    // A deleted section that is set again is a new one: it goes to the end and does not return to
    // its old place.
    IniFile_Set(ini, "Section10", "again", "x");
    EXPECT_EQ(ini.sections.back().name, "Section10");
    EXPECT_EQ(*IniFile_Find(ini, "section10", "AGAIN"), "x");
    // Setting a key that exists, here in another case, replaces its value. The count of one key
    // shows that no second entry was added.
    IniFile_Set(ini, "Section11", "Key11", "changed");
    EXPECT_EQ(*IniFile_Find(ini, "Section11", "key11"), "changed");
    EXPECT_EQ(ini.sections[10].keys.size(), 1u);

    // Creates the section Keys behind the re-added Section10, so it is the last one when the text
    // is read back below.
    for (int k = 0; k < 50; ++k)
        IniFile_Set(ini, "Keys", "k" + std::to_string(k), std::to_string(k));
    // Removes the entry at index 3 of 50, so k4 moves from index 4 to 3. The lookups of k4 and k49
    // check that keys behind the gap are still found.
    EXPECT_TRUE(IniFile_DeleteKey(ini, "keys", "K3"));
    EXPECT_FALSE(IniFile_DeleteKey(ini, "keys", "k3"));
    EXPECT_EQ(IniFile_Find(ini, "Keys", "k3"), nullptr);
    EXPECT_EQ(*IniFile_Find(ini, "Keys", "k4"), "4");
    EXPECT_EQ(*IniFile_Find(ini, "Keys", "k49"), "49");
    // Set again after its delete, k3 becomes the last key, which brings the count back to 50 with
    // k4 at index 3. Formatting and parsing must keep that order.
    IniFile_Set(ini, "Keys", "k3", "back");
    const RIniFile again = IniFile_Parse(IniFile_Format(ini));
    const auto& keys = again.sections.back().keys;
    ASSERT_EQ(keys.size(), 50u);
    EXPECT_EQ(keys[3].first, "k4");
    EXPECT_EQ(keys.back(), (std::pair<std::string, std::string>{"k3", "back"}));
}

TEST(IniReader, RealsFromText)
{
    struct Case {
        const char* text;
        double value;
    };
    // The reader takes the longest number at the start of the text and ignores the rest: "1.5.6"
    // gives 1.5 and "1e2.5" gives 100. A comma counts as a decimal point. A leading blank or plus
    // sign gives 0, an exponent without digits is dropped, and an exponent that is too large gives
    // infinity, unless the number before it is 0.
    const Case cases[] = {
        {"1.5", 1.5},     {"1,5", 1.5},     {"-2e3", -2000},   {"3e-2", 0.03},   {"1.5.6", 1.5},
        {" 1.5", 0},      {"+1", 0},        {"", 0},           {"12abc", 12},    {"--3", 3},
        {"2E2E3", 200},   {"1e2.5", 100},   {".5", 0.5},       {"5.", 5},        {"1E", 1},
        {"2e-", 2},       {"-1e-1", -0.1},  {"0e99999", 0},    {"1e99999", HUGE_VAL}, {"1e-99999", 0},
        {"7 8", 7},       {"1E20", 1e20},   {"1.5E-5", 1.5e-5}, {"123456789012345", 123456789012345.0},
    };
    // This comparison allows a few units in the last place, and infinity equals HUGE_VAL under it.
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(IniFile_ReadReal(c.text), c.value) << c.text;
}

TEST(IniReader, RealsAsText)
{
    struct Case {
        double value;
        char separator;
        const char* text;
    };
    // Numbers carry up to 15 significant digits. 123456789012345 has exactly 15 and is written
    // out, while 1e15 would need 16 and turns to the form with an exponent. The separator replaces
    // the decimal point only.
    const Case cases[] = {
        {2.5, '.', "2.5"},       {2.5, ',', "2,5"},         {100, '.', "100"},       {-0.125, '.', "-0.125"},
        {1e20, '.', "1E20"},     {1.5e-5, ',', "1,5E-5"},   {0.1, '.', "0.1"},       {1.0 / 3, '.', "0.333333333333333"},
        {0, '.', "0"},           {123456789012345.0, '.', "123456789012345"},        {1e15, '.', "1E15"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IniFile_FormatReal(c.value, c.separator), c.text) << c.value;
        // Fifteen digits do not hold every double exactly: 1/3 comes back slightly smaller. The
        // tolerance therefore grows with the value, and for 0 it is 0. The rows with a comma are
        // read back without telling the reader which separator was used.
        EXPECT_NEAR(IniFile_ReadReal(c.text), c.value, std::fabs(c.value) * 1e-14) << c.text;
    }
}

// Adds nothing to FileTest; a class of its own gives these tests their own suite name.
class IniBuiltinsTest : public FileTest {};

// The file is read from disk between the calls, while it is still open as the INI file, so each
// change has to reach the disk before the call returns.
TEST_F(IniBuiltinsTest, ChangesAreWrittenAtOnce)
{
    Call("ini_open", {S("settings.ini")});
    EXPECT_FALSE(platform::File_Exists(Work("settings.ini"))) << "opening a missing file writes nothing yet";
    Call("ini_write_string", {S("Player"), S("Name"), S("Ann")});
    EXPECT_EQ(Read("settings.ini"), "[Player]\r\nName=Ann\r\n\r\n");
    Call("ini_write_real", {S("player"), S("Level"), R(2.5)});
    EXPECT_EQ(Read("settings.ini"), "[Player]\r\nName=Ann\r\nLevel=2.5\r\n\r\n");
    EXPECT_EQ(Str("ini_read_string", {S("PLAYER"), S("name"), S("x")}), "Ann");
    EXPECT_EQ(Str("ini_read_string", {S("Player"), S("Missing"), S("dflt")}), "dflt");
    EXPECT_EQ(Num("ini_read_real", {S("Player"), S("Level"), R(0)}), 2.5);
    // A missing key gives the default unchanged, while a key whose text is no number gives 0 and
    // not the default, as the read of Name with default 7 shows.
    EXPECT_EQ(Num("ini_read_real", {S("Player"), S("Missing"), R(2.5)}), 2.5);
    EXPECT_EQ(Num("ini_read_real", {S("Player"), S("Missing"), R(-1e20)}), -1e20);
    EXPECT_EQ(Num("ini_read_real", {S("Player"), S("Name"), R(7)}), 0) << "a text that is no number";
    EXPECT_EQ(Num("ini_key_exists", {S("player"), S("LEVEL")}), 1);
    EXPECT_EQ(Num("ini_key_exists", {S("player"), S("nothing")}), 0);
    EXPECT_EQ(Num("ini_section_exists", {S("Player")}), 1);
    EXPECT_EQ(Num("ini_section_exists", {S("Other")}), 0);
    Call("ini_key_delete", {S("Player"), S("Name")});
    EXPECT_EQ(Read("settings.ini"), "[Player]\r\nLevel=2.5\r\n\r\n");
    Call("ini_section_delete", {S("PLAYER")});
    EXPECT_EQ(Read("settings.ini"), "");
    Call("ini_close");
    EXPECT_EQ(LastError(), "");
    std::vector<platform::DirectoryEntry> entries;
    // The listing is taken after the only section was deleted, so the count of three also shows
    // that the emptied file is kept and not removed.
    ASSERT_TRUE(platform::Directory_List(m_work.path(), entries));
    EXPECT_EQ(entries.size(), 3u) << "only ., .. and the file: no temporary file is left";
}

// Each delete removes what it names and writes the file, also when there was nothing to
// remove: a file deleted under the open INI file is there again afterwards.
TEST_F(IniBuiltinsTest, DeletesWriteTheFileEvenWhenNothingWasRemoved)
{
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* written;
    };
    const Case cases[] = {
        {"ini_key_delete", {S("S"), S("zz")}, "[S]\r\nk=v\r\n\r\n"},
        {"ini_key_delete", {S("none"), S("k")}, "[S]\r\nk=v\r\n\r\n"},
        {"ini_key_delete", {S("s"), S("K")}, "[S]\r\n\r\n"},
        {"ini_section_delete", {S("zz")}, "[S]\r\nk=v\r\n\r\n"},
        {"ini_section_delete", {S("S")}, ""},
    };
    // Each row starts from a written file and deletes it behind the built-ins' back. If the file
    // is there after the call, that call wrote it.
    for (const Case& c : cases) {
        Call("ini_open", {S("a.ini")});
        Call("ini_write_string", {S("S"), S("k"), S("v")});
        ASSERT_TRUE(platform::File_Delete(Work("a.ini")));
        Call(c.name, c.args);
        EXPECT_EQ(LastError(), "") << c.name;
        EXPECT_TRUE(platform::File_Exists(Work("a.ini"))) << c.name << " " << c.args[0].str;
        EXPECT_EQ(Read("a.ini"), c.written) << c.name << " " << c.args[0].str;
        // The close comes before the clean-up because closing writes the file too; the other way
        // round, a.ini could come back and spoil the next row.
        Call("ini_close");
        ASSERT_TRUE(platform::File_Delete(Work("a.ini")));
    }
}

TEST_F(IniBuiltinsTest, ReadingStoredTexts)
{
    // The stored name differs in case from the one opened next, and the file must still be found.
    ASSERT_TRUE(platform::File_WriteAll(Work("Game.INI"), "[n]\nA=1.5\nB=1,5\nC=-2e3\nD=3e-2\nE=1.5.6\nF= 9\n", 43));
    Call("ini_open", {S("game.ini")});
    // The value of F is stored with a leading blank, which the number reader alone would turn into
    // 0. It gives 9 because the parser trims the value first.
    const std::pair<const char*, double> cases[] = {{"a", 1.5}, {"b", 1.5}, {"c", -2000}, {"d", 0.03}, {"e", 1.5}, {"f", 9}};
    for (const auto& [key, value] : cases)
        EXPECT_DOUBLE_EQ(Num("ini_read_real", {S("N"), S(key), R(0)}), value) << key;
    Call("ini_close");
    // Nothing was changed, yet the close rewrites the file: line ends become CR LF, the blank
    // before 9 goes, and a blank line ends the section. The numbers keep their text, such as 1,5,
    // and the file keeps the case of its name.
    EXPECT_EQ(Read("Game.INI"), "[n]\r\nA=1.5\r\nB=1,5\r\nC=-2e3\r\nD=3e-2\r\nE=1.5.6\r\nF=9\r\n\r\n")
        << "closing writes the file in the written form";
}

TEST_F(IniBuiltinsTest, ASecondOpenWritesTheFirstFile)
{
    Call("ini_open", {S("first.ini")});
    Call("ini_write_string", {S("s"), S("k"), S("1")});
    ASSERT_TRUE(platform::File_WriteAll(Work("first.ini"), "changed", 7));  // by someone else
    Call("ini_open", {S("second.ini")});
    // The open INI file lives in memory, so what was put into the file meanwhile is lost when the
    // second open writes the first one out.
    EXPECT_EQ(Read("first.ini"), "[s]\r\nk=1\r\n\r\n");
    EXPECT_EQ(Str("ini_read_string", {S("s"), S("k"), S("none")}), "none") << "the second file is a fresh one";
    Files_ResetAll();  // the end of the program writes nothing more
    EXPECT_FALSE(platform::File_Exists(Work("second.ini")));
}

TEST_F(IniBuiltinsTest, ALinkIsWrittenThrough)
{
    ASSERT_TRUE(platform::Directory_CreateAll(Work("real")));
    ASSERT_TRUE(platform::File_WriteAll(Work("real/game.ini"), "[s]\nk=1\n", 9));
    // The target is relative to the folder of the link itself, so it holds whatever the current
    // folder is.
    ASSERT_EQ(symlink("real/game.ini", Work("link.ini").c_str()), 0);
    Call("ini_open", {S("link.ini")});
    EXPECT_EQ(Str("ini_read_string", {S("s"), S("k"), S("")}), "1");
    Call("ini_write_string", {S("s"), S("k"), S("2")});
    EXPECT_EQ(Read("real/game.ini"), "[s]\r\nk=2\r\n\r\n");
    struct stat st;
    // lstat looks at the link and not at its target. A writer that renamed a new file over
    // link.ini would leave a plain file here and real/game.ini unchanged.
    ASSERT_EQ(lstat(Work("link.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST_F(IniBuiltinsTest, WithoutAnOpenFile)
{
    struct Case {
        const char* name;
        std::vector<RValue> args;
        const char* error;
    };
    const Case cases[] = {
        {"ini_read_string", {S("s"), S("k"), S("d")}, "Trying to read from undefined INI file"},
        {"ini_read_real", {S("s"), S("k"), R(1)}, "Trying to read from undefined INI file"},
        {"ini_key_exists", {S("s"), S("k")}, "Trying to read from undefined INI file"},
        {"ini_section_exists", {S("s")}, "Trying to read from undefined INI file"},
        {"ini_write_string", {S("s"), S("k"), S("v")}, "Trying to write to undefined INI file"},
        {"ini_write_real", {S("s"), S("k"), R(1)}, "Trying to write to undefined INI file"},
        {"ini_key_delete", {S("s"), S("k")}, "Trying to change undefined INI file"},
        {"ini_section_delete", {S("s")}, "Trying to change undefined INI file"},
        {"ini_close", {}, ""},
    };
    for (const Case& c : cases) {
        // Without this, the message of the row before would still stand, and ini_close, which must
        // stay silent, would seem to fail.
        ClearError();
        RValue r = Call(c.name, c.args);
        EXPECT_EQ(LastError(), c.error) << c.name;
        // The result is the real 0 even for ini_read_string, whose default "d" is not handed back
        // when no file is open.
        EXPECT_TRUE(Value_IsReal(r) && r.val == 0) << c.name;
    }
}

// The failure is the game's to hear of, once while the file keeps failing, with a line on
// standard error that names the file and the reason.
TEST_F(IniBuiltinsTest, AFileThatCannotBeWrittenStaysAsItWasAndIsReported)
{
    // The backslashes become slashes, as the path in the message shows. The open passes without
    // complaint; the missing folder matters at the first write.
    Call("ini_open", {S("no\\such\\folder\\x.ini")});
    testing::internal::CaptureStderr();
    Call("ini_write_string", {S("s"), S("k"), S("v")});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Cannot write " + Work("no/such/folder/x.ini") + ": No such file or directory\n"),
              std::string::npos)
        << said;
    EXPECT_EQ(LastError(), "Error writing INI file.");
    // With the error cleared, the second write and the close show whether they report again; both
    // still fail, but silently.
    ClearError();
    Call("ini_write_string", {S("s"), S("k2"), S("w")});
    Call("ini_close");
    EXPECT_EQ(LastError(), "") << "said once";
    Call("ini_open", {S("no\\such\\folder\\x.ini")});
    EXPECT_EQ(Str("ini_read_string", {S("s"), S("k"), S("")}), "") << "nothing was written";
    Call("ini_write_string", {S("s"), S("k"), S("v")});
    EXPECT_EQ(Str("ini_read_string", {S("s"), S("k"), S("")}), "v") << "the change is kept in memory";
    EXPECT_EQ(LastError(), "Error writing INI file.") << "said again for the file opened again";
    Call("ini_close");
    ClearError();
    // Cut at its NUL byte, this name would be "a", so a file of that name must not appear.
    Call("ini_open", {S(std::string("a\0b", 3))});
    Call("ini_write_string", {S("s"), S("k"), S("v")});
    EXPECT_FALSE(platform::File_Exists(Work("a")));
}

// A write that does not fit (the file may grow no further, as on a full disk) leaves the
// file as it was, and the game and standard error hear of it, at the write and at the close.
TEST_F(IniBuiltinsTest, AWriteThatDoesNotFitIsReportedAndLeavesTheFile)
{
    Call("ini_open", {S("kept.ini")});
    Call("ini_write_string", {S("s"), S("k"), S("old")});
    Call("ini_close");
    ASSERT_EQ(LastError(), "");
    const std::string old = Read("kept.ini");
    // Opened afresh, so that the failure below is the first one for this opening of the file.
    Call("ini_open", {S("kept.ini")});
    std::string said;
    {
        // The 10000 byte value cannot fit into 4096 bytes, whereas the old text can. The object
        // ends with the block, so the checks below run without it.
        RFileSizeLimit limit(4096);
        testing::internal::CaptureStderr();
        Call("ini_write_string", {S("s"), S("k"), S(std::string(10000, 'n'))});
        EXPECT_EQ(LastError(), "Error writing INI file.");
        ClearError();
        Call("ini_close");
        said = testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(LastError(), "") << "said once while the writes fail";
    EXPECT_NE(said.find("Cannot write " + Work("kept.ini") + ": File too large\n"), std::string::npos) << said;
    EXPECT_EQ(Read("kept.ini"), old);
    // Unlike Directory_List, this iterator skips . and .., so a half-written file left behind
    // would be the only other name it could meet.
    for (const auto& entry : std::filesystem::directory_iterator(m_work.path()))
        EXPECT_EQ(entry.path().filename(), "kept.ini") << "nothing beside it";
}

// A file that is there but cannot be read, too large or failing at its first read, is
// an empty INI file for the game and is never written over.
TEST_F(IniBuiltinsTest, AFileThatCannotBeReadIsNeverWrittenOver)
{
    ASSERT_TRUE(platform::File_WriteAll(Work("huge.ini"), "[s]\r\n", 5));
    // Growing the file by truncate passes the bound by one byte without writing all that data.
    ASSERT_EQ(::truncate(Work("huge.ini").c_str(), off_t(platform::kFileBoundText + 1)), 0);
    // This file opens without trouble, but reading it from offset 0 fails, because nothing is
    // mapped at address 0.
    ASSERT_EQ(symlink("/proc/self/mem", Work("failing.ini").c_str()), 0);
    for (const char* name : {"huge.ini", "failing.ini"}) {
        Call("ini_open", {S(name)});
        // huge.ini does begin with [s], so the answer 0 shows that no part of an unreadable file
        // is used.
        EXPECT_EQ(Num("ini_section_exists", {S("s")}), 0) << name;
        Call("ini_write_string", {S("s"), S("k"), S("v")});
        // Changes still work in memory, and neither the write nor the close raises an error,
        // unlike a write that was tried and failed.
        EXPECT_EQ(Str("ini_read_string", {S("s"), S("k"), S("")}), "v") << name;
        Call("ini_close");
        EXPECT_EQ(LastError(), "") << name;
    }
    struct stat st;
    ASSERT_EQ(::stat(Work("huge.ini").c_str(), &st), 0);
    // The size shows that the text in memory did not replace the file; for the other name, the
    // link must still be a link.
    EXPECT_EQ(uint64_t(st.st_size), platform::kFileBoundText + 1);
    ASSERT_EQ(::lstat(Work("failing.ini").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

}  // namespace
}  // namespace bvtest
