// The packer as a program: it packs behind a runner of ours only, refuses sounds and
// pictures the runner could not read, says which face stands in for a font that is not
// installed, reports the game's compile errors as warnings, and says why it cannot
// write its output.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/sound/SoundTestData.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;

// A game folder of the files given (name, contents), game.ini among them.
void WriteFolder(const bvtest::TempDir& dir, const std::vector<std::pair<std::string, std::string>>& files)
{
    for (const auto& [name, text] : files) {
        fs::create_directories(fs::path(dir.File(name)).parent_path());
        std::ofstream(dir.File(name), std::ios::binary) << text;
    }
}

const char* const kSmallestGame = "[object obj_hello]\ncode.draw = draw_text(20, 20, \"Hello\");\n\n"
                                  "[room first]\ninstance = obj_hello 0 0\n";

bvtest::ProcessResult Pack(const std::string& folder, const std::string& runner, const std::string& out)
{
    return bvtest::RunProgram(bvtest::PackerPath(), {folder, runner, out}, {}, 120);
}

TEST(PackerTest, OnlyARunnerOfOursIsPackedBehind)
{
    bvtest::TempDir dir, out;
    WriteFolder(dir, {{"game.ini", kSmallestGame}});
    for (const std::string& runner : {dir.File("game.ini"), std::string("/bin/true")}) {
        const auto result = Pack(dir.path(), runner, out.File("game"));
        EXPECT_EQ(result.exitCode, 1) << runner << ": " << result.output;
        EXPECT_NE(result.output.find(runner + " is not a Brontavel runner"), std::string::npos) << result.output;
        EXPECT_FALSE(fs::exists(out.File("game"))) << runner;
    }
    const auto result = Pack(dir.path(), bvtest::RunnerPath(), out.File("game"));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
    EXPECT_TRUE(fs::exists(out.File("game")));
}

// A file the runner's readers refuse stops the pack, naming the file and its line.
TEST(PackerTest, ASoundOrPictureTheRunnerCannotReadIsRefused)
{
    struct RCase {
        const char* section;
        const char* file;
    };
    for (const RCase& c : {RCase{"[sound beep]\nfile = beep.wav\n", "beep.wav"},
                           RCase{"[sound tune]\nfile = tune.mid\n", "tune.mid"},
                           RCase{"[sound music]\nfile = music.ogg\nkind = multimedia\n", "music.ogg"},
                           RCase{"[sprite spr_ball]\nimage = ball.png\n", "ball.png"}}) {
        bvtest::TempDir dir, out;
        WriteFolder(dir, {{"game.ini", std::string(kSmallestGame) + "\n" + c.section}, {c.file, "not at all\n"}});
        const auto result = Pack(dir.path(), bvtest::RunnerPath(), out.File("game"));
        EXPECT_EQ(result.exitCode, 1) << c.file << ": " << result.output;
        EXPECT_NE(result.output.find("game.ini:8: "), std::string::npos) << result.output;
        EXPECT_NE(result.output.find(dir.File(c.file)), std::string::npos) << result.output;
    }
    // What the runner does play packs: a wave and a MIDI file.
    bvtest::TempDir dir, out;
    const auto wave = soundtest::ConstantWave(100, 0.5);
    const auto midi = soundtest::MidiBytes(240, 480);
    WriteFolder(dir, {{"game.ini", std::string(kSmallestGame) + "\n[sound beep]\nfile = beep.wav\n\n"
                                                                "[sound tune]\nfile = tune.mid\n"},
                      {"beep.wav", std::string(wave.begin(), wave.end())},
                      {"tune.mid", std::string(midi.begin(), midi.end())}});
    const auto result = Pack(dir.path(), bvtest::RunnerPath(), out.File("game"));
    EXPECT_EQ(result.exitCode, 0) << result.output;
}

