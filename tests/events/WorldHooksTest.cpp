// The hooks through which game code sees the live room and a fatal error ends the game.
#include "platform/Window.h"
#include "script/CodeWorld.h"
#include "script/ErrorReport.h"
#include "tests/events/EventsFixture.h"
#include "world/EventDispatch.h"
#include "world/RunState.h"

namespace eventtest {
namespace {

using WorldHooksTest = EventsTest;

// Fills a room with instances of a parent, a child and a runner object, then checks that script
// code using with and the CodeWorld_ lookups reach the same instances. Marking one instance,
// deactivating another and finally setting Run_CurrentRoom to null narrow what can be found, so
// the checks depend on their order. A separate test reports a fatal error and reads the pending
// code and the application's terminated flag.
TEST_F(WorldHooksTest, CodeSeesTheCurrentRoom)
{
    const int32_t parent = AddObject();
    const int32_t child = AddObject(parent);
    const int32_t runner = AddObject();
    Event(runner, kEventStep, 0)->AddCodeAction("with (all) note_x(); note('|'); with (" + std::to_string(parent) +
                                                ") note_x();");
    Prepare();
    CInstance* self = Add(runner, 1);
    CInstance* first = Add(parent, 2);
    CInstance* second = Add(child, 3);
    CInstance* marked = Add(parent, 4);
    marked->i_marked = true;
    // The x values 1 to 4 act as labels in the log: with (all) includes the runner itself but not
    // the marked 4, and naming the parent gives 2 and 3 because the child's instance counts as one
    // of the parent's.
    Event_PerformInstance(self, self, kEventStep, 0);
    EXPECT_EQ(Log, "1 2 3 | 2 3 ");
    EXPECT_TRUE(CodeWorld_RoomLive());
    EXPECT_EQ(CodeWorld_FindInstance(self->i_id), self);
    // By position, by object and by id, an instance that has gone is none, as is a
    // position past the end.
    EXPECT_EQ(CodeWorld_LiveInstanceAt(1), first);
    // Position 3 holds the marked instance, while 4 is the first position past the end.
    EXPECT_EQ(CodeWorld_LiveInstanceAt(3), nullptr);
    EXPECT_EQ(CodeWorld_LiveInstanceAt(4), nullptr);
    EXPECT_EQ(CodeWorld_LiveObjectInstanceAt(parent, 1), second);
    EXPECT_EQ(CodeWorld_LiveObjectInstanceAt(parent, 2), nullptr);
    EXPECT_EQ(CodeWorld_LiveObjectInstanceAt(parent, 3), nullptr);
    EXPECT_EQ(CodeWorld_FindInstance(marked->i_id), nullptr);
    second->i_deactivated = true;
    EXPECT_EQ(CodeWorld_LiveObjectInstanceAt(parent, 1), nullptr);
    EXPECT_EQ(CodeWorld_FindInstance(second->i_id), nullptr);

    Run_CurrentRoom = nullptr;
    EXPECT_FALSE(CodeWorld_RoomLive());
    EXPECT_EQ(CodeWorld_InstanceCount(), 0);
    EXPECT_EQ(CodeWorld_ObjectInstanceCount(parent), 0);
    EXPECT_EQ(CodeWorld_FindInstance(self->i_id), nullptr);
    EXPECT_EQ(CodeWorld_LiveInstanceAt(0), nullptr);
    EXPECT_EQ(CodeWorld_LiveObjectInstanceAt(parent, 0), nullptr);
}

TEST_F(WorldHooksTest, AFatalErrorSetsTheAbortCodeAndEndsTheApplication)
{
    Code_ReportError("broken", true);
    EXPECT_EQ(Run_PendingCode, kPendingAbort);
    EXPECT_TRUE(platform::App_Terminated());
}

}  // namespace
}  // namespace eventtest
