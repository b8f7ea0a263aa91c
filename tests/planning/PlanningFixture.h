#pragma once
// A live room made current, with square instances of test objects, for the motion
// planning tests; the built-ins are called directly with their argument arrays.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

#include "core/Value.h"
#include "world/Room.h"

class CPath;

namespace planningtest {

class PlanningTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A sprite of w x h opaque pixels, origin at its top-left; with `half` only the
    // top-left quarter is opaque and the mask is precise.
    int AddSprite(int w, int h, bool half = false);
    // An instance of the object at (x, y) with a 16 x 16 square shape (or the sprite).
    CInstance* Add(int32_t object, double x, double y, bool solid = false, int sprite = -1);
    int32_t NewPath();
    CPath* PathAt(int32_t index);

    using TRoutine = void (*)(CInstance*, CInstance*, int32_t, RValue*, RValue&);
    // Calls a built-in as the instance with the arguments and gives its result's real.
    double Call(TRoutine routine, CInstance* self, std::initializer_list<double> args);

    CRoom m_room;
    int32_t m_wall = -1;   // object of obstacles
    int32_t m_mover = -1;  // object of the moving instances
    int m_square = -1;     // 16 x 16 sprite
};

}  // namespace planningtest
