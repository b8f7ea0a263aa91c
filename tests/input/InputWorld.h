#pragma once
// A world built in process for the input and run-command tests: objects whose events
// note which event ran for which instance, sprites with masks of a chosen shape, and a
// live room that is the current room.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/TMask.h"
#include "world/Room.h"

namespace inputtest {

// "kind:number:id" of every noted event, each followed by a blank.
extern std::string Log;

class InputWorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    int32_t AddObject(int32_t parent = -1, int32_t sprite = -1, bool solid = false);
    // The event notes itself when it runs.
    void Notes(int32_t object, int32_t kind, int32_t number);
    // Compiles the objects and builds the event lists.
    void Prepare();
    CInstance* Add(int32_t object, double x = 0, double y = 0);
    // A sprite of w x h opaque pixels whose mask has the given shape, origin at xorig, yorig.
    static int AddSprite(int w, int h, int xorig = 0, int yorig = 0, int kind = kMaskRectangle);

    CRoom m_room;
    std::string m_stderr;
};

}  // namespace inputtest
