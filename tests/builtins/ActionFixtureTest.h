#pragma once
// A world for the action tests: the whole function table, objects whose events can be
// given actions, sprites, a live room that is the current room, and calls of action
// built-ins the way the action runner makes them (self, other and the relative flag).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Value.h"
#include "world/Room.h"

namespace actiontest {

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    int32_t AddObject(int32_t parent = -1, int32_t sprite = -1, bool solid = false);
    // A code action in the object's event.
    void AddCode(int32_t object, int32_t kind, int32_t number, const std::string& code);
    // Compiles the objects and builds the event lists.
    void Prepare();
    CInstance* Add(int32_t object, double x = 0, double y = 0);
    // A one-frame w x h opaque sprite with a rectangular mask.
    static int AddSprite(int w, int h, int xorig = 0, int yorig = 0);

    // Runs the action built-in `name` for self with the relative flag as given; the
    // argument count must be the registered one.
    RValue Act(const std::string& name, const std::vector<RValue>& args, CInstance* self, bool relative = false,
               CInstance* other = nullptr);

    CRoom m_room;
};

// The texts game code noted with note(text), in order, blank-separated.
extern std::string Notes;

}  // namespace actiontest
