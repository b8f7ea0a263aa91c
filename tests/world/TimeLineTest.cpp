/*
 * Checks that a timeline keeps its moments sorted by step with their events beside them, finds the
 * moments around a position, and survives being saved and loaded; a trigger list gets the same
 * round trip. Streams are written, rewound with Seek(0) and read back. The trigger test works on
 * the global trigger list, so it clears that list before and after use.
 */
#include <gtest/gtest.h>

#include "core/CStream.h"
#include "world/TimeLine.h"
#include "world/Trigger.h"

namespace {

CTimeLine Steps(std::initializer_list<int32_t> steps)
{
    CTimeLine t;
    for (int32_t s : steps)
        t.AddMoment(s);
    return t;
}

std::vector<int32_t> StepsOf(const CTimeLine& t) { return t.s_step; }

TEST(TimeLineTest, MomentLookup)
{
    CTimeLine t = Steps({5, 0, 2});
    EXPECT_EQ(StepsOf(t), (std::vector<int32_t>{0, 2, 5}));
    struct Case {
        double position;
        int larger, smaller;
    };
    // Results are indices into the steps 0, 2, 5, and a step equal to the position counts both
    // ways. 2.5 lies between index 1 and 2; 6 gives larger = 3, one past the end, and -1 gives
    // smaller = -1.
    const Case cases[] = {
        {2.5, 2, 1}, {6, 3, 2}, {-1, 0, -1}, {2, 1, 1}, {0, 0, 0}, {5, 2, 2}, {4.99, 2, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t.FindLarger(c.position), c.larger) << c.position;
        EXPECT_EQ(t.FindSmaller(c.position), c.smaller) << c.position;
    }
    EXPECT_EQ(t.Find(2), 1);
    EXPECT_EQ(t.Find(3), -1);
    CTimeLine empty;
    EXPECT_EQ(empty.FindLarger(0), -1);
    EXPECT_EQ(empty.FindSmaller(0), -1);
    EXPECT_EQ(t.GetStep(7), 0);
    EXPECT_EQ(t.GetEvent(-1), nullptr);
}

TEST(TimeLineTest, AddAndDeleteMoments)
{
    CTimeLine t = Steps({0, 2, 5});
    t.GetEvent(1)->AddCodeAction("a = 1;");
    // Adding a step that exists must keep its event and the action in it.
    t.AddMoment(2);
    EXPECT_EQ(StepsOf(t), (std::vector<int32_t>{0, 2, 5}));
    EXPECT_EQ(t.GetEvent(1)->Count(), 1);
    t.AddMoment(3);
    EXPECT_EQ(StepsOf(t), (std::vector<int32_t>{0, 2, 3, 5}));
    EXPECT_EQ(t.GetEvent(2)->Count(), 0);
    t.DeleteMoment(4);
    EXPECT_EQ(t.Count(), 4);
    // The argument is a step, not an index: step 2 goes, while index 2 would have removed step 3.
    t.DeleteMoment(2);
    EXPECT_EQ(StepsOf(t), (std::vector<int32_t>{0, 3, 5}));
    EXPECT_EQ(t.GetEvent(0)->Count(), 0);
}

TEST(TimeLineTest, RecordRoundTrip)
{
    CTimeLine t = Steps({1, 10});
    t.GetEvent(1)->AddCodeAction("x += 1;");
    CStream s;
    t.SaveToStream(s);
    s.Seek(0);
    CTimeLine back;
    ASSERT_TRUE(back.LoadFromStream(s));
    EXPECT_EQ(StepsOf(back), (std::vector<int32_t>{1, 10}));
    ASSERT_EQ(back.GetEvent(1)->Count(), 1);
    EXPECT_EQ(back.GetEvent(1)->GetAction(0)->act_argstring[0], "x += 1;");
    EXPECT_EQ(back.GetEvent(0)->Count(), 0);

    CStream wrong;
    wrong.WriteInteger(501);
    wrong.Seek(0);
    EXPECT_FALSE(back.LoadFromStream(wrong));
}

TEST(TriggerTest, RecordAndList)
{
    Trigger_ClearAll();
    CTrigger t;
    t.i_name = "near wall";
    t.i_condition = "return x > 10;";
    t.i_moment = kTriggerMomentEndStep;
    t.i_constname = "tr_near";
    std::vector<std::unique_ptr<CTrigger>> list;
    // The empty slot must survive the saving, so that the trigger after it keeps index 1.
    list.push_back(nullptr);
    list.push_back(std::make_unique<CTrigger>());
    CStream one;
    t.SaveToStream(one);
    one.Seek(0);
    ASSERT_TRUE(list[1]->LoadFromStream(one));
    CStream s;
    Trigger_SaveAll(list, s);
    s.Seek(0);
    ASSERT_TRUE(Trigger_LoadAll(s));
    EXPECT_EQ(Trigger_Count(), 2);
    EXPECT_FALSE(Trigger_Exists(0));
    EXPECT_EQ(Trigger_GetName(0), "<Deleted>");
    EXPECT_EQ(Trigger_GetName(1), "near wall");
    EXPECT_EQ(Trigger_Get(1)->Moment(), kTriggerMomentEndStep);
    EXPECT_EQ(Trigger_Get(1)->Condition(), "return x > 10;");
    EXPECT_EQ(Trigger_FindByConstName("tr_near"), 1);
    EXPECT_EQ(Trigger_FindByConstName("TR_NEAR"), -1);
    Trigger_ClearAll();
    EXPECT_EQ(Trigger_Count(), 0);

    CTrigger fresh;
    EXPECT_EQ(fresh.Moment(), kTriggerMomentBeginStep);
}

}  // namespace
