// Extension packages written by the writer, read back with their files written into
// the temporary folder, prepared and called: library functions, script functions split
// at #define, constants, initialisation and finalisation, and secure mode.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/CStream.h"
#include "core/SecureMode.h"
#include "core/Settings.h"
#include "core/TempFolder.h"
#include "platform/Files.h"
#include "script/CodeError.h"
#include "script/DllFunction.h"
#include "script/ErrorReport.h"
#include "script/ExtensionPackage.h"
#include "script/Function.h"
#include "tests/script/InterpreterWorld.h"
#include "tests/support/TempDir.h"
#include "tools/writer/ScriptResources.h"

namespace interptest {
namespace {

namespace fs = std::filesystem;

// Most tests build package descriptions in memory, have the writer turn them into a stream and
// read that back with Extension_LoadAll, which fills the global ExtensionPackages and puts files
// on disk. Extension_Prepare then makes the functions callable, so code that calls them runs only
// after a load and a prepare, in that order. Results are checked through small programs given to
// Run, through Notes and global variables, and through Code_ErrorLast for failures. The damage
// tests at the end feed cut, hand-built or mutated streams to the same loader. Secure mode and the
// temporary folder are process-wide, so the fixture sets and restores them around each test.
std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// Uses EXPECT_TRUE because ASSERT_TRUE needs a function returning void: an unreadable library
// marks the test as failed, and the caller still gets whatever the vector holds.
std::vector<uint8_t> LibraryBytes()
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(platform::File_ReadAll(BV_TEST_LIBRARY_PATH, bytes));
    return bytes;
}

// The id is the one stored in the package; running code sees it with kExtensionIdBase added.
// Argument types are left as CExtensionFunction sets them, so a test that needs a string argument
// changes s_argtype afterwards.
CExtensionFunction Function(const std::string& name, int32_t id, int32_t argcount, const std::string& extname = "",
                            int32_t returntype = kExtensionReal)
{
    CExtensionFunction f;
    f.s_name = name;
    f.s_extname = extname;
    f.s_kind = kExtensionCdecl;
    f.s_id = id;
    f.s_argcount = argcount;
    f.s_returntype = returntype;
    return f;
}

// Leaves the init and final names and the constants unset; Sample fills them in where they matter.
CExtensionFile File(const std::string& name, int32_t kind, std::vector<CExtensionFunction> functions)
{
    CExtensionFile file;
    file.s_filename = name;
    file.s_kind = kind;
    file.s_functions = std::move(functions);
    return file;
}

// Has static storage because the instance maker below is a lambda without captures, which could
// not reach a member of the fixture.
RFakeInstance g_temporary;

class ExtensionPackageTest : public WorldTest {
protected:
    // The base class goes first, since the world has to stand before anything is added to it. A
    // failed ASSERT here keeps the test body from running.
    void SetUp() override
    {
        WorldTest::SetUp();
        ASSERT_TRUE(Temp_TryCreateDirectory(m_base.path()));
        // The same object serves every test, so variables an earlier one left in it are dropped
        // here.
        g_temporary = RFakeInstance{};
        // The second callback does nothing: the instance is static and must not be freed.
        Extension_SetInstanceMaker([] { return AsInstance(&g_temporary); }, [](CInstance*) {});
        Run_SecureMode = false;
    }
    // m_base is destroyed only after TearDown returns, so its directory still exists when
    // Temp_Remove works inside it.
    void TearDown() override
    {
        Run_SecureMode = false;
        WorldTest::TearDown();
        Temp_Remove();
    }

    // Writes the packages as the game data holds them and reads them back.
    static bool Load(const std::vector<RExtensionPackageDescription>& packages)
    {
        ScriptResources resources;
        resources.extensions = packages;
        CStream s;
        Writer_WriteExtensionPackages(resources, s);
        // The writer leaves the position at the end of what it wrote; without going back the
        // loader would find nothing to read.
        s.Seek(0);
        return Extension_LoadAll(s);
    }

