/*
 * Builds the small world the planning tests run in and calls built-ins without a script. SetUp
 * resets the global state, then makes the objects, the square sprite and an empty room that
 * becomes the current one; the helpers add to these, so they depend on it having run.
 */
#include "tests/planning/PlanningFixture.h"

#include <memory>
#include <string>

#include "graphics/Sprite.h"
#include "graphics/TMask.h"
#include "script/ErrorReport.h"
#include "script/Function.h"
#include "tests/support/WorldReset.h"
#include "world/MotionPlanning.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/RunState.h"
#include "world/World.h"

namespace planningtest {

namespace {

void ResetAll() { bvtest::World_ResetForTests(); }

}  // namespace

// Tests may call this again for each case. Instance and path pointers obtained earlier must not be
// used afterwards.
void PlanningTest::SetUp()
{
    ResetAll();
    ErrorReport_SetHeadlessIgnore(true);
    m_wall = Object_Add();
    m_mover = Object_Add();
    m_square = AddSprite(16, 16);
    m_room = CRoom();
    m_room.RebuildObjectListsRecursive();
    Run_CurrentRoom = &m_room;
}

void PlanningTest::TearDown()
{
    // The room is a member of the fixture, so the global pointer must be dropped before the
    // fixture goes away.
    Run_CurrentRoom = nullptr;
    m_room = CRoom();
    ResetAll();
}

int PlanningTest::AddSprite(int w, int h, bool half)
{
    auto s = std::make_unique<CSprite>();
    // With half set, the bitmap starts transparent and the loops fill its top-left quarter: 20 x
    // 20 gets 10 x 10 opaque pixels.
    TBitmap32 bitmap(w, h, TColor32{255, 255, 255, half ? uint8_t(0) : uint8_t(255)});
    if (half)
        for (int y = 0; y < h / 2; ++y)
            for (int x = 0; x < w / 2; ++x)
                bitmap.SetPixel(x, y, TColor32{255, 255, 255, 255});
    s->i_bitmap.push_back(std::move(bitmap));
    s->i_tex.assign(1, -1);
    s->ComputeMask(false, kBoxFull, {}, half ? kMaskPrecise : kMaskRectangle, 0);
    return Sprite_Append(std::move(s), "s" + std::to_string(Sprite_Count()));
}

CInstance* PlanningTest::Add(int32_t object, double x, double y, bool solid, int sprite)
{
    CInstance* i = m_room.AddInstance(x, y, object);
    // Sprite 0 is a valid choice; only a negative index selects the square.
    i->ChangeSpriteIndex(sprite >= 0 ? sprite : m_square);
    i->i_solid = solid;
    return i;
}

int32_t PlanningTest::NewPath() { return Path_Add(); }

CPath* PlanningTest::PathAt(int32_t index) { return Path_Get(index); }

double PlanningTest::Call(TRoutine routine, CInstance* self, std::initializer_list<double> args)
{
    // The argument count must not exceed kMaxCallArguments, as the loop does not check it.
    std::array<RValue, kMaxCallArguments> values{};
    int32_t n = 0;
    for (double a : args)
        values[static_cast<size_t>(n++)] = Value_Real(a);
    RValue result = Value_Real(0);
    routine(self, nullptr, n, values.data(), result);
    return result.val;
}

}  // namespace planningtest
