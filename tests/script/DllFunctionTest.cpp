// Functions of a shared object built with the tests: defined, called with every shape of
// arguments and results, freed and defined again; and where library names may lead.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/TempFolder.h"
#include "platform/Files.h"
#include "script/CodeError.h"
#include "script/DllFunction.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The path is a macro set by the build. Only the file name goes into the definitions, because a
// library is looked up in the game folder, which SetUp points at the folder of this file.
const std::string kLibraryPath = BV_TEST_LIBRARY_PATH;
const std::string kLibraryName = fs::path(kLibraryPath).filename().string();

constexpr int32_t R = kDllReal;
constexpr int32_t S = kDllString;

RValue Real(double v) { return Value_Real(v); }
RValue Text(const std::string& t) { return Value_String(t); }

// Definitions and loaded libraries are shared by the whole process, so they are reset before and
// after each test; ids and errors then do not depend on the order of the tests.
class DllFunctionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DLL_Reset();
        DLL_SetGameFolder(fs::path(kLibraryPath).parent_path().string());
    }
    void TearDown() override
    {
        DLL_Reset();
        Code_ErrorMessage.clear();
    }

    // Returns the id of the definition, or -1 when it fails. The defaults name the test library
    // and the cdecl convention, so that a test spells out only what it varies.
    static int32_t Define(const std::string& name, std::vector<int32_t> types, bool textResult,
                          const std::string& dll = kLibraryName, int32_t calltype = kDllCdecl)
    {
        return DLL_DefineFunction(dll, name, calltype, textResult, types.data(), static_cast<int32_t>(types.size()));
    }

    static RValue Call(int32_t id, std::vector<RValue> args)
    {
        // The result starts as a text that no function returns. A call that fails to write its
        // result is then seen, even where the expected value is 0 or empty.
        RValue result = Text("untouched");
        DLL_CallFunction(id, static_cast<int32_t>(args.size()), args.data(), result);
        return result;
    }

    // What the library noted of its last call.
    static std::string Last()
    {
        // The note names the function that ran and the arguments it got, so it shows a wrong order
        // or a lost text that the result alone might hide.
        int32_t id = Define("bv_last", {}, true);
        return Call(id, {}).str;
    }
};

// One function of the library with its argument types, a sample call, the result expected and the
// note the library must have kept.
struct RShapeCase {
    const char* function;
    std::vector<int32_t> types;
    bool textResult;
    std::vector<RValue> args;
    RValue expected;
    const char* noted;
};

// The names tell the shape: the type of the result, the number of arguments, then their types, so
// bv_r2rs gives a real from a real and a text. Each shape is run under both calling conventions
// and must behave the same.
TEST_F(DllFunctionTest, MixedArgumentsAndBothResultTypesUpToFour)
{
    const RShapeCase cases[] = {
        {"bv_r0", {}, false, {}, Real(0.25), "r0"},
        {"bv_s0", {}, true, {}, Text("zero"), "s0"},
        {"bv_r1r", {R}, false, {Real(2.5)}, Real(3.5), "r1r 2.5"},
        {"bv_r1s", {S}, false, {Text("four")}, Real(4), "r1s four"},
        {"bv_s1r", {R}, true, {Real(-7)}, Text("s1r -7"), "s1r -7"},
        {"bv_s1s", {S}, true, {Text("hi")}, Text("s1s hi"), "s1s hi"},
        {"bv_r2rs", {R, S}, false, {Real(3), Text("x")}, Real(30), "r2rs 3 x"},
        {"bv_s2sr", {S, R}, true, {Text("y"), Real(0.5)}, Text("s2sr y 0.5"), "s2sr y 0.5"},
        {"bv_r3srs", {S, R, S}, false, {Text("a"), Real(9), Text("c")}, Real(8), "r3srs a 9 c"},
        {"bv_s3rrr", {R, R, R}, true, {Real(1), Real(2), Real(3)}, Text("s3rrr 1 2 3"), "s3rrr 1 2 3"},
        {"bv_r4rsrs", {R, S, R, S}, false, {Real(1), Text("b"), Real(2), Text("d")}, Real(3), "r4rsrs 1 b 2 d"},
        {"bv_s4ssss", {S, S, S, S}, true, {Text("p"), Text("q"), Text("r"), Text("s")}, Text("s4ssss p q r s"),
         "s4ssss p q r s"},
        {"bv_r4rrrr", {R, R, R, R}, false, {Real(1), Real(2), Real(3), Real(4)}, Real(24), "r4rrrr 1 2 3 4"},
    };
    for (const RShapeCase& c : cases) {
        for (int32_t calltype : {kDllCdecl, kDllStdcall}) {
            int32_t id = Define(c.function, c.types, c.textResult, kLibraryName, calltype);
            ASSERT_GE(id, 0) << c.function;
            RValue result = Call(id, c.args);
            // All three fields are compared, so that a real result with the starting text still in
            // it does not pass.
            EXPECT_EQ(result.kind, c.expected.kind) << c.function;
            EXPECT_EQ(result.val, c.expected.val) << c.function;
            EXPECT_EQ(result.str, c.expected.str) << c.function;
            EXPECT_EQ(Last(), c.noted) << c.function;
        }
    }
}