    // A package with a library file, a script file, a file that is only written out
    // and a file without data.
    static RExtensionPackageDescription Sample()
    {
        RExtensionPackageDescription d;
        d.package.s_name = "sample";
        d.package.s_folder = "sample_files";
        // Ids are shared out over the whole package, not per file: this library has 0 to 3 and 9,
        // the script file 4 to 7. The last argument is the external name, which differs from the
        // name that scripts call.
        CExtensionFile lib = File("sample.dll", kExtensionFileDll,
                                  {Function("lib_plus_one", 0, 1, "bv_r1r"), Function("lib_text", 1, 1, "bv_s1s", kExtensionString),
                                   Function("lib_count_up", 2, 0, "bv_count_up"), Function("lib_count", 3, 0, "bv_count"),
                                   Function("lib_reals6", 9, 6, "bv_reals6")});
        // Index 1 is lib_text, which takes a string as well as returning one.
        lib.s_functions[1].s_argtype[0] = kExtensionString;
        // More than 4 arguments: whatever types were stored, all are reals.
        lib.s_functions[4].s_argtype[2] = kExtensionString;
        // Init and final give a function's script name, not its external one.
        lib.s_init = "lib_count_up";
        // Values are expressions in text form: "5 * 2" reads as 10, and the inner quotes make
        // 'word' a string.
        lib.s_constants = {{"SAMPLE_TEN", "5 * 2"}, {"SAMPLE_WORD", "'word'"}};
        CExtensionFile scripts = File("code.txt", kExtensionFileScript,
                                      {Function("sc_one", 4, 0, "a"), Function("sc_twice", 5, 1, "b"),
                                       Function("sc_final", 6, 0, "fin"), Function("sc_nothing", 7, 0, "missing")});
        scripts.s_final = "sc_final";
        // The directory part must not survive loading, or the file would land outside the
        // package's folder.
        CExtensionFile other = File("..\\readme.txt", kExtensionFileOther, {});
        CExtensionFile none = File("nothing", kExtensionFileNoData, {});
        d.package.s_includes = {lib, scripts, other, none};
        // Runs parallel to s_includes: entry k is the content of file k, so the order must match
        // and the file without data still takes an empty entry. The script text mixes line
        // endings, has a line before the first #define, and uses in "fin" a constant that the
        // library file declares.
        d.data = {LibraryBytes(),
                  Bytes("ignored line\r#define a\rreturn 1;\r#define b\r\n\r\nreturn argument0 * 2;\r#define fin\rglobal.finished = "
                        "SAMPLE_TEN;"),
                  Bytes("read me"),
                  {}};
        return d;
    }

