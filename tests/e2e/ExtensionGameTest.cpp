// A game folder with an extension package (a library and script functions) packed by the
// packer and played headless by the runner: the package's files go to the temporary
// folder, its functions, constants and end functions run, and game code calls a library
// beside the game under its Windows name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/Files.h"
#include "tests/support/Harness.h"
#include "tools/pack/PackGame.h"

namespace {

namespace fs = std::filesystem;

// The part after `extern:` is the name inside the library, and the next word is the name game code
// calls, so `bv_s1s` is called as `greet`. The first type is the result, the rest are the
// arguments. The four functions are numbered across both files: greet 0, count_up 1, shout 2,
// farewell 3.
const char* kManifest = R"(
[extension greetings]
folder = greet_files

[extension_file greet.dll]
kind = dll
data = @lib.so
function = extern:bv_s1s greet string string
function = extern:bv_count_up count_up real
init = count_up

[extension_file greet.txt]
kind = script
data = @greet.txt
function = shout string string
function = farewell real
final = farewell
constant = GREETING 'hello'

[object talker]
code.create = @talker.txt

[room first]
instance = talker 0 0
)";

// `farewell` calls `count_up` from the library, so its line shows that scripts reach library
// functions and that the library still answers when the end functions run.
const char* kScripts = "#define shout\r\nreturn string_upper(argument0) + '!';\r\n#define farewell\r\n"
                       "show_debug_message('farewell ' + string(count_up()));\r\n";

// Each line printed proves one path: `shout` upper-cases what `greet` returns for the constant and
// adds "!", the external call turns 41 into 42, and 2.5 prints as "2.50".
const char* kTalker = R"(
show_debug_message(shout(greet(GREETING)));
show_debug_message(count_up());
var f;
f = external_define('bv_test_library.dll', 'bv_r1r', dll_cdecl, ty_real, 1, ty_real);
show_debug_message(external_call(f, 41));
show_debug_message(2.5);
game_end();
)";

// Loads the folder's manifest and builds the game from it. A manifest that fails to load stops the
// build, so `error` then tells of the loading.
bool Pack(const std::string& folder, PackContext& context, std::string& error)
{
    Manifest manifest;
    return Manifest_Load(folder, manifest, error) && Pack_BuildGame(manifest, context, error);
}

TEST(ExtensionGameTest, APackedGameWithAPackageAndALibraryCallPlaysHeadless)
{
    // `source` is the game folder, `dir` holds the packed program and the library beside it, and
    // `temp` is where the runner is sent for its temporary files.
    bvtest::TempDir source, dir, temp;
    { std::ofstream(source.File("game.ini")) << kManifest; }
    { std::ofstream(source.File("greet.txt"), std::ios::binary) << kScripts; }
    { std::ofstream(source.File("talker.txt")) << kTalker; }
    // The copy must be called lib.so, the name the manifest's `data` key gives, and must be there
    // before packing.
    ASSERT_TRUE(platform::File_Copy(BV_TEST_LIBRARY_PATH, source.File("lib.so")));

    PackContext context;
    std::string error;
    ASSERT_TRUE(Pack(source.path(), context, error)) << error;
    // The sizes are asserted, not just expected, because the lines below index into these lists.
    ASSERT_EQ(context.game.script.extensions.size(), 1u);
    const CExtensionPackage& package = context.game.script.extensions[0].package;
    ASSERT_EQ(package.IncludesCount(), 2);
    const CExtensionFunction& greet = package.s_includes[0].s_functions[0];
    EXPECT_EQ(greet.s_name, "greet");
    EXPECT_EQ(greet.s_extname, "bv_s1s");
    EXPECT_EQ(greet.s_returntype, kExtensionString);
    EXPECT_EQ(greet.s_argcount, 1);
    EXPECT_EQ(greet.s_argtype[0], kExtensionString);
    // Ids are given out in order over the whole game.
    EXPECT_EQ(package.s_includes[1].s_functions[1].s_id, 3);

    const std::string exe = dir.File("game");
    ASSERT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exe, context.game, error)) << error;
    // The library game code names is the game's own, beside it.
    ASSERT_TRUE(platform::File_Copy(BV_TEST_LIBRARY_PATH, dir.File("bv_test_library.so")));
    const std::vector<std::string> env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null",
                                          "TEMP=" + temp.path(), "TMP=" + temp.path(), "TMPDIR=" + temp.path(),
                                          "LC_ALL=C"};
    auto result = bvtest::RunProgram(exe, {}, env);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // The initialisation counted once, the game once more, the finalisation a third time.
    const char* lines[] = {"S1S HELLO!\n", "2\n", "42\n", "2.50\n", "farewell 3\n"};
    // Each search starts where the last match began, which keeps the order strict. Were the line
    // "2" missing, its search would match the end of "42", and the search for "42" from there
    // would fail.
    size_t at = 0;
    for (const char* line : lines) {
        size_t found = result.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << " missing or out of order in:\n" << result.output;
        at = found;
    }
    // The search above skips whatever stands between the expected lines, so an error among them
    // needs a check of its own.
    EXPECT_EQ(result.output.find("ERROR"), std::string::npos) << result.output;
}

TEST(ExtensionGameTest, ThePackerRefusesWhatItCannotUse)
{
    // Each `error` is a piece of the message, not the whole. In `f real text` the first type is
    // the result, so `text` is the argument type refused; in `f real ... real` it is the type
    // after the dots.
    const struct {
        const char* ini;
        const char* error;
    } cases[] = {
        {"[extension_file a.dll]\nkind = dll\n", "belongs to an [extension] above it"},
        {"[extension p]\n[extension_file]\n", "needs a file name"},
        {"[extension p]\n[extension_file a.dll]\nkind = shared\n", "'kind' is dll, script, other or none"},
        {"[extension p]\n[extension_file a.dll]\nfunction = f\n", "a function is"},
        {"[extension p]\n[extension_file a.dll]\nfunction = f real text\n", "an argument type is"},
        {"[extension p]\n[extension_file a.dll]\nfunction = f real ... real\n", "an argument type is"},
        {"[extension p]\n[extension_file a.dll]\nconstant =\n", "a constant is"},
        {"[extension p]\n[extension_file a.dll]\ndata = @missing.so\n", "cannot read the file"},
        {"[extension p]\nsize = 3\n", "unknown key 'size'"},
    };
    bvtest::TempDir dir;
    for (const auto& c : cases) {
        Manifest manifest;
        // Parsing takes text, not a folder, so the folder is set by hand. It stays empty, which is
        // why `@missing.so` cannot be read.
        manifest.folder = dir.path();
        manifest.fileName = "game.ini";
        PackContext context;
        std::string error;
        // A refusal may come from the parser or from the build, so either counts.
        bool ok = Manifest_Parse(std::string(c.ini) + "[room r]\n", manifest, error) && Pack_BuildGame(manifest, context, error);
        EXPECT_FALSE(ok) << c.ini;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.ini << " gave " << error;
    }
}

}  // namespace
