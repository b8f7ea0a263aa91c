/*
 * Packs games with the writer, loads them again, and checks what arrives and which message each
 * kind of damage gives. A GameDescription becomes bytes behind a fake runner; bvtest::LoadGame
 * takes these from memory, LoadGameFile from a file on disk. The results land in globals such as
 * Rooms, RoomOrder and Game_Settings, so the tests read those right after a load, before another
 * load or a reset replaces them. For failures deep in the data, WithResources puts a hand-written
 * resources block behind a proper header, and ResourcesUpToOrder supplies the valid part of such a
 * block.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "core/Application.h"
#include "core/Settings.h"
#include "core/TempFolder.h"
#include "core/Trace.h"
#include "platform/Files.h"
#include "runner/GameData.h"
#include "runner/LibraryInit.h"
#include "script/Constant.h"
#include "tests/support/Harness.h"
#include "windows/GameInfo.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace {

// Loads the game file at `path` as the runner loads its own, messages captured.
bvtest::LoadResult LoadGameFile(const std::string& path)
{
    // The loaded game lives in globals, so what an earlier load left is cleared first; otherwise
    // its rooms could be taken for those of this file.
    GameData_Reset();
    const std::string title = Run_ApplicationTitle;  // named after the file by the load
    testing::internal::CaptureStderr();
    bvtest::LoadResult result;
    result.ok = Runner_LoadExecutable(path);
    result.messages = testing::internal::GetCapturedStderr();
    Run_ApplicationTitle = title;
    return result;
}

// A game with a recognisable value in many of its parts, so that a field lost or read from the
// wrong place shows up when it is read back. The tests compare against these literal values, so a
// change here must be repeated there.
GameDescription SmallGame()
{
    GameDescription game;
    game.gameId = 4242;
    // The bytes run from 1 to 16, all different, so a shifted or shortened read shows in the last
    // one: index 15 must hold 16.
    for (size_t i = 0; i < game.guid.size(); ++i)
        game.guid[i] = static_cast<uint8_t>(i + 1);
    game.debug = true;
    game.settings.Scale = -1;
    game.settings.WindowColor = 255;
    game.settings.KeyEsc = false;
    CRoom first;
    first.r_caption = "First";
    first.r_speed = 60;
    Writer_PlaceInstance(first, 16, 32, 0, 100001, "x = 1;");
    RTile tile;
    tile.x = 8;
    tile.w = 16;
    tile.h = 16;
    tile.depth = 1000;
    tile.id = 10000001;
    first.r_tile.push_back(tile);
    game.world.AddRoom("first", first);
    game.world.AddRoom("second");
    // The reverse of the order in which the rooms were added ("first" is 0, "second" is 1), so a
    // loader that ignored the stored order and counted the rooms itself would give {0, 1} and
    // fail.
    game.world.roomOrder = {1, 0};
    // The last ids agree with the highest ids in use above, 100001 for the instance and 10000001
    // for the tile.
    game.world.lastInstanceId = 100001;
    game.world.lastTileId = 10000001;
    // The empty second entry must survive the trip too: the list has to come back with two
    // entries, not one.
    game.world.libraryInit = {"a = 1;", ""};
    game.script.constants = {{"LIMIT", "10 * 2"}};
    game.windows.gameInfo.caption = "Help";
    game.windows.gameInfo.document = "{\\rtf1 hello}";
    return game;
}

// The round trip without damage: the description is packed, loaded and compared field by field
// through the globals. The counts are asserted before anything is indexed, since a missing room or
// tile would otherwise be read out of range.
TEST(GameDataTest, AWrittenGameReadsBackWhole)
{
    auto result = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), SmallGame()));
    ASSERT_TRUE(result.ok) << result.messages;
    // A good load is also silent, so a warning that does not stop the load fails here.
    EXPECT_EQ(result.messages, "");
    EXPECT_EQ(Run_GameId, 4242);
    EXPECT_EQ(Run_GameGuid[15], 16);
    EXPECT_TRUE(Run_DebugMode);
    EXPECT_EQ(Game_Settings.Scale, -1);
    EXPECT_EQ(Game_Settings.WindowColor, 255);
    EXPECT_FALSE(Game_Settings.KeyEsc);
    ASSERT_EQ(Rooms.Count(), 2);
    EXPECT_EQ(Rooms.GetName(0), "first");
    EXPECT_EQ(Rooms.Get(0)->r_caption, "First");
    EXPECT_EQ(Rooms.Get(0)->r_speed, 60);
    ASSERT_EQ(Rooms.Get(0)->r_numb(), 1);
    EXPECT_EQ(Rooms.Get(0)->GetInstance(0)->i_initcode, "x = 1;");
    ASSERT_EQ(Rooms.Get(0)->r_tile.size(), 1u);
    EXPECT_EQ(Rooms.Get(0)->r_tile[0].depth, 1000);
    EXPECT_EQ(Run_LastInstanceId, 100001);
    EXPECT_EQ(Run_LastTileId, 10000001);
    EXPECT_EQ(RoomOrder, (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(LibraryInitCode, (std::vector<std::string>{"a = 1;", ""}));
    ASSERT_EQ(GameConstants.size(), 1u);
    // The constant is still its source text at this point; loading does not work out 10 * 2.
    EXPECT_EQ(GameConstants[0].value, "10 * 2");
    EXPECT_EQ(GameInfo.caption, "Help");
    EXPECT_EQ(GameInfo.document, "{\\rtf1 hello}");
}

// Game data built by hand around one changed part, to reach each failure.
std::vector<uint8_t> WithResources(const GameDescription& game, const std::function<void(CStream&)>& resources)
{
    // The resources are written to a stream of their own first, because the header writer takes
    // the finished block and adds it to the data.
    CStream block;
    resources(block);
    CStream data;
    data.WriteInteger(0);
    data.WriteInteger(0);
    GameWriter_WriteHeader(game, block, data);
    return GameWriter_Wrap(bvtest::FakeRunnerBytes(), data);
}

// The resources block of a game with one room, then `tail` in place of the room order.
void ResourcesUpToOrder(CStream& s, const GameDescription& game)
{
    // Writes the whole block and copies all but its end, so the callers can append a room order of
    // their own. It holds only for a game with exactly one room: with two, the order would take 16
    // bytes, and cutting 12 would leave its tag in the copy.
    CStream full;
    GameWriter_WriteResources(game, full);
    // Everything but the room order, which is the last 12 bytes (tag, count 1, room 0).
    s.Write(full.Data(), full.Size() - 12);
}

// One way to spoil a game and the text the player must then see. The bytes are made only when the
// case runs, and the lambdas hold the test's description by reference, so it has to outlive the
// table.
struct FailureCase {
    const char* name;
    std::function<std::vector<uint8_t>()> make;
    const char* message;
};

// Each case is loaded twice, from memory and from a file, and both ways must fail with the same
// text. The output is compared whole, so a second message or a missing line end fails as well.
TEST(GameDataTest, EveryLoadingFailureShowsItsText)
{
    GameDescription one;
    one.world.AddRoom("only");
    const FailureCase cases[] = {
        {"nothing appended", [] { return bvtest::FakeRunnerBytes(); }, kErrorNotAGame},
        {"empty file", [] { return std::vector<uint8_t>(); }, kErrorNotAGame},
        {"header tag 800",
         [&] {
             // The resources are sound and only the tag passed to the header writer differs, so
             // nothing but the version can be the reason for the failure.
             CStream resources;
             GameWriter_WriteResources(one, resources);
             CStream data;
             data.WriteInteger(0);
             data.WriteInteger(0);
             GameWriter_WriteHeader(one, resources, data, 800);
             return GameWriter_Wrap(bvtest::FakeRunnerBytes(), data);
         },
         kErrorWrongVersion},
        {"settings tag 801",
         [&] {
             // Written by hand up to the settings tag, and the data ends right there. The expected
             // text is the one for wrong data, not for data cut short, so the tag has to be judged
             // before anything after it is read.
             CStream data;
             data.WriteInteger(0);
             data.WriteInteger(0);
             data.WriteInteger(810);
             data.WriteInteger(0);
             data.WriteBoolean(false);
             data.WriteInteger(0);
             data.WriteInteger(801);
             return GameWriter_Wrap(bvtest::FakeRunnerBytes(), data);
         },
         kErrorResourceData},
        {"wrong section tag",
         [&] {
             return WithResources(one, [&](CStream& s) {
                 s.WriteInteger(0);
                 s.WriteInteger(0);
                 s.WriteInteger(1);
                 s.Write(one.guid.data(), 16);
                 s.WriteInteger(701);  // extension packages want 700
                 s.WriteInteger(0);
             });
         },
         kErrorResourceData},
        {"room order of 0",
         [&] {
             return WithResources(one, [&](CStream& s) {
                 ResourcesUpToOrder(s, one);
                 // The tag is right but the count is 0: a game without a single room in its order
                 // is refused.
                 s.WriteInteger(700);
                 s.WriteInteger(0);
             });
         },
         kErrorResourceData},
        {"room order naming no room",
         [&] {
             return WithResources(one, [&](CStream& s) {
                 ResourcesUpToOrder(s, one);
                 s.WriteInteger(700);
                 s.WriteInteger(1);
                 // The order names room 5, while the game's only room has index 0.
                 s.WriteInteger(5);
             });
         },
         kErrorResourceData},
        {"section cut short",
         [&] {
             return WithResources(one, [&](CStream& s) {
                 ResourcesUpToOrder(s, one);
                 // The tag is valid but the count after it is missing. Running out of data gives
                 // the text for corrupted data, unlike a wrong value, which gives the one for
                 // resource data.
                 s.WriteInteger(700);
             });
         },
         kErrorCorrupted},
        {"damaged scrambled data",
         [&] {
             auto bytes = GameWriter_Pack(bvtest::FakeRunnerBytes(), one);
             // Flips one bit 40 bytes ahead of the trailer. The trailer itself stays whole, so the
             // data is still found and the failure comes from reading it.
             bytes[bytes.size() - kGameTrailerSize - 40] ^= 0x20;
             return bytes;
         },
         kErrorCorrupted},
        {"truncated file",
         [&] {
             auto bytes = GameWriter_Pack(bvtest::FakeRunnerBytes(), one);
             // With the last 50 bytes gone the file no longer ends in its trailer, so it is not
             // recognised as a game at all.
             bytes.resize(bytes.size() - 50);
             return bytes;
         },
         kErrorNotAGame},
        {"truncated data behind an intact trailer",
         [&] {
             auto bytes = GameWriter_Pack(bvtest::FakeRunnerBytes(), one);
             // The trailer is copied before the cut, which would destroy it, and put back behind
             // the shortened data. It then names 60 bytes more than are left.
             std::vector<uint8_t> trailer(bytes.end() - kGameTrailerSize, bytes.end());
             bytes.resize(bytes.size() - kGameTrailerSize - 60);
             bytes.insert(bytes.end(), trailer.begin(), trailer.end());
             return bytes;
         },
         kErrorCorrupted},
        {"trailer pointing past the end",
         [&] {
             auto bytes = GameWriter_Pack(bvtest::FakeRunnerBytes(), one);
             // So near the top of the range that adding a length of 4 or more wraps round to a
             // small number; a check that only compared start plus length with the file size would
             // let it through.
             uint64_t wild = UINT64_MAX - 3;
             std::memcpy(bytes.data() + bytes.size() - 8, &wild, 8);
             return bytes;
         },
         kErrorNotAGame},
    };
    // From bytes in memory, and from a game file as the runner reads its own.
    bvtest::TempDir dir;
    // One file serves all the cases; each writes its bytes over those of the one before.
    const std::string file = dir.File("game");
    for (const auto& c : cases) {
        const std::vector<uint8_t> bytes = c.make();
        auto result = bvtest::LoadGame(bytes);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.messages, std::string(c.message) + "\n") << c.name;
        ASSERT_TRUE(platform::File_WriteAll(file, bytes.data(), bytes.size()));
        result = LoadGameFile(file);
        EXPECT_FALSE(result.ok) << c.name << " in a file";
        EXPECT_EQ(result.messages, std::string(c.message) + "\n") << c.name << " in a file";
    }
}

// The runner reads the trailer and then the data it names, never the program before it:
// a game behind four gigabytes of program (a hole in the file, which reads as zeros and
// costs no disk) loads as quickly as any other.
TEST(GameDataTest, AGameFileIsReadFromItsTrailerNotWhole)
{
    const std::vector<uint8_t> packed = GameWriter_Pack(bvtest::FakeRunnerBytes(), SmallGame());
    const size_t runnerSize = bvtest::FakeRunnerBytes().size();
    // Just beyond what 32 bits can hold: 4 << 30 is 4294967296, so an offset cut to 32 bits would
    // become 0 and point into the hole.
    const uint64_t base = uint64_t(4) << 30;
    // Leaves out the fake runner and keeps the data with its trailer. The trailer's last 8 bytes
    // still give the old start of the data, so they are set to the new one below.
    std::vector<uint8_t> data(packed.begin() + static_cast<std::ptrdiff_t>(runnerSize), packed.end());
    std::memcpy(data.data() + data.size() - 8, &base, 8);
    bvtest::TempDir dir;
    const std::string file = dir.File("big game");
    {
        // The stream lives in a block of its own, so that it is closed and its bytes are in the
        // file before the load opens it.
        std::ofstream out(file, std::ios::binary);
        out.seekp(static_cast<std::streamoff>(base));
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        ASSERT_TRUE(out.good());
    }
    auto result = LoadGameFile(file);
    ASSERT_TRUE(result.ok) << result.messages;
    EXPECT_EQ(result.messages, "");
    EXPECT_EQ(Run_GameId, 4242);
    EXPECT_EQ(Rooms.Count(), 2);
    GameData_Reset();
}

// What is no regular file is never read (a pipe would wait forever), nor what is missing.
TEST(GameDataTest, OnlyARegularFileIsReadAsAGame)
{
    bvtest::TempDir dir;
    const std::string pipe = dir.File("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A pipe, a folder and a name that does not exist all end in the same message, which tells the
    // player only that the file cannot be read.
    for (const std::string& path : {pipe, dir.path(), dir.File("missing")}) {
        auto result = LoadGameFile(path);
        EXPECT_FALSE(result.ok) << path;
        EXPECT_EQ(result.messages, std::string(kErrorCannotRead) + "\n") << path;
    }
}

TEST(GameDataTest, EveryDamagedByteFailsCleanly)
{
    // Flip each byte of a small game in turn: loading must never crash, and a failure
    // always comes with exactly one message.
    GameDescription one;
    one.world.AddRoom("only");
    auto bytes = GameWriter_Pack(bvtest::FakeRunnerBytes(), one);
    size_t start = bvtest::FakeRunnerBytes().size();
    // Starts where the fake runner ends and takes every third byte up to the end, so the trailer
    // is damaged in some rounds too.
    for (size_t i = start; i < bytes.size(); i += 3) {
        auto damaged = bytes;
        // An exclusive or with a value other than zero always changes the byte, so no round loads
        // the game undamaged.
        damaged[i] ^= 0xA5;
        auto result = bvtest::LoadGame(damaged);
        // A load that succeeds in spite of the damage is accepted; only a failure is held to its
        // single line of text.
        if (!result.ok) {
            EXPECT_EQ(std::count(result.messages.begin(), result.messages.end(), '\n'), 1) << "byte " << i;
        }
    }
}

TEST(GameDataTest, TheLibraryIsWrittenUnderAPlainNameInsideTheTemporaryFolder)
{
    bvtest::TempDir base;
    ASSERT_TRUE(Temp_TryCreateDirectory(base.path()));
    GameDescription game;
    game.world.AddRoom("only");
    // The name tries to climb out of the folder. Only its last part, lib.dll, may be used, which
    // the two checks after the load confirm from both sides.
    game.libraryName = "../../outside/lib.dll";
    game.libraryBytes = {1, 2, 3};
    auto result = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), game));
    EXPECT_TRUE(result.ok) << result.messages;
    EXPECT_EQ(bvtest::ReadTextFile(Temp_GetDirectory() + "/lib.dll"), "\x01\x02\x03");
    EXPECT_FALSE(std::filesystem::exists(base.path() + "/../outside"));
    // The library's folder is removed while the base folder that holds it still exists; the base
    // goes at the end of the test.
    Temp_Remove();
}

TEST(GameDataTest, ProgressTextsAreTracedInOrder)
{
    bvtest::TempDir dir;
    Trace_SetLogPath(dir.File("Trace.log"));
    Run_TraceOn = true;
    GameDescription game;
    game.world.AddRoom("only");
    auto result = bvtest::LoadGame(GameWriter_Pack(bvtest::FakeRunnerBytes(), game));
    // Turned off before the assertion, which may leave the test early, so that tracing does not
    // stay on for later tests.
    Run_TraceOn = false;
    ASSERT_TRUE(result.ok);
    // The whole log is compared, so a step that is added, dropped or moved in the loader has to be
    // changed here as well.
    EXPECT_EQ(bvtest::ReadTextFile(dir.File("Trace.log")),
              "Reading data\nLoading\nLoading extension packages\nLoading triggers\nLoading constants\nLoading sounds\n"
              "Loading sprites\nLoading backgrounds\nLoading paths\nLoading scripts\nLoading fonts\n"
              "Loading time lines\nLoading objects\nLoading rooms\nLoading included files\nLoading help\n"
              "Loading library init code\nLoading room order\n");
    Trace_SetLogPath("");
}

}  // namespace
