// The runner as a real program: games packed behind it, run headless to their end.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/Files.h"
#include "tests/loop/LoopGames.h"
#include "tests/support/Harness.h"
#include "platform/Sanitizers.h"
#include "tests/e2e/RunnerGames.h"
#include "world/Room.h"

namespace fs = std::filesystem;

namespace {

using bvtest::HasTempFolders;
using bvtest::HeadlessEnvironment;
// A game whose only room ends it as soon as it is entered.
GameDescription GameThatEndsAtOnce()
{
    GameDescription game;
    CRoom room;
    room.r_code = "game_end();";
    game.world.AddRoom("only", std::move(room));
    return game;
}

// Copies the runner into a folder of its own (Trace.log and tempdir.txt live beside it)
// with the game appended.
std::string PackBesideRunner(const bvtest::TempDir& dir, const GameDescription& game)
{
    std::string exe = dir.File("game");
    std::string error;
    EXPECT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exe, game, error)) << error;
    return exe;
}

TEST(RunnerTest, PackedGameLoadsAndTracesItsProgress)
{
    bvtest::TempDir dir, temp;
    std::string exe = PackBesideRunner(dir, GameThatEndsAtOnce());
    auto env = HeadlessEnvironment(temp.path());
    env.push_back("KXLOG_TRACE=1");
    auto result = bvtest::RunProgram(exe, {}, env);
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::string trace = bvtest::ReadTextFile(dir.File("Trace.log"));
    const char* steps[] = {"Reading data", "Loading extension packages", "Loading sprites", "Loading rooms",
                           "Loading room order"};
    size_t at = 0;
    for (const char* step : steps) {
        size_t found = trace.find(std::string(step) + "\n", at);
        ASSERT_NE(found, std::string::npos) << step << " missing or out of order in:\n" << trace;
        at = found;
    }
    // The temporary folder is gone once the game has ended.
    EXPECT_FALSE(HasTempFolders(temp.path()));
}

// A wave played through the machine's output: with the null driver the engine starts,
// its mixing worker runs while the game plays and is joined at the end.
TEST(RunnerTest, APackedGameWithSoundsPlaysHeadless)
{
    bvtest::TempDir dir, temp;
    GameDescription game;
    std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 36 + 8, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 8, 0,
                                 0, 0, 0, 0x40, 0, 0x40, 0, 0x40, 0, 0x40};
    game.sound.AddSound("beep", 0, wave, ".wav");
    CRoom room;
    room.r_code = "sound_loop(beep); if (sound_isplaying(beep) && sound_get_kind(beep) == 0) game_end();";
    game.world.AddRoom("only", std::move(room));
    std::string exe = PackBesideRunner(dir, game);
    auto result = bvtest::RunProgram(exe, {}, HeadlessEnvironment(temp.path()));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    // Nothing was shown to the player: no missing device, no error of game code.
    for (const char* shown : {"No sound device detected.", "not available in this runner", "Sound does not exist.",
                              "ERROR", "Error"})
        EXPECT_EQ(result.output.find(shown), std::string::npos) << result.output;
}