    bvtest::TempDir m_base;
};

// Calls CreateScripts directly, without a load. Sections are matched by external name, which is
// why the functions are called fa, fb and fc but look for a, b and c.
TEST_F(ExtensionPackageTest, ScriptsAreSplitAtDefine)
{
    // Spaces around #define and its name do not matter, blank lines at either end of a section go,
    // and inner line ends become \r\n. In the second case "a" is empty because the next #define
    // follows at once, while "b" keeps its inner blank line. In the fourth, an empty first "a"
    // does not hide the later one.
    const struct {
        const char* data;
        std::vector<const char*> scripts;  // of the functions named a, b, c
    } cases[] = {
        {"#define a\rreturn 1;\r#define b\rreturn argument0 * 2;", {"return 1;", "return argument0 * 2;", ""}},
        {"x = 1;\r #define a\r#define  b \ry = 2;\r\ry = 3;\r", {"", "y = 2;\r\n\r\ny = 3;", ""}},
        {"#define c\n\r\n\r\nfirst\r\nsecond", {"", "", "first\r\nsecond"}},
        {"#define a\r#define a\rlater", {"later", "", ""}},
        {"no define at all", {"", "", ""}},
    };
    for (const auto& c : cases) {
        // Built anew for each case, because CreateScripts stores its result in the functions and
        // an earlier text could otherwise pass for the current one.
        CExtensionFile file = File("f", kExtensionFileScript, {Function("fa", 0, 0, "a"), Function("fb", 1, 0, "b"),
                                                               Function("fc", 2, 0, "c")});
        file.CreateScripts(Bytes(c.data));
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(file.s_functions[k].s_script, c.scripts[k]) << c.data << " function " << k;
    }
    // Another kind of file has no scripts.
    CExtensionFile lib = File("f", kExtensionFileDll, {Function("fa", 0, 0, "a")});
    lib.CreateScripts(Bytes("#define a\rreturn 1;"));
    EXPECT_EQ(lib.s_functions[0].s_script, "");
    // A text that is not UTF-8 is read a byte a character.
    CExtensionFile latin = File("f", kExtensionFileScript, {Function("fa", 0, 0, "a")});
    // The byte E9 followed by a quote is not valid UTF-8, so it counts as character 233, which is
    // stored as the two bytes C3 A9.
    latin.CreateScripts(Bytes("#define a\rreturn '\xE9';"));
    EXPECT_EQ(latin.s_functions[0].s_script, "return '\xC3\xA9';");
}

TEST_F(ExtensionPackageTest, APackageLoadsWritesItsFilesAndItsFunctionsRun)
{
    ASSERT_TRUE(Load({Sample()}));
    ASSERT_EQ(ExtensionPackages.size(), 1u);
    const std::string folder = platform::Path_Join(Temp_GetDirectory(), "sample_files");
    // Files go under their plain names; a file without data and a script file are not written.
    EXPECT_TRUE(platform::File_Exists(folder + "/sample.dll"));
    EXPECT_EQ(bvtest::ReadTextFile(folder + "/readme.txt"), "read me");
    EXPECT_FALSE(fs::exists(folder + "/nothing"));
    EXPECT_FALSE(fs::exists(folder + "/code.txt"));

    // The files above were already checked on disk: loading writes them, and preparing comes
    // after.
    ASSERT_TRUE(Extension_Prepare()) << Code_ErrorMessage;
    Game_Settings.CheckArgumentCount = false;
    EXPECT_EQ(Run("return lib_plus_one(41)"), "42");
    EXPECT_EQ(Run("return lib_text('abc')"), "'s1s abc'");
    // Sample stored a string type for the third argument, yet the number 1 is accepted there.
    EXPECT_EQ(Run("return lib_reals6(1, 1, 1, 1, 1, 1)"), "21");
    // sc_one gives 1 and sc_twice(20) gives 40.
    EXPECT_EQ(Run("return sc_one() + sc_twice(20)"), "41");
    EXPECT_EQ(Run("return SAMPLE_WORD"), "'word'");
    EXPECT_EQ(Run("return SAMPLE_TEN"), "10");
    // A function whose name has no #define section has no code and fails.
    EXPECT_EQ(Run("return sc_nothing()").rfind("error: In extension function sc_nothing:", 0), 0u);
    // The compiler knows the counts.
    EXPECT_EQ(Function_ArgCount(kExtensionIdBase + 5), 1);
    EXPECT_EQ(Function_GetName(kExtensionIdBase + 5), "sc_twice");
}

// The inner call gets 6 as its argument0 and returns 12. Only then does outer note its own values,
// so "2 5 6" shows that the count and both arguments came back after sc_twice had replaced them.
TEST_F(ExtensionPackageTest, ScriptFunctionsGetTheirOwnArgumentsAndGiveTheCallersBack)
{
    ASSERT_TRUE(Load({Sample()}));
    ASSERT_TRUE(Extension_Prepare());
    AddScript("outer", "var r; r = sc_twice(argument1); note(argument_count, argument0, argument1); return r");
    Game_Settings.CheckArgumentCount = false;
    Notes.clear();
    EXPECT_EQ(Run("return outer(5, 6)"), "12");
    EXPECT_EQ(Notes, "2 5 6");
}

TEST_F(ExtensionPackageTest, InitAndFinalRunInOrder)
{
    ASSERT_TRUE(Load({Sample()}));
    ASSERT_TRUE(Extension_Prepare());
    // The counter lives in the library, so the test relies on the difference and not on where the
    // count starts.
    const double before = std::stod(Run("return lib_count()"));
    ASSERT_TRUE(Extension_CallInit());
    EXPECT_EQ(std::stod(Run("return lib_count()")), before + 1);
    // Shows that neither preparing nor init ran the final function, whose script is what sets this
    // variable.
    EXPECT_EQ(Global("finished"), "missing");
    ASSERT_TRUE(Extension_CallFinal());
    EXPECT_EQ(Global("finished"), "10");
}

TEST_F(ExtensionPackageTest, InitAndFinalThatCannotRunAreFatal)
{
    RExtensionPackageDescription d = Sample();
    // Load and prepare still succeed with an unknown name, as it is looked up only when init is
    // called.
    d.package.s_includes[0].s_init = "not_there";
    ASSERT_TRUE(Load({d}));
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_FALSE(Extension_CallInit());
    EXPECT_EQ(Code_ErrorLast, "Could not locate initialization function not_there");
    EXPECT_TRUE(Code_Aborting);

    // Clears the first failure, so that the checks below see only the second.
    ErrorReport_Reset();
    d = Sample();
    // Unlike the name above, this function exists; it fails when run because its script is empty.
    d.package.s_includes[1].s_final = "sc_nothing";
    ASSERT_TRUE(Load({d}));
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_FALSE(Extension_CallFinal());
    EXPECT_EQ(Code_ErrorLast.rfind("In extension function sc_nothing:", 0), 0u) << Code_ErrorLast;
}

// Turned on after loading, secure mode does not make Extension_Prepare fail. The functions stay
// known by name, so a program that uses them compiles and the refusal comes as an error at the
// call, while init is refused as a fatal error.
TEST_F(ExtensionPackageTest, SecureModeRefusesPackages)
{
    ASSERT_TRUE(Load({Sample()}));
    Run_SecureMode = true;
    // Taken as a starting point, since the table need not be empty before this package.
    const size_t defined = DllFunctions.size();
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_EQ(DllFunctions.size(), defined);  // no library was loaded
    EXPECT_EQ(Run("return sc_one()"), std::string("error: ") + kExtensionSecureError);
    EXPECT_EQ(Run("return lib_plus_one(1)"), std::string("error: ") + kExtensionSecureError);
    EXPECT_FALSE(Extension_CallInit());
    EXPECT_EQ(Code_ErrorLast, kExtensionSecureError);
    EXPECT_TRUE(Code_Aborting);
}

// Both packages define "same", with ids 3 and 8. The lookup gives 3, the stored id without
// kExtensionIdBase, and the call runs the first package's script.
TEST_F(ExtensionPackageTest, TheFirstPackageWithANameWins)
{
    RExtensionPackageDescription first, second;
    first.package.s_name = "first";
    // Names no folder of its own, so the loader has to replace it; the last check sees the
    // replacement.
    first.package.s_folder = "..";
    first.package.s_includes = {File("a.txt", kExtensionFileScript, {Function("same", 3, 0, "s")})};
    first.data = {Bytes("#define s\rreturn 'first';")};
    second.package.s_name = "second";
    second.package.s_includes = {File("b.txt", kExtensionFileScript, {Function("same", 8, 0, "s")})};
    second.data = {Bytes("#define s\rreturn 'second';")};
    ASSERT_TRUE(Load({first, second}));
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_EQ(ExtensionFunction_FindId("same"), 3);
    EXPECT_EQ(Run("return same()"), "'first'");
    // A package's folder is its plain name; without a usable one it keeps a name of its own.
    EXPECT_EQ(ExtensionPackages[0].s_folder.rfind("temp", 0), 0u);
}

TEST_F(ExtensionPackageTest, NamesAreTrimmedAndAnEmptyExternalNameIsTheName)
{
    RExtensionPackageDescription d;
    d.package.s_name = "trim";
    // Only the part after the last backslash remains, which leaves "trimmed".
    d.package.s_folder = "C:\\games\\..\\..\\trimmed";
    // The first function has an empty external name and takes its trimmed name "spaced", which
    // then has to match its #define section. The second keeps its own, trimmed to "y".
    d.package.s_includes = {File("t.txt", kExtensionFileScript, {Function(" \tspaced \r", 0, 0, ""), Function("x", 1, 0, " y\n")})};
    d.data = {Bytes("#define spaced\rreturn 1;\r#define y\rreturn 2;")};
    ASSERT_TRUE(Load({d}));
    const CExtensionFile& file = ExtensionPackages[0].s_includes[0];
    EXPECT_EQ(file.s_functions[0].s_name, "spaced");
    EXPECT_EQ(file.s_functions[0].s_extname, "spaced");
    EXPECT_EQ(file.s_functions[1].s_extname, "y");
    EXPECT_EQ(ExtensionPackages[0].s_folder, "trimmed");
    ASSERT_TRUE(Extension_Prepare());
    EXPECT_EQ(Run("return spaced() * 10 + x()"), "12");
}

// The unclosed parenthesis passes loading, because scripts are compiled only by Extension_Prepare.
// The message names the package, so the fault can be traced to it.
TEST_F(ExtensionPackageTest, ACompileErrorInAScriptFunctionIsFatal)
{
    RExtensionPackageDescription d;
    d.package.s_name = "broken";
    d.package.s_includes = {File("b.txt", kExtensionFileScript, {Function("bad", 0, 0, "bad")})};
    d.data = {Bytes("#define bad\rreturn (1;")};
    ASSERT_TRUE(Load({d}));
    EXPECT_FALSE(Extension_Prepare());
    EXPECT_EQ(Code_ErrorLast.rfind("COMPILATION ERROR in extension package broken\r", 0), 0u) << Code_ErrorLast;
    EXPECT_TRUE(Code_Aborting);
}

TEST_F(ExtensionPackageTest, DamagedRecordsAreRefused)
{
    const auto withId = [](int32_t id) {
        RExtensionPackageDescription d;
        d.package.s_includes = {File("x.txt", kExtensionFileScript, {Function("f", id, 0, "f")})};
        d.data = {Bytes("#define f\rreturn 1;")};
        return d;
    };
    // The highest id that is accepted; the loop then tries the first one past it.
    EXPECT_TRUE(Load({withId(kExtensionIdLimit - 1)}));
    // Ids size the tables: one outside them refuses the package before anything is sized.
    for (int32_t id : {-1, kExtensionIdLimit, 2147483647})
        EXPECT_FALSE(Load({withId(id)})) << id;
    // The successful load above had filled this list, so a refused load also drops the packages of
    // an earlier one.
    EXPECT_TRUE(ExtensionPackages.empty());

    ScriptResources resources;
    resources.extensions = {Sample()};
    CStream whole;
    Writer_WriteExtensionPackages(resources, whole);
    // A cut at any place, another version tag, or a file whose data is missing.
    for (size_t cut : {size_t(4), size_t(9), whole.Size() / 2, whole.Size() - 1}) {
        CStream part(whole.Data(), cut);
        // A false result and an EStreamError both count as a refusal; only a load that reports
        // success fails the check.
        bool ok = true;
        try {
            ok = Extension_LoadAll(part);
        } catch (const EStreamError&) {
            ok = false;  // the section's own count and tag are read by the caller's reader
        }
        EXPECT_FALSE(ok) << cut;
    }
    CStream version(whole.Data(), whole.Size());
    // The first byte belongs to the section's version tag.
    version.Data()[0] = 0x01;
    EXPECT_FALSE(Extension_LoadAll(version));

    // Two files that carry data, and the data of one.
    CExtensionPackage short_;
    short_.s_includes = {File("one.txt", kExtensionFileOther, {}), File("two.txt", kExtensionFileOther, {})};
    CStream s;
    // Written by hand in the order the loader reads: section tag, package count, then the
    // package's own tag, name, folder and file count, followed by the file records and the data
    // block.
    s.WriteInteger(kExtensionVersion);
    s.WriteInteger(1);
    s.WriteInteger(kExtensionVersion);
    s.WriteString("short");
    s.WriteString("short");
    s.WriteInteger(2);
    for (const CExtensionFile& f : short_.s_includes)
        f.SaveToExeStream(s);
    CStream data;
    // One piece of a single byte, where the two file records call for two.
    data.WriteStreamC(CStream("1", 1));
    s.WriteStreamE(data, 7);
    s.Seek(0);
    EXPECT_FALSE(Extension_LoadAll(s));

    // Counts larger than the data can hold size nothing.
    for (int32_t count : {2147483647, 1000}) {
        CStream huge;
        huge.WriteInteger(kExtensionVersion);
        huge.WriteInteger(1);
        huge.WriteInteger(kExtensionVersion);
        huge.WriteString("huge");
        huge.WriteString("huge");
        huge.WriteInteger(1);
        huge.WriteInteger(kExtensionVersion);
        huge.WriteString("f.txt");
        huge.WriteInteger(kExtensionFileScript);
        huge.WriteString("");
        huge.WriteString("");
        // This is the function count. Only 100 integers follow, so even 1000 functions could not
        // have one integer each, and the count must be refused before memory is set aside for it.
        huge.WriteInteger(count);
        for (int k = 0; k < 100; ++k)
            huge.WriteInteger(kExtensionVersion);
        huge.Seek(0);
        EXPECT_FALSE(Extension_LoadAll(huge)) << count;
    }
}

TEST_F(ExtensionPackageTest, MutatedSectionsLoadOrFailCleanly)
{
    RExtensionPackageDescription d = Sample();
    // The library becomes a plain file with text as its data, so no real machine code is in the
    // stream to be damaged and then loaded, even if a mutation changes the kind back.
    d.package.s_includes[0].s_kind = kExtensionFileOther;
    d.data[0] = Bytes("library stand-in");
    ScriptResources resources;
    // The same package twice, so duplicate names and ids also go through loading and preparing.
    resources.extensions = {d, d};
    CStream whole;
    Writer_WriteExtensionPackages(resources, whole);
    std::mt19937 rng(35);
    for (int round = 0; round < 150; ++round) {
        CStream mutated(whole.Data(), whole.Size());
        // One to three changes a round. The value combined by XOR is 1 to 255, never 0, so each
        // step really alters its byte.
        for (int flips = 1 + round % 3; flips > 0; --flips)
            mutated.Data()[rng() % mutated.Size()] ^= static_cast<uint8_t>(1 + rng() % 255);
        // Nothing is expected of the result: a round passes if it neither crashes nor throws
        // anything other than EStreamError.
        try {
            if (Extension_LoadAll(mutated))
                (void)Extension_Prepare();
        } catch (const EStreamError&) {
            // the section's own tag and count
        }
    }
    // Drops whatever packages the last round left, so they do not reach a later test.
    Extension_Clear();
}

}  // namespace
}  // namespace interptest