TEST(PackerTest, AFontFaceThatIsNotInstalledIsNamedWithTheFaceUsedInstead)
{
    bvtest::TempDir dir, out;
    WriteFolder(dir, {{"game.ini", std::string(kSmallestGame) + "\n[font fnt_title]\nface = No Such Face At All\n"}});
    const auto result = Pack(dir.path(), bvtest::RunnerPath(), out.File("game"));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(result.output.find("/game.ini:7: the font face 'No Such Face At All' is not "
                                 "installed; '"),
              std::string::npos)
        << result.output;
}

// Each piece of code that does not compile is a warning naming where it was written; the
// game is packed all the same, and the runner reports the error again at its start.
TEST(PackerTest, CompileErrorsAreWarningsThatNameTheirLine)
{
    bvtest::TempDir dir, out;
    WriteFolder(dir, {{"game.ini", "[constants]\n"
                                   "GOOD = 3\n"
                                   "BROKEN = 1 +* 2\n"
                                   "\n"
                                   "[object obj_a]\n"
                                   "code.create = x = GOOD; y = move_it(1);\n"
                                   "code.step = x = = 1;\n"
                                   "\n"
                                   "[script move_it]\n"
                                   "code = @move.gml\n"
                                   "\n"
                                   "[trigger when]\n"
                                   "condition = return ((;\n"
                                   "\n"
                                   "[timeline tl]\n"
                                   "code.5 = if (x {\n"
                                   "\n"
                                   "[room first]\n"
                                   "code = room_speed = ;\n"
                                   "instance = obj_a 0 0 y = ) 2;\n"},
                      {"move.gml", "return argument0;\nx = (1;\n"}});
    const auto result = Pack(dir.path(), bvtest::RunnerPath(), out.File("game"));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_TRUE(fs::exists(out.File("game")));
    for (const char* where : {"/game.ini:3: ", "/game.ini:7: ", "warning: move.gml:2 (", "/game.ini:13: ",
                              "/game.ini:16: ", "/game.ini:19: ", "/game.ini:20: "})
        EXPECT_NE(result.output.find(where), std::string::npos)
            << where << " missing from:\n" << result.output;
    // The good code says nothing: the constant and the script are known to it.
    EXPECT_EQ(result.output.find("/game.ini:2: "), std::string::npos) << result.output;
    EXPECT_EQ(result.output.find("/game.ini:6: "), std::string::npos) << result.output;
    // One line each, with what the compiler said.
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 7) << result.output;
    EXPECT_NE(result.output.find("Symbol ) expected"), std::string::npos) << result.output;
    // The position is the column in the file's line, whatever line ends the game is packed with.
    EXPECT_NE(result.output.find("Symbol ) expected. (position 7)"), std::string::npos) << result.output;
}

// An output that cannot be written (here a folder of that name): the packer's message,
// and the reason with the full path.
TEST(PackerTest, AnOutputThatCannotBeWrittenSaysWhyAndWhere)
{
    bvtest::TempDir dir, out;
    WriteFolder(dir, {{"game.ini", kSmallestGame}});
    fs::create_directory(out.File("game"));
    const auto result = Pack(dir.path(), bvtest::RunnerPath(), out.File("game"));
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("bv_pack: cannot write " + out.File("game")), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("Cannot write " + out.File("game") + ": Is a directory"),
              std::string::npos)
        << result.output;
}

}  // namespace

// A runner file that carries a game already (a packed game given as the runner) gives only
// its program part: the new game is packed behind that, the old one left out, and the
// packer says so. The output is the size of a game packed behind the plain runner.
TEST(PackerTest, APackedGameGivenAsTheRunnerGivesItsProgramOnly)
{
    bvtest::TempDir dir, out;
    WriteFolder(dir, {{"game.ini", kSmallestGame}});
    ASSERT_EQ(Pack(dir.path(), bvtest::RunnerPath(), out.File("first")).exitCode, 0);
    auto result = Pack(dir.path(), out.File("first"), out.File("second"));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    const auto runnerSize = fs::file_size(bvtest::RunnerPath());
    EXPECT_NE(result.output.find(out.File("first") + " carries a game already: its first " +
                                 std::to_string(runnerSize) + " bytes"),
              std::string::npos)
        << result.output;
    result = Pack(dir.path(), out.File("second"), out.File("third"));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(fs::file_size(out.File("second")), fs::file_size(out.File("first")));
    EXPECT_EQ(fs::file_size(out.File("third")), fs::file_size(out.File("first")));
    std::ifstream a(out.File("first"), std::ios::binary), b(out.File("third"), std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(a), {}, std::istreambuf_iterator<char>(b)));
}