// A sound that plays through its effect chain, its effects changed while it loops, and
// the CD built-ins on a machine without a drive: the game reads 0 everywhere, writes
// what it read, and ends cleanly.
TEST(RunnerTest, APackedGameWithSoundEffectsAndCdAudioPlaysHeadless)
{
    bvtest::TempDir dir, temp, work;
    GameDescription game;
    std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 36 + 8, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 8, 0,
                                 0, 0, 0, 0x40, 0, 0x40, 0, 0x40, 0, 0x40};
    game.sound.AddSound("beep", 0, wave, ".wav", 1.0, 0.0, true, 2 | 16);
    const int actor = bvtest::AddObject(
        game, "actor",
        {{kEventCreate, 0,
          "sound_loop(beep); sound_effect_echo(beep, 40, 30, 120, 90, 1); sound_effect_reverb(beep, 0, -6, 800, 0.5);"
          "cd_init(); cd_play(1, 3); MCI_command(\"play cdaudio\");"
          "got = string(cd_present()) + string(cd_number()) + string(cd_playing()) + string(cd_paused())"
          " + string(cd_track()) + string(cd_length()) + string(cd_track_length(1)) + string(cd_position())"
          " + string(cd_track_position()) + \"[\" + MCI_command(\"status cdaudio mode\") + \"]\";"
          "steps = 0;"},
         {kEventStep, kStepNormal,
          "steps += 1;"
          "if (steps == 5) { sound_effect_set(beep, 1 | 8 | 32 | 64 | 128 | 256); sound_effect_gargle(beep, 30, 1);"
          "  sound_effect_compressor(beep, 3, 5, 100, -24, 4, 2); }"
          "if (steps == 10) {"
          "  if (!sound_isplaying(beep)) got += \" silent\";"
          "  f = file_text_open_write(\"cd.txt\"); file_text_write_string(f, got); file_text_close(f);"
          "  game_end(); }"}});
    CRoom room = bvtest::MakeRoom(30);
    Writer_PlaceInstance(room, 0, 0, actor, 100001);
    game.world.AddRoom("only", std::move(room));
    std::string exe = PackBesideRunner(dir, game);
    auto result = bvtest::RunProgram(exe, {}, HeadlessEnvironment(temp.path()), bvtest::kProgramLimitSeconds, {}, work.path());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(bvtest::ReadTextFile(work.File("cd.txt")), "000000000[]") << result.output;
    for (const char* shown : {"No sound device detected.", "not available in this runner", "Sound does not exist.",
                              "ERROR", "Error"})
        EXPECT_EQ(result.output.find(shown), std::string::npos) << result.output;
}

TEST(RunnerTest, RunnerWithNothingAppendedSaysSo)
{
    bvtest::TempDir dir, temp;
    std::string exe = dir.File("bare");
    fs::copy_file(bvtest::RunnerPath(), exe);
    auto result = bvtest::RunProgram(exe, {}, HeadlessEnvironment(temp.path()));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.output.find("Error: Not a valid game file."), std::string::npos) << result.output;
    EXPECT_FALSE(fs::exists(dir.File("Trace.log")));
    EXPECT_FALSE(HasTempFolders(temp.path()));
}

TEST(RunnerTest, TraceSwitchOnTheCommandLine)
{
    bvtest::TempDir dir, temp;
    std::string exe = PackBesideRunner(dir, GameThatEndsAtOnce());
    auto result = bvtest::RunProgram(exe, {"first", "--KXTrace"}, HeadlessEnvironment(temp.path()));
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_NE(bvtest::ReadTextFile(dir.File("Trace.log")).find("Loading room order"), std::string::npos);
}

// The test build's runner plays game data from a file named on its command line, the
// way it plays its own; the shipped runner takes no such option and plays only itself.
TEST(RunnerTest, GameDataFromAFileOnlyInTheTestBuildsRunner)
{
    bvtest::TempDir dir, temp;
    const std::vector<uint8_t> packed = GameWriter_Pack(bvtest::FakeRunnerBytes(), GameThatEndsAtOnce());
    std::vector<uint8_t> damaged = packed;
    damaged[damaged.size() - 40] ^= 0x5A;  // inside the scrambled resources block
    std::vector<uint8_t> noTrailer(packed.begin(), packed.end() - 1);
    struct Case {
        const char* name;
        const std::vector<uint8_t>& bytes;
        std::string runner;
        int exitCode;
        const char* message;  // what the output must hold, or null for a clean run
    };
    const Case cases[] = {
        {"good", packed, bvtest::TestRunnerPath(), 0, nullptr},
        {"damaged", damaged, bvtest::TestRunnerPath(), 1, "Failed to load the game data. File seems corrupted."},
        {"no_trailer", noTrailer, bvtest::TestRunnerPath(), 1, "Error: Not a valid game file."},
        {"shipped", packed, bvtest::RunnerPath(), 1, "Error: Not a valid game file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir.File(std::string(c.name) + ".dat");
        ASSERT_TRUE(platform::File_WriteAll(file, c.bytes.data(), c.bytes.size()));
        auto result = bvtest::RunProgram(c.runner, {"--game-data", file}, HeadlessEnvironment(temp.path()));
        EXPECT_EQ(result.exitCode, c.exitCode) << result.output;
        if (c.message)
            EXPECT_NE(result.output.find(c.message), std::string::npos) << result.output;
        else
            EXPECT_EQ(result.output.find("Error"), std::string::npos) << result.output;
        EXPECT_FALSE(HasTempFolders(temp.path()));
    }
}

TEST(RunnerTest, TheBundledDemoPlaysUntilTheSystemAsksItToEnd)
{
    // A copy of its own, so that its trace is written beside it and nowhere else.
    bvtest::TempDir dir, temp;
    const std::string exe = dir.File("demo");
    fs::copy_file(bvtest::DemoGamePath(), exe);
    fs::permissions(exe, fs::perms::owner_all);
    // Asked to end once it has played its first step.
    auto result = bvtest::RunProgram(exe, {"--KXTrace"}, HeadlessEnvironment(temp.path()), bvtest::kProgramLimitSeconds,
                                     bvtest::FileHolds(dir.File("Trace.log"), "Game_Step :: the first step is done"));
    EXPECT_TRUE(result.askedToEnd) << result.output;
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.signal, 0) << result.output;
    // It played without a single error until then.
    EXPECT_EQ(result.output.find("ERROR"), std::string::npos) << result.output;
    EXPECT_FALSE(HasTempFolders(temp.path()));
}

