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
