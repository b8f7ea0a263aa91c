// A run killed before it could remove its temporary folder (SIGKILL) leaves the folder with
// what it held; the next run of the same user removes it, and leaves alone the folders of
// runs that still play, of other users and of no known run.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "sound/SoundEngine.h"
#include "tests/e2e/RunnerGames.h"
#include "tests/loop/LoopGames.h"
#include "tests/support/Harness.h"

namespace fs = std::filesystem;

namespace bvtest {
namespace {

// The runners' folders in the base, by name.
std::set<std::string> TempFolders(const std::string& base)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(base))
        if (entry.path().filename().string().rfind("bv_ttt_", 0) == 0)
            names.insert(entry.path().filename().string());
    return names;
}

// A game with a sound for the media player, which it writes into its temporary folder
// before its first room; it says "playing" there and plays until it is stopped, or with
// `ends` ends at once.
std::string PackGame(const TempDir& dir, const std::string& name, bool ends)
{
    GameDescription game;
    std::vector<uint8_t> music(23000, 0x55);
    game.sound.AddSound("music", kSoundMultimedia, music, ".mid");
    std::string create = "show_debug_message(\"playing\");";
    if (ends)
        create += "game_end();";
    const int object = AddObject(game, "actor", {{kEventCreate, 0, create}});
    CRoom room = MakeRoom(30);
    Writer_PlaceInstance(room, 0, 0, object, 100001);
    game.world.AddRoom("only", std::move(room));
    const std::string exe = dir.File(name);
    std::string error;
    EXPECT_TRUE(GameWriter_PackFile(RunnerPath(), exe, game, error)) << error;
    return exe;
}

// A folder as a run of process `pid` leaves it, with a file in it.
void MakeLeftFolder(const std::string& path, long pid)
{
    ASSERT_TRUE(fs::create_directory(path));
    if (pid > 0)
        std::ofstream(path + "/.bv_run_" + std::to_string(pid)).flush();
    std::ofstream(path + "/a123.mid") << "left";
}

TEST(KilledRunTest, ItsTemporaryFolderIsRemovedByTheNextRunAndALiveRunsIsKept)
{
    TempDir dir, temp, work;
    const std::vector<std::string> env = HeadlessEnvironment(temp.path());
    const std::string plays = PackGame(dir, "plays", false), ends = PackGame(dir, "ends", true);

    // A run that plays on while another starts and ends: its folder stays, and it is
    // killed then.
    pid_t killed = 0;
    std::set<std::string> whileLive;
    ProcessResult second;
    const ProcessResult first = RunProgramWatched(
        plays, {}, env, kProgramLimitSeconds,
        [&](pid_t pid, const std::string& output) {
            if (killed != 0 || output.find("playing") == std::string::npos)
                return;
            second = RunProgramWatched(ends, {}, env, kProgramLimitSeconds, {}, work.path());
            whileLive = TempFolders(temp.path());
            killed = pid;
            ::kill(pid, SIGKILL);
        },
        work.path());
    ASSERT_NE(killed, 0) << RunDescription(first);
    ASSERT_EQ(first.signal, SIGKILL) << RunDescription(first);
    EXPECT_EQ(second.exitCode, 0) << RunDescription(second);
    ASSERT_EQ(whileLive.size(), 1u) << "the live run's folder, and the ended run's gone";
    const std::string left = temp.File(*whileLive.begin());
    EXPECT_EQ(TempFolders(temp.path()), whileLive) << "the kill leaves the folder";
    size_t held = 0;
    for (const auto& entry : fs::directory_iterator(left))
        held += entry.path().filename().string().rfind(".bv_run_", 0) == 0 ? 0 : 1;
    EXPECT_GE(held, 1u) << "with the music it held";

    // Beside it: a folder no run is named in, one of a process that lives (this test), and
    // a killed run's folder of another user.
    MakeLeftFolder(temp.File("bv_ttt_1"), 0);
    MakeLeftFolder(temp.File("bv_ttt_2"), long(::getpid()));
    std::set<std::string> kept = {"bv_ttt_1", "bv_ttt_2"};
    if (::geteuid() == 0) {
        MakeLeftFolder(temp.File("bv_ttt_3"), long(killed));
        ASSERT_EQ(::chown(temp.File("bv_ttt_3").c_str(), 65534, 65534), 0);
        kept.insert("bv_ttt_3");
    }
    // Not a runner's folder by its name, though it names the killed run.
    MakeLeftFolder(temp.File("bv_ttt_x"), long(killed));
    kept.insert("bv_ttt_x");

    const ProcessResult next = RunProgramWatched(ends, {}, env, kProgramLimitSeconds, {}, work.path());
    EXPECT_EQ(next.exitCode, 0) << RunDescription(next);
    EXPECT_FALSE(fs::exists(left)) << "the killed run's folder is removed by the next run";
    EXPECT_EQ(TempFolders(temp.path()), kept);
    for (const std::string& name : kept)
        EXPECT_TRUE(fs::exists(temp.File(name) + "/a123.mid")) << name << " keeps what it holds";
}

}  // namespace
}  // namespace bvtest