// The packed demo carries the runner without its debug information: a game is a small file.
TEST(RunnerTest, TheBundledDemoIsASmallFile)
{
#if BV_ADDRESS_SANITIZER
    GTEST_SKIP() << "a sanitizer build's runner carries its instrumentation: only the shipped build is small";
#endif
    EXPECT_LE(fs::file_size(bvtest::DemoGamePath()), uintmax_t(10) << 20);
}

}  // namespace

namespace {

// A MIDI file of one note held for half a second, at 480 ticks a beat and 120 beats a
// minute, the track ending at one second.
std::vector<uint8_t> OneNoteMidi()
{
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 24,
            0, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0, 0xC0, 0x00, 0, 0x90, 60, 0x64,
            0x83, 0x60, 0x80, 60, 0x40, 0x83, 0x60, 0xFF, 0x2F, 0x00};
}

}  // namespace

// Music through the media commands: an included MIDI file in a folder of the temporary
// folder, opened by the name the game gives it, looped, paused and read back.
TEST(RunnerTest, APackedGamePlaysMusicThroughMediaCommandsHeadless)
{
    bvtest::TempDir dir, temp, work;
    GameDescription game;
    auto tune = std::make_unique<CDataFile>();
    tune->s_filename = "music\\tune.mid";
    tune->s_data = OneNoteMidi();
    tune->s_size = int32_t(tune->s_data.size());
    tune->s_exists = tune->s_store = true;
    tune->s_exportaction = kExportTempFolder;
    game.world.AddIncludedFile(std::move(tune));
    const int player = bvtest::AddObject(
        game, "player",
        {{kEventCreate, 0,
          "q = '\"'; MCI_command(\"open \" + q + temp_directory + \"\\MUSIC\\Tune.mid\" + q + \" type sequencer alias bgm\");"
          "MCI_command(\"play bgm repeat\"); got = MCI_command(\"status bgm mode\") + \" \" + MCI_command(\"status bgm length\");"
          "steps = 0;"},
         {kEventStep, kStepNormal,
          "steps += 1;"
          "if (steps == 5) {"
          "  MCI_command(\"pause bgm\"); got += \" \" + MCI_command(\"status bgm mode\");"
          "  MCI_command(\"seek bgm to 250\"); got += \" \" + MCI_command(\"status bgm position\");"
          "  MCI_command(\"close bgm\"); got += \" [\" + MCI_command(\"status bgm mode\") + \"]\";"
          "  f = file_text_open_write(\"mci.txt\"); file_text_write_string(f, got); file_text_close(f);"
          "  game_end(); }"}});
    CRoom room = bvtest::MakeRoom(30);
    Writer_PlaceInstance(room, 0, 0, player, 100001);
    game.world.AddRoom("only", std::move(room));
    std::string exe = PackBesideRunner(dir, game);
    auto result = bvtest::RunProgram(exe, {}, HeadlessEnvironment(temp.path()), bvtest::kProgramLimitSeconds, {}, work.path());
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(bvtest::ReadTextFile(work.File("mci.txt")), "playing 1000 paused 250 []") << result.output;
}