// Beyond four arguments only reals are allowed. The library weights each one by its position, so
// swapped arguments change the sum: for n = 5 it is (1 + 4 + 9 + 16 + 25) / 2 = 27.5. Halves are
// exact in a double, which makes the plain comparison sound.
TEST_F(DllFunctionTest, FiveToSixteenReals)
{
    for (int32_t n = 5; n <= 16; ++n) {
        int32_t id = Define("bv_reals" + std::to_string(n), std::vector<int32_t>(static_cast<size_t>(n), R), false);
        ASSERT_GE(id, 0) << n;
        std::vector<RValue> args;
        double expected = 0;
        for (int32_t k = 1; k <= n; ++k) {
            args.push_back(Real(k * 0.5));
            expected += k * (k * 0.5);
        }
        RValue result = Call(id, args);
        EXPECT_TRUE(Value_IsReal(result)) << n;
        EXPECT_EQ(result.val, expected) << n;
    }
    int32_t text = Define("bv_reals6_text", std::vector<int32_t>(6, R), true);
    EXPECT_EQ(Call(text, {Real(1), Real(2), Real(3), Real(4), Real(5), Real(6)}).str, "1 2 3 4 5 6");
}

TEST_F(DllFunctionTest, TextsCrossAsTheirBytes)
{
    // A missing text is the empty text; bytes that are not UTF-8 are replaced.
    EXPECT_EQ(Call(Define("bv_null", {}, true), {}).str, "");
    // The kind is checked apart, because an empty text field does not prove that the result is a
    // text.
    EXPECT_TRUE(Value_IsString(Call(Define("bv_null", {}, true), {})));
    // The literal is split because the b would otherwise be read as one more digit of the hex
    // escape before it.
    EXPECT_EQ(Call(Define("bv_not_utf8", {}, true), {}).str, "a\xEF\xBF\xBD" "b");
    // "é€" is 2 + 3 bytes of UTF-8.
    EXPECT_EQ(Call(Define("bv_bytes", {S}, false), {Text("\xC3\xA9\xE2\x82\xAC")}).val, 5);
}

// The limits, one by one: a text among five arguments, 17 arguments where 16 is the most, a
// library or a function that does not exist, and a negative count. None of them may leave an entry
// behind.
TEST_F(DllFunctionTest, DefinitionsThatFail)
{
    std::vector<int32_t> fiveWithText{R, R, S, R, R};
    EXPECT_EQ(Define("bv_reals5", fiveWithText, false), -1);
    EXPECT_EQ(Define("bv_reals16", std::vector<int32_t>(17, R), false), -1);
    EXPECT_EQ(Define("bv_r0", std::vector<int32_t>{}, false, "no_such_library.so"), -1);
    EXPECT_EQ(Define("no_such_function", {}, false), -1);
    EXPECT_EQ(DLL_DefineFunction(kLibraryName, "bv_r0", kDllCdecl, false, nullptr, -1), -1);
    EXPECT_TRUE(DllFunctions.empty());
}

