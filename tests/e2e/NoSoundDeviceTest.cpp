// A machine without a sound card: the player reads the runner's one message about it, and
// nothing the sound libraries would say of their own.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/loop/LoopGames.h"
#include "tests/support/Harness.h"

namespace bvtest {
namespace {

TEST(NoSoundDeviceTest, OnlyTheRunnersMessageReachesStandardError)
{
    TempDir dir, temp;
    GameDescription game;
    std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 36 + 8, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0,
                                 1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0, 'd', 'a', 't', 'a', 8, 0,
                                 0, 0, 0, 0x40, 0, 0x40, 0, 0x40, 0, 0x40};
    game.sound.AddSound("beep", 0, wave, ".wav");
    const int object = AddObject(game, "actor", {{kEventCreate, 0, "sound_play(beep); game_end();"}});
    CRoom room = MakeRoom(30);
    Writer_PlaceInstance(room, 0, 0, object, 100001);
    game.world.AddRoom("only", std::move(room));
    const std::string exe = dir.File("game");
    std::string error;
    ASSERT_TRUE(GameWriter_PackFile(RunnerPath(), exe, game, error)) << error;
    // The sound library's own choice of drivers, as on a player's machine (an empty list
    // is no list); a machine with a card prints nothing at all.
    const auto result = RunProgram(exe, {},
                                   {"SDL_VIDEODRIVER=offscreen", "ALSOFT_DRIVERS=", "TEMP=" + temp.path(),
                                    "TMP=" + temp.path(), "TMPDIR=" + temp.path()});
    EXPECT_EQ(result.exitCode, 0) << result.output;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);)
        EXPECT_EQ(line, "No sound device detected. Sounds might not play.") << result.output;
}

}  // namespace
}  // namespace bvtest
