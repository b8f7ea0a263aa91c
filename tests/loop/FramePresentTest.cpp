// With the graphics device on, each presented frame is read back just before it goes to
// the screen; a step that asked for a room change presents nothing.
#include <gtest/gtest.h>

#include "graphics/Device.h"
#include "tests/loop/LoopGames.h"
#include "world/RunState.h"

namespace bvtest {
namespace {

TEST(FramePresentTest, EveryDrawnStepPresentsOneFrameOfTheDrawingArea)
{
    HarnessOptions options;
    options.graphics = true;
    GameHarness h(options);
    GameDescription& g = h.Game();
    const int actor = AddObject(g, "actor", {{kEventStep, kStepNormal, "n += 1; if (n == 3) harness_pending(1)"},
                                             {kEventCreate, 0, "n = 0"}});
    CRoom one = MakeRoom();
    Writer_PlaceInstance(one, 0, 0, actor, 100001);
    g.world.AddRoom("one", std::move(one));
    g.world.AddRoom("two", MakeRoom());
    ASSERT_TRUE(h.Load()) << h.LoadMessages();
    ASSERT_NE(GR_D3D_Device, nullptr);
    h.Step(5);
    // Steps 1 and 2 presented; step 3 asked for the change; steps 4 and 5 ran in "two".
    EXPECT_EQ(h.FramesPresented(), 4);
    ASSERT_EQ(h.Frames().size(), 4u);
    for (const auto& frame : h.Frames()) {
        EXPECT_EQ(frame.width, GR_D3D_Width);
        EXPECT_EQ(frame.height, GR_D3D_Height);
    }
    EXPECT_EQ(Run_CurrentRoomIndex, 1);
}

}  // namespace
}  // namespace bvtest
