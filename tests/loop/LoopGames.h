#pragma once
// Small games for the loop's tests: objects whose events run a line of code each, rooms
// with placed instances.
#include <string>
#include <vector>

#include "graphics/Sprite.h"
#include "runner/StepEvents.h"
#include "tests/support/GameHarness.h"
#include "tools/writer/GameWriter.h"
#include "world/Event.h"
#include "world/Object.h"
#include "world/Room.h"

namespace bvtest {

// Event kinds and numbers as the tests name them.
enum : int32_t {
    kOtherOutside = 0,
    kOtherGameStart = 2,
    kOtherGameEnd = 3,
    kOtherRoomStart = 4,
    kOtherRoomEnd = 5,
    kOtherAnimationEnd = 7,
    kKeyboardNoKey = 0,
    kMouseNoButton = 3,
};

struct REventCode {
    int32_t kind;
    int32_t number;
    std::string code;
};

// An object whose events each hold one code action.
inline int AddObject(GameDescription& game, const std::string& name, const std::vector<REventCode>& events,
                     bool persistent = false, int32_t sprite = -1)
{
    auto object = std::make_unique<CObject>();
    object->o_persistent = persistent;
    object->o_spriteindex = sprite;
    for (const REventCode& e : events)
        object->CreateEvent(e.kind, e.number)->AddCodeAction(e.code);
    return game.world.AddObject(name, std::move(object));
}

// A room of the given speed; instances are placed with Writer_PlaceInstance.
inline CRoom MakeRoom(int32_t speed = 30, bool persistent = false, const std::string& code = std::string())
{
    CRoom room;
    room.r_speed = speed;
    room.r_persistent = persistent;
    room.r_code = code;
    return room;
}

// A one-frame white square sprite whose mask is its whole rectangle.
inline int AddSquareSprite(GameDescription& game, const std::string& name, int size)
{
    CSprite sprite;
    sprite.i_bitmap.emplace_back(size, size, TColor32{255, 255, 255, 255});
    sprite.i_tex.assign(1, -1);
    sprite.ComputeMask(false, kBoxFull, {}, kMaskRectangle, 0);
    return game.graphics.AddSprite(name, std::move(sprite));
}

// The event that traces its own name.
inline REventCode Traces(int32_t kind, int32_t number, const std::string& line)
{
    return {kind, number, "harness_trace(\"" + line + "\")"};
}

}  // namespace bvtest
