// Every file a game writes whole and keeps (pictures, models, INI files, the registry, the
// high-score table, saved games) holds its old whole content or its new one, whatever
// moment the game is killed at, and a write that does not fit on the disk is reported to
// the game and leaves the old file as it was.
//
// Each writer runs in a game that writes its file again and again, with two contents in
// turn, and says so after each write; the game is killed (SIGKILL) at a random moment once
// it has said so a random number of times. A first run writes each content once and keeps
// a copy of it, which the killed runs' files are compared with. BV_KILL_ROUNDS sets the
// kills per writer (a few by default; 200 when the test is run to show the property). Each
// writer is a test of its own, so that the writers' kills go side by side and one of them
// can be run alone by its name.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <set>
#include <vector>

#include "builtins/files/IniFile.h"
#include "platform/Registry.h"
#include "tests/e2e/RunnerGames.h"
#include "tests/support/Harness.h"
#include "platform/Sanitizers.h"
#include "windows/Highscore.h"
#include "world/RunState.h"

namespace fs = std::filesystem;

namespace bvtest {
namespace kept_file {
namespace {

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int KillRounds()
{
    const char* text = std::getenv("BV_KILL_ROUNDS");
    const int n = text ? std::atoi(text) : 0;
    // Under the sanitizers each run is several times slower and finds nothing the plain
    // build's kills would not: fewer of them there keep the suite's time.
    return n > 0 ? n : (BV_ADDRESS_SANITIZER ? 2 : 6);
}

struct RWriterCase {
    const char* name;
    // Run once before the writes; then `write` with v, the content's number (0 or 1), and
    // cc, its colour.
    std::string setUp;
    std::string write;
    // The kept file, in the working folder; empty: the high-score table.
    std::string kept;
    // The built-in's result reports the write (1 written, 0 not).
    bool reports = false;
    // Each built-in call of `write` writes the whole file (an INI write writes the file at
    // once): the file passes through every state between the two contents, each key set
    // in turn, and may be killed at any of them.
    bool keyByKey = false;
};

std::vector<RWriterCase> Writers()
{
    const std::string surface = "s = surface_create(256, 256); ";
    const std::string paint = "surface_set_target(s); draw_clear(cc); surface_reset_target(); ";
    return {
        {"screen_save png", "", "draw_clear(cc); draw_circle(100 + 50 * v, 100, 40, false); r = screen_save(\"kept.png\");",
         "kept.png", true},
        {"screen_save bmp", "", "draw_clear(cc); r = screen_save(\"kept.bmp\");", "kept.bmp", true},
        {"screen_save_part", "", "draw_clear(cc); r = screen_save_part(\"kept.bmp\", 0, 0, 300, 200);", "kept.bmp",
         true},
        {"surface_save", surface, paint + "r = surface_save(s, \"kept.png\");", "kept.png", true},
        {"surface_save_part bmp", surface, paint + "r = surface_save_part(s, \"kept.bmp\", 0, 0, 200, 100);",
         "kept.bmp", true},
        {"sprite_save", surface,
         paint + "p = sprite_create_from_surface(s, 0, 0, 256, 256, false, false, 0, 0); "
                 "r = sprite_save(p, 0, \"kept.bmp\"); sprite_delete(p);",
         "kept.bmp", true},
        {"sprite_save_strip", surface,
         paint + "p = sprite_create_from_surface(s, 0, 0, 256, 256, false, false, 0, 0); "
                 "r = sprite_save_strip(p, \"kept.png\"); sprite_delete(p);",
         "kept.png", true},
        {"background_save", "",
         "b = background_create_color(300, 300, cc); r = background_save(b, \"kept.bmp\"); background_delete(b);",
         "kept.bmp", true},
        {"d3d_model_save", "m = d3d_model_create(); ",
         "d3d_model_clear(m); for (k = 0; k < 3000; k += 1) d3d_model_block(m, k, v, 0, k + 1, 1, 1, 1, 1); "
         "d3d_model_save(m, \"kept.model\");",
         "kept.model"},
        {"ini_close", "",
         "ini_open(\"kept.ini\"); for (k = 0; k < 400; k += 1) ini_write_real(\"values\", \"key\" + string(k), v); "
         "ini_close();",
         "kept.ini", false, true},
        {"game_save", "for (k = 0; k < 20000; k += 1) big[k] = k; ", "global.v = v; game_save(\"kept.sav\");",
         "kept.sav"},
        {"highscore_add", "", "highscore_add(\"p\" + string(1000 + i), 1000 + i);", ""},
    };
}

// The game: `setUp`, then `rounds` writes (content i mod 2), each followed by a line, a
// copy of the file as "ref<v>" when `copies` is on; it ends after them.
std::string PackWriter(const TempDir& dir, const RWriterCase& c, int rounds, bool copies)
{
    // The loop's counters are the script's own: a saved game holds the instance's
    // variables, and the contents are compared byte for byte.
    std::string loop = "var i, v, k; " + c.setUp + "for (i = 0; i < " + std::to_string(rounds) +
                       "; i += 1) { v = i mod 2; if (v == 0) cc = 255 else cc = 16711680; " + c.write;
    // The copies of the last two writes: the first write of a run may differ from the
    // ones that find the file there (an INI file read back and written again).
    if (copies && !c.kept.empty())
        loop += " if (i >= " + std::to_string(rounds - 2) + ") file_copy(\"" + c.kept + "\", \"ref\" + string(v));";
    if (c.reports)
        loop += " show_debug_message(\"result \" + string(r));";
    loop += " show_debug_message(\"wrote \" + string(i)); } game_end();";
    const std::string exe = dir.File("game");
    PackCreateGame(exe, GameDescription(), loop);
    return exe;
}

std::vector<std::string> WriterEnvironment(const std::string& temp, const std::string& config)
{
    std::vector<std::string> env = HeadlessEnvironment(temp);
    env.push_back("LIBGL_ALWAYS_SOFTWARE=1");
    env.push_back("GALLIUM_DRIVER=llvmpipe");
    env.push_back("HOME=" + config);
    env.push_back("XDG_CONFIG_HOME=" + config);
    return env;
}

// The whole texts an INI file goes through from one content to the other, a key set at a
// time in the order of the file: the first n keys of one, the rest of the other.
std::set<std::string> IniStates(const std::string& text0, const std::string& text1)
{
    std::set<std::string> states;
    const RIniFile ini[2] = {IniFile_Parse(text0), IniFile_Parse(text1)};
    for (int to = 0; to < 2; ++to) {
        const RIniSection& target = ini[to].sections.at(0);
        RIniFile state = ini[1 - to];
        RIniSection& keys = state.sections.at(0);
        states.insert(IniFile_Format(state));
        for (size_t n = 0; n < target.keys.size(); ++n) {
            keys.keys.at(n) = target.keys[n];
            states.insert(IniFile_Format(state));
        }
    }
    return states;
}

struct RScore {
    std::string name;
    int32_t score = 0;
};

// The table as the store in `config` holds it.
std::vector<RScore> ReadTable(const std::string& config)
{
    platform::RegistryStore store(config + "/brontavel-runner/registry");
    std::vector<RScore> table;
    for (int rank = 1; rank <= kHighscoreRanks; ++rank) {
        RScore entry;
        auto text = store.Read(platform::RegistryRoot::CurrentUser, Highscore_Key(), "Rank" + std::to_string(rank));
        if (text && text->kind == platform::RegistryValue::String)
            Highscore_Decode(text->text, Run_GameId, entry.name, entry.score);
        table.push_back(entry);
    }
    return table;
}

// A table after some number of whole additions of p<n> with n = 1000, 1001, ...: the
// latest first, one less at each rank, the names those of their scores, then nobody.
std::string TableFault(const std::vector<RScore>& table)
{
    const int32_t top = table.empty() ? 0 : table[0].score;
    for (size_t r = 0; r < table.size(); ++r) {
        const int32_t expected = top - int32_t(r);
        const RScore& e = table[r];
        if (top >= 1000 && expected >= 1000) {
            if (e.score != expected || e.name != "p" + std::to_string(expected))
                return "rank " + std::to_string(r + 1) + " holds " + e.name + " " + std::to_string(e.score);
        } else if (e.score != 0) {
            return "rank " + std::to_string(r + 1) + " holds " + e.name + " " + std::to_string(e.score);
        }
    }
    return "";
}

// The files under the working and the settings folders that are not kept files of the
// game (the kept file, the test's copies, the registry's own files).
std::vector<std::string> StrayFiles(const std::string& work, const std::string& config)
{
    std::vector<std::string> strays;
    for (const std::string& folder : {work, config})
        for (const auto& entry : fs::recursive_directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.find(".tmp") != std::string::npos)
                strays.push_back(entry.path().string());
        }
    return strays;
}

// The parameter is the writer's place in `Writers()`, which also makes its random moments.
class KeptFileKillTest : public testing::TestWithParam<size_t> {};

TEST_P(KeptFileKillTest, AKilledWriterLeavesTheOldContentOrTheNew)
{
    const RWriterCase c = Writers().at(GetParam());
    std::mt19937 random(20261217u + uint32_t(GetParam()));
    const int rounds = KillRounds();
    TempDir dir, temp, work, config;
    const auto env = WriterEnvironment(temp.path(), config.path());
    // The two contents, each written once whole.
    const auto first = RunProgramWatched(PackWriter(dir, c, 4, true), {}, env, kProgramLimitSeconds, {}, work.path());
    ASSERT_EQ(first.exitCode, 0) << RunDescription(first);
    ASSERT_NE(first.output.find("wrote 3"), std::string::npos) << RunDescription(first);
    std::string refs[2];
    if (!c.kept.empty()) {
        refs[0] = ReadBytes(work.File("ref0"));
        refs[1] = ReadBytes(work.File("ref1"));
        ASSERT_FALSE(refs[0].empty());
        ASSERT_NE(refs[0], refs[1]);
    }
    // The whole contents a killed run may leave.
    std::set<std::string> wholes = {refs[0], refs[1]};
    if (c.keyByKey) {
        wholes = IniStates(refs[0], refs[1]);
        ASSERT_EQ(wholes.size(), 2 * 400u);
    }
    const std::string exe = PackWriter(dir, c, 1000000, false);
    int cut = 0;
    for (int round = 0; round < rounds; ++round) {
        // After 1 to 4 whole writes, and then at a random moment of the next ones.
        const int after = 1 + int(random() % 4);
        const int delayUs = int(random() % 20000);
        const std::string sign = "wrote " + std::to_string(after);
        // Each run adds its scores to an empty table, or finds the second content whole
        // and writes the first over it.
        if (c.kept.empty())
            fs::remove_all(config.File("brontavel-runner"));
        else
            fs::copy_file(work.File("ref1"), work.File(c.kept), fs::copy_options::overwrite_existing);
        bool sent = false;
        const auto result = RunProgramWatched(
            exe, {}, env, kProgramLimitSeconds,
            [&](pid_t pid, const std::string& output) {
                if (sent || output.find(sign) == std::string::npos)
                    return;
                sent = true;
                ::usleep(useconds_t(delayUs));  // the random moment, not a wait for the game
                ::kill(pid, SIGKILL);
            },
            work.path());
        ASSERT_TRUE(sent) << RunDescription(result);
        ASSERT_EQ(result.signal, SIGKILL) << RunDescription(result);
        if (c.kept.empty()) {
            const std::string fault = TableFault(ReadTable(config.path()));
            EXPECT_EQ(fault, "") << "round " << round;
            cut += fault.empty() ? 0 : 1;
        } else {
            const std::string kept = ReadBytes(work.File(c.kept));
            const bool whole = wholes.count(kept) != 0;
            EXPECT_TRUE(whole) << "round " << round << ": " << kept.size() << " bytes, not " << refs[0].size()
                               << " or " << refs[1].size();
            cut += whole ? 0 : 1;
        }
    }
    // Nothing but the kept files beside them: the killed writes left no temporary file, or
    // the next run's write of the file removed what they left.
    const size_t strays = StrayFiles(work.path(), config.path()).size();
    // The table is written only for a score that enters it, and a killed run may have left
    // it full of higher ones: the last run's score is above them all, so that it writes.
    RWriterCase closing = c;
    if (c.kept.empty())
        closing.write = "highscore_add(\"last\", 1000000000);";
    const auto last = RunProgramWatched(PackWriter(dir, closing, 1, false), {}, env, kProgramLimitSeconds, {}, work.path());
    EXPECT_EQ(last.exitCode, 0) << RunDescription(last);
    EXPECT_EQ(StrayFiles(work.path(), config.path()), std::vector<std::string>{});
    std::printf("%s: %d kills, %d files cut, %zu temporary files left by the kills\n", c.name, rounds, cut, strays);
}

// The writers whose file is in the working folder: the table is in the settings' folder.
std::vector<size_t> FolderWriters()
{
    std::vector<size_t> writers;
    const auto all = Writers();
    for (size_t n = 0; n < all.size(); ++n)
        if (!all[n].kept.empty())
            writers.push_back(n);
    return writers;
}

// Each writer by its name, spaces and other signs as underscores.
std::string WriterName(const testing::TestParamInfo<size_t>& info)
{
    std::string name = Writers().at(info.param).name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Writers, KeptFileKillTest, testing::Range(size_t(0), Writers().size()), WriterName);

// Each kept file, new, has the mode any new file of the user gets (0666 less the umask);
// written again, it keeps the mode it was given meanwhile.
TEST(KeptFileModeTest, AKeptFileHasTheUsersModeOrKeepsItsOwn)
{
    const mode_t oldMask = ::umask(027);
    for (const RWriterCase& c : Writers()) {
        SCOPED_TRACE(c.name);
        TempDir dir, temp, work, config;
        const auto env = WriterEnvironment(temp.path(), config.path());
        const std::string exe = PackWriter(dir, c, 1, false);
        const std::string kept =
            c.kept.empty() ? config.File("brontavel-runner/registry/current_user.reg") : work.File(c.kept);
        const auto mode = [&kept] { return fs::exists(kept) ? unsigned(fs::status(kept).permissions()) : 0u; };
        auto result = RunProgramWatched(exe, {}, env, kProgramLimitSeconds, {}, work.path());
        EXPECT_EQ(result.exitCode, 0) << RunDescription(result);
        EXPECT_EQ(mode(), 0640u) << "a new file";
        fs::permissions(kept, fs::perms(0604));
        result = RunProgramWatched(exe, {}, env, kProgramLimitSeconds, {}, work.path());
        EXPECT_EQ(result.exitCode, 0) << RunDescription(result);
        EXPECT_EQ(mode(), 0604u) << "a file written again";
    }
    ::umask(oldMask);
}

class KeptFileFullDiskTest : public testing::TestWithParam<size_t> {};

// A 1 MB file system as the working folder, nearly full: the writer fails, says so where
// its built-in has a result, and the file there before stays as it was.
TEST_P(KeptFileFullDiskTest, AWriteThatDoesNotFitLeavesTheOldFileAndIsReported)
{
    const RWriterCase c = Writers().at(GetParam());
    TempDir dir, temp, config, mountPoint;
    if (::mount("tmpfs", mountPoint.path().c_str(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (needs root)";
    struct RUnmount {
        std::string path;
        ~RUnmount() { (void)::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint.path()};
    const auto env = WriterEnvironment(temp.path(), config.path());
    const std::string work = mountPoint.path();
    const std::string old = "the old content of " + std::string(c.name);
    std::ofstream(work + "/" + c.kept, std::ios::binary) << old;
    // What is left after the filler is less than any of the files.
    {
        std::ofstream filler(work + "/filler", std::ios::binary);
        const std::string block(4096, 'f');
        while (filler.write(block.data(), block.size()) && filler.flush())
            ;
    }
    std::error_code ignored;
    fs::resize_file(work + "/filler", fs::file_size(work + "/filler") - 2048, ignored);
    const auto result = RunProgramWatched(PackWriter(dir, c, 1, false), {}, env, kProgramLimitSeconds, {}, work);
    EXPECT_EQ(result.exitCode, 0) << RunDescription(result);
    EXPECT_NE(result.output.find("wrote 0"), std::string::npos) << RunDescription(result);
    if (c.reports) {
        EXPECT_NE(result.output.find("result 0"), std::string::npos) << RunDescription(result);
    }
    // The line on standard error names the file and the reason.
    const std::string line = "Cannot write " + work + "/" + c.kept + ": No space left on device\n";
    EXPECT_NE(result.output.find(line), std::string::npos) << line << "missing from " << RunDescription(result);
    EXPECT_EQ(ReadBytes(work + "/" + c.kept), old);
    // No temporary file is left beside it.
    for (const auto& entry : fs::directory_iterator(work)) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == c.kept || name == "filler") << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Writers, KeptFileFullDiskTest, testing::ValuesIn(FolderWriters()), WriterName);

}  // namespace
}  // namespace kept_file
}  // namespace bvtest