// The output may not be the runner's own file (under any name): it is refused and the
// runner stays as it was.
TEST(PackerTest, AnOutputThatIsTheRunnerItselfIsRefused)
{
    bvtest::TempDir dir, out;
    WriteFolder(dir, {{"game.ini", kSmallestGame}});
    fs::copy_file(bvtest::RunnerPath(), out.File("runner"));
    fs::create_hard_link(out.File("runner"), out.File("other-name"));
    const auto size = fs::file_size(out.File("runner"));
    for (const std::string& output : {out.File("runner"), out.File("other-name"), out.path() + "/./runner"}) {
        const auto result = Pack(dir.path(), out.File("runner"), output);
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_NE(result.output.find("bv_pack: the output " + output + " is the runner itself"), std::string::npos)
            << result.output;
        EXPECT_EQ(fs::file_size(out.File("runner")), size);
    }
}

// Values out of their bounds are refused with their game.ini line, and nothing is written.
TEST(PackerTest, ValuesOutOfTheirBoundsAreRefusedWithTheirLine)
{
    struct RCase {
        const char* lines;  // line 3 and after of game.ini
        const char* said;
    };
    const RCase cases[] = {
        {"[room first]\nspeed = 0\n", "'speed' needs a whole number of 1 or more, not 0"},
        {"[room first]\nwidth = -5\n", "'width' needs a whole number of 1 or more, not -5"},
        {"[room first]\nheight = 0\n", "'height' needs a whole number of 1 or more, not 0"},
        {"[object obj_b]\ncode.alarm.12 = x = 1;\n", "'code.alarm.12' names no event: alarms are 0 to 11"},
        {"[object obj_b]\ncode.step.3 = x = 1;\n", "'code.step.3' names no event"},
        {"[object obj_b]\ncode.other.26 = x = 1;\n", "'code.other.26' names no event"},
        {"[object obj_b]\ncode.mouse.14 = x = 1;\n", "'code.mouse.14' names no event"},
        {"[object obj_b]\ncode.keyboard.200 = x = 1;\n", "'code.keyboard.200' names no event"},
        {"[object obj_b]\ncode.draw.1 = x = 1;\n", "'code.draw.1' names no event"},
        {"[object obj_b]\naction.create.-1 = action_kill_object\n", "'action.create.-1' names no event"},
    };
    for (const RCase& c : cases) {
        SCOPED_TRACE(c.lines);
        bvtest::TempDir dir, out;
        WriteFolder(dir, {{"game.ini", std::string("[room only]\ninstance = obj_hello 0 0\n") + c.lines +
                                           "\n[object obj_hello]\ncode.draw = x = 1;\n"}});
        const auto result = Pack(dir.path(), bvtest::RunnerPath(), out.File("game"));
        EXPECT_EQ(result.exitCode, 1) << result.output;
        EXPECT_NE(result.output.find("/game.ini:4: " + std::string(c.said)), std::string::npos) << result.output;
        EXPECT_FALSE(fs::exists(out.File("game")));
    }
    // The bounds themselves are taken.
    bvtest::TempDir dir, out;
    WriteFolder(dir, {{"game.ini", "[room first]\nspeed = 1\nwidth = 1\nheight = 1\ninstance = obj_b 0 0\n"
                                   "[object obj_b]\ncode.alarm.11 = x = 1;\ncode.step.2 = x = 1;\n"
                                   "code.other.57 = x = 1;\ncode.mouse.61 = x = 1;\ncode.keyboard.128 = x = 1;\n"
                                   "code.keypress.1 = x = 1;\ncode.draw.0 = x = 1;\n"}});
    const auto result = Pack(dir.path(), bvtest::RunnerPath(), out.File("game"));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output, "");
}
