#pragma once
// What the tests that run packed games as whole processes share: the environment of a
// headless run, the check for temporary folders left behind, and the one-object game the
// multiplayer tests give each peer.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "runner/StepEvents.h"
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

}  // namespace bvtest