// The loader maps a library's segments from the file itself: a file that is cut short or
// whose headers point past its end must be refused before it is handed over (it would
// raise a bus error while loading), and the whole library beside it still loads.
TEST_F(DllFunctionTest, ALibraryThatIsNotAWholeSharedObjectIsRefused)
{
    std::vector<uint8_t> whole;
    ASSERT_TRUE(platform::File_ReadAll(kLibraryPath, whole));
    // Makes sure that the cut to 3000 bytes loses more than half of the file and that the patches
    // below stay inside it.
    ASSERT_GT(whole.size(), 8000u);
    const auto cut = [&](size_t n) { return std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)); };
    const auto patched = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> copy = whole;
        std::copy(bytes.begin(), bytes.end(), copy.begin() + long(at));
        return copy;
    };
    // The patch offsets are those of a 64-bit ELF header with the low byte first, so {0xFF, 0x7F}
    // at 56 claims 32767 program headers. Each case changes one field and leaves the rest of the
    // file whole.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"the first 3000 bytes", cut(3000)},
        {"the header alone", cut(64)},
        {"half a header", cut(20)},
        {"nothing", {}},
        {"more program headers than the file holds", patched(56, {0xFF, 0x7F})},
        {"program headers past the end", patched(32, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"another word size", patched(4, {1})},
        {"not a shared object", patched(16, {2})},
        {"not a library at all", {'M', 'Z', 0, 0}},
    };
    bvtest::TempDir root;
    DLL_SetGameFolder(root.path());
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a file name of its own, so that none can meet a library known from an
        // earlier one.
        const std::string name = "broken" + std::to_string(n++) + ".so";
        ASSERT_TRUE(platform::File_WriteAll(root.File(name), c.bytes.data(), c.bytes.size())) << c.what;
        EXPECT_EQ(Define("bv_r0", {}, false, name), -1) << c.what;
    }
    EXPECT_TRUE(DllFunctions.empty());
    // The same bytes undamaged must load from the same folder. This shows that the refusals above
    // come from the damage and not from the place or the way of writing.
    ASSERT_TRUE(platform::File_WriteAll(root.File("whole.so"), whole.data(), whole.size()));
    EXPECT_GE(Define("bv_r0", {}, false, "whole.so"), 0);
}

// A failed call still sets its result, to the real 0, and the reason is left in Code_ErrorMessage.
// The last line shows that the definition survives: 1 + 1 = 2.
TEST_F(DllFunctionTest, CallsThatFailLeaveTheirReasonAndZero)
{
    int32_t id = Define("bv_r1r", {R}, false);
    RValue r = Call(id, {Real(1), Real(2)});
    EXPECT_TRUE(Value_IsReal(r));
    EXPECT_EQ(r.val, 0);
    EXPECT_EQ(Code_ErrorMessage, kDllErrorWrongCount);
    // Only one function has been defined since the reset, so this id belongs to none.
    r = Call(id + 7, {});
    EXPECT_EQ(r.val, 0);
    EXPECT_EQ(Code_ErrorMessage, std::string(kDllErrorUnknownId) + std::to_string(id + 7));
    EXPECT_EQ(Call(id, {Real(1)}).val, 2);
}

// Works on a copy with capitals in its name, in a game folder of its own, so that the names below
// can differ from the file in case.
TEST_F(DllFunctionTest, DefineCallFreeAndDefineAgain)
{
    bvtest::TempDir game;
    ASSERT_TRUE(platform::File_Copy(kLibraryPath, game.File("TestLib.so")));
    DLL_SetGameFolder(game.path());
    // Two names of one library, differing in case: it is loaded once.
    int32_t a = Define("bv_r0", {}, false, "TestLib.so");
    int32_t b = Define("bv_r1r", {R}, false, "testlib.SO");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    EXPECT_EQ(DllFunctions[static_cast<size_t>(a)].dll_handle, DllFunctions[static_cast<size_t>(b)].dll_handle);
    EXPECT_EQ(Call(a, {}).val, 0.25);

    // A third spelling frees the library, and both functions go with it because they share one
    // handle.
    DLL_Free("TESTLIB.so");
    for (int32_t id : {a, b}) {
        Code_ErrorMessage.clear();
        // Each function gets the number of arguments it was defined with; otherwise a wrong count
        // could be the error in place of the freed library.
        RValue r = id == a ? Call(a, {}) : Call(b, {Real(1)});
        EXPECT_EQ(r.val, 0);
        EXPECT_EQ(Code_ErrorMessage, kDllErrorFreed);
    }
    DLL_Free("unknown.so");  // nothing to free, nothing happens

    int32_t again = Define("bv_r1r", {R}, false, "TestLib.so");
    // A freed id is not given out again. Old ids held by game code go on failing, as b does below,
    // even though the same library is loaded once more.
    ASSERT_GT(again, b);
    EXPECT_EQ(Call(again, {Real(4)}).val, 5);
    Code_ErrorMessage.clear();
    EXPECT_EQ(Call(b, {Real(4)}).val, 0);
    EXPECT_EQ(Code_ErrorMessage, kDllErrorFreed);
}

