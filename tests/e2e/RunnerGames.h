#pragma once
// What the tests that run packed games as whole processes share: the environment of a
// headless run, the check for temporary folders left behind, and the one-object game the
// multiplayer tests give each peer.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "multiplayer/MessageCodec.h"
#include "runner/StepEvents.h"
#include "tests/support/Harness.h"
#include "tools/writer/GameWriter.h"
#include "world/Event.h"
#include "world/Object.h"
#include "world/Room.h"

namespace bvtest {

// No display, no sound card, and temporary files in the test's own folder.
inline std::vector<std::string> HeadlessEnvironment(const std::string& temp)
{
    return {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "ALSOFT_DRIVERS=null", "TEMP=" + temp,
            "TMP=" + temp, "TMPDIR=" + temp};
}

// Whether a runner left a temporary folder of its own in the folder given.
inline bool HasTempFolders(const std::string& base)
{
    for (const auto& entry : std::filesystem::directory_iterator(base))
        if (entry.path().filename().string().rfind("bv_ttt_", 0) == 0)
            return true;
    return false;
}

// One instance of one object in one room at 30 steps a second, with the given create and
// step code: a peer of a session.
inline GameDescription PeerGame(const std::array<uint8_t, 16>& guid, const std::string& create, const std::string& step)
{
    GameDescription game;
    game.guid = guid;
    auto object = std::make_unique<CObject>();
    object->CreateEvent(kEventCreate, 0)->AddCodeAction(create);
    object->CreateEvent(kEventStep, kStepNormal)->AddCodeAction(step);
    const int peer = game.world.AddObject("peer", std::move(object));
    CRoom room;
    room.r_speed = 30;
    Writer_PlaceInstance(room, 0, 0, peer, 100001);
    game.world.AddRoom("only", std::move(room));
    return game;
}

// The bytes of a message with this id and value, as a peer's game sends them.
inline std::vector<uint8_t> MessageBytes(int32_t messid, const RValue& value)
{
    TMess m;
    m.messid = messid;
    m.val = value;
    return MPlay_EncodeMessage(m);
}

// A GUID of a game of its own, so that no other test's session is found.
inline std::array<uint8_t, 16> RandomGameGuid()
{
    std::array<uint8_t, 16> guid;
    std::random_device random;
    for (uint8_t& b : guid)
        b = static_cast<uint8_t>(random());
    return guid;
}

// The game code that connects to the loopback address on `port`.
inline std::string LoopbackInit(uint16_t port)
{
    return "mplay_init_tcpip(\"127.0.0.1:" + std::to_string(port) + "\");";
}

// The status, the time and the start of the output of a run, for a failed expectation.
inline std::string RunDescription(const ProcessResult& r)
{
    return "exit " + std::to_string(r.exitCode) + ", signal " + std::to_string(r.signal) + ", after " +
           std::to_string(r.elapsedMs) + " ms:\n" + r.output.substr(0, 3000);
}

// `game` with one instance, in one room at 30 steps a second, of an object whose create
// event runs `create`, packed behind the runner as `exe`.
inline void PackCreateGame(const std::string& exe, GameDescription game, const std::string& create)
{
    auto object = std::make_unique<CObject>();
    object->CreateEvent(kEventCreate, 0)->AddCodeAction(create);
    const int index = game.world.AddObject("actor", std::move(object));
    CRoom room;
    room.r_speed = 30;
    Writer_PlaceInstance(room, 0, 0, index, 100001);
    game.world.AddRoom("only", std::move(room));
    std::string error;
    if (!GameWriter_PackFile(RunnerPath(), exe, game, error))
        throw std::runtime_error("the game cannot be packed: " + error);
}

}  // namespace bvtest