// Puts copies of one good library inside and outside the permitted folders, so that whether a name
// is found depends on where it leads and not on the file.
TEST_F(DllFunctionTest, ALibraryNameLeadsOnlyIntoTheGameAndTemporaryFolders)
{
    bvtest::TempDir root;
    const std::string game = root.File("game");
    const std::string outside = root.File("outside");
    ASSERT_TRUE(platform::Directory_CreateAll(game + "/libs"));
    ASSERT_TRUE(platform::Directory_CreateAll(outside));
    ASSERT_TRUE(platform::File_Copy(kLibraryPath, game + "/own.so"));
    ASSERT_TRUE(platform::File_Copy(kLibraryPath, game + "/libs/sub.so"));
    ASSERT_TRUE(platform::File_Copy(kLibraryPath, outside + "/far.so"));
    ASSERT_TRUE(Temp_TryCreateDirectory(root.File("temp")));
    ASSERT_TRUE(platform::File_Copy(kLibraryPath, platform::Path_Join(Temp_GetDirectory(), "extracted.so")));
    DLL_SetGameFolder(game);

    // The path C:\windows\own.so must fail although own.so lies in the game folder: a path that
    // leads elsewhere is not cut down to its last part. A stem without an extension finds nothing
    // either.
    const struct {
        const char* name;
        bool found;
    } cases[] = {
        {"own.so", true},
        {"OWN.DLL", true},  // a Windows name finds the shared object of its stem
        {"libs\\Sub.dll", true},
        {"extracted.dll", true},
        {"..\\outside\\far.so", false},
        {"../outside/far.so", false},
        {"C:\\windows\\own.so", false},
        {"", false},
        {"own", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!DLL_FindLibrary(c.name).empty(), c.found) << c.name;
    EXPECT_GE(Define("bv_r0", {}, false, "OWN.DLL"), 0);
    // A library for another system under the Windows name gives way to the shared object.
    ASSERT_TRUE(platform::File_WriteAll(game + "/both.dll", "MZ", 2));
    ASSERT_TRUE(platform::File_Copy(kLibraryPath, game + "/both.so"));
    EXPECT_GE(Define("bv_r0", {}, false, "both.dll"), 0);
    // Defining has to refuse what the lookup refuses, although the file is there and would load.
    EXPECT_EQ(Define("bv_r0", {}, false, "../outside/far.so"), -1);
    // The temporary folder's own path is inside it.
    EXPECT_GE(Define("bv_r0", {}, false, platform::Path_Join(Temp_GetDirectory(), "extracted.dll")), 0);
    // The temporary folder is shared by the process, so it is removed before the test ends and
    // root goes away.
    Temp_Remove();
}

// A link in the game's folder is judged by where it leads: out of the folder it finds
// nothing, inside it finds what it points at.
TEST_F(DllFunctionTest, ALinkInTheGameFolderLeadsOnlyInside)
{
    bvtest::TempDir root;
    const fs::path game = root.File("game"), outside = root.File("outside");
    fs::create_directories(game);
    fs::create_directories(outside);
    ASSERT_TRUE(platform::File_Copy(kLibraryPath, (game / "own.so").string()));
    ASSERT_TRUE(platform::File_Copy(kLibraryPath, (outside / "far.so").string()));
    fs::create_symlink(outside / "far.so", game / "far.so");
    // A relative link is followed from the folder it lies in, so this one leaves the game folder
    // just as the absolute one does.
    fs::create_symlink("../outside/far.so", game / "rel.dll");
    // Here the folder is the link: libs\far.so looks like a path inside the game, but the file
    // lies outside.
    fs::create_symlink(outside, game / "libs");
    fs::create_symlink("own.so", game / "alias.so");
    DLL_SetGameFolder(game.string());
    const struct {
        const char* name;
        bool found;
    } cases[] = {{"far.so", false}, {"rel.dll", false}, {"libs\\far.so", false}, {"alias.so", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(!DLL_FindLibrary(c.name).empty(), c.found) << c.name;
        // Checked through Define as well, so that loading follows the same rule as the lookup.
        EXPECT_EQ(Define("bv_r0", {}, false, c.name) >= 0, c.found) << c.name;
    }
}

}  // namespace
