/*
 * Checks the built-ins that move an instance one step towards a goal, and those that record such
 * steps as a path. The linear kind goes straight and stops when blocked; the potential kind may
 * turn to get round obstacles. Step tests look at the moved instance, while path tests also
 * require the instance to be back where it began. Shapes are 16 x 16, so a mover at x covers x to
 * x + 15, and the expected positions follow from that.
 */
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "builtins/movement/MotionPlanningBuiltins.h"
#include "script/ErrorReport.h"
#include "tests/planning/PlanningFixture.h"
#include "world/MotionPlanning.h"
#include "world/Path.h"

namespace planningtest {
namespace {

struct RWall {
    double x, y;
    bool solid;
};

// The last row of fields is the expected outcome: the built-in's result, then the mover's position
// and direction.
struct LinearStepCase {
    const char* name;
    double gx, gy, step;
    bool checkall;
    std::vector<RWall> walls;
    double result, x, y, direction;
};

// Every mover starts at (100, 100) facing 0 with a 16 x 16 shape.
TEST_F(PlanningTest, LinearStepMovesOnlyToFreePlaces)
{
    // A result of 1 means the goal lies within one step, not that the mover got there: with the
    // goal at 103 occupied it stays at 100 and still gives 1. A wall at 116 only touches a mover
    // covering 100..115, but a step of 4 would cover 104..119 and overlap it. Going up lowers y
    // and gives direction 90.
    const LinearStepCase cases[] = {
        {"on the goal", 100, 100, 4, true, {}, 1, 100, 100, 0},
        {"goal within the step but occupied", 103, 100, 4, true, {{110, 100, false}}, 1, 100, 100, 0},
        {"goal within the step and free", 103, 100, 4, true, {}, 1, 103, 100, 0},
        {"far and free", 200, 100, 4, false, {}, 0, 104, 100, 0},
        {"upwards", 100, 0, 4, false, {}, 0, 100, 96, 90},
        {"blocked by a solid instance", 200, 100, 4, false, {{116, 100, true}}, 0, 100, 100, 0},
        {"a non-solid instance counts only for all", 200, 100, 4, false, {{116, 100, false}}, 0, 104, 100, 0},
        {"with all a non-solid instance blocks", 200, 100, 4, true, {{116, 100, false}}, 0, 100, 100, 0},
    };
    for (const auto& c : cases) {
        // Clears the walls and mover of the previous case; the object ids are assigned anew here,
        // so instances must be added afterwards.
        SetUp();
        for (const RWall& w : c.walls)
            Add(m_wall, w.x, w.y, w.solid);
        CInstance* mover = Add(m_mover, 100, 100);
        EXPECT_EQ(Call(F_MpLinearStep, mover, {c.gx, c.gy, c.step, c.checkall ? 1.0 : 0.0}), c.result) << c.name;
        EXPECT_DOUBLE_EQ(mover->i_x, c.x) << c.name;
        EXPECT_DOUBLE_EQ(mover->i_y, c.y) << c.name;
        EXPECT_DOUBLE_EQ(mover->i_direction, c.direction) << c.name;
    }
}

TEST_F(PlanningTest, LinearStepObjectAvoidsOnlyThatObject)
{
    // The wall is not solid, which shows that the object variant goes by object alone.
    Add(m_wall, 116, 100);
    CInstance* mover = Add(m_mover, 100, 100);
    EXPECT_EQ(Call(F_MpLinearStepObject, mover, {200, 100, 4, double(m_wall)}), 0);
    EXPECT_EQ(mover->i_x, 100);
    // Naming the mover's own object does not block it, since an instance is no obstacle to itself;
    // it takes the full step to 104.
    EXPECT_EQ(Call(F_MpLinearStepObject, mover, {200, 100, 4, double(m_mover)}), 0);
    EXPECT_EQ(mover->i_x, 104);
}

std::vector<double> Xs(const CPath& path)
{
    std::vector<double> xs;
    for (const RWayPoint& p : path.i_points)
        xs.push_back(p.x);
    return xs;
}

TEST_F(PlanningTest, LinearPathRecordsTheStepsAndPutsTheInstanceBack)
{
    const int32_t path = NewPath();
    CInstance* mover = Add(m_mover, 0, 0);
    // The goal lies in direction 0, so a starting direction of 45 reveals whether the direction is
    // really restored.
    mover->ChangeDirection(45);
    EXPECT_EQ(Call(F_MpLinearPath, mover, {double(path), 10, 0, 4, 0}), 1);
    // The last step is only 2 long, because the goal at 10 is within reach from 8 and is taken
    // exactly.
    EXPECT_EQ(Xs(*PathAt(path)), (std::vector<double>{0, 4, 8, 10}));
    EXPECT_EQ(PathAt(path)->Kind(), 0);
    EXPECT_FALSE(PathAt(path)->Closed());
    EXPECT_EQ(mover->i_x, 0);
    EXPECT_EQ(mover->i_y, 0);
    EXPECT_EQ(mover->i_direction, 45);

    // From 12 the mover covers 12..27; the next step to 16 would cover 16..31 and hit the wall at
    // 30. The call gives 0 but keeps the part walked so far, in place of the earlier points.
    Add(m_wall, 30, 0, true);
    EXPECT_EQ(Call(F_MpLinearPath, mover, {double(path), 100, 0, 4, 0}), 0);
    EXPECT_EQ(Xs(*PathAt(path)), (std::vector<double>{0, 4, 8, 12}));
    EXPECT_EQ(mover->i_x, 0);
}

TEST_F(PlanningTest, PathBuiltinsRefuseAMissingPathAndBadSizes)
{
    const int32_t path = NewPath();
    PathAt(path)->AddPoint(7, 7, 100);
    CInstance* mover = Add(m_mover, 0, 0);
    struct Case {
        const char* name;
        TRoutine routine;
        std::vector<double> args;
        bool error;
    };
    // A missing path is reported as an error, while a bad step, factor or goal just gives 0. The
    // grid case expects the path error although no grid 0 was created either.
    const Case cases[] = {
        {"linear, no path", F_MpLinearPath, {99, 10, 0, 4, 0}, true},
        {"linear object, no path", F_MpLinearPathObject, {-1, 10, 0, 4, 0}, true},
        {"potential, no path", F_MpPotentialPath, {99, 10, 0, 4, 2, 0}, true},
        {"potential object, no path", F_MpPotentialPathObject, {99, 10, 0, 4, 2, 0}, true},
        {"grid, no path", F_MpGridPath, {0, 99, 0, 0, 0, 0, 0}, true},
        {"linear, step 0", F_MpLinearPath, {double(path), 10, 0, 0, 0}, false},
        {"potential, step below 0", F_MpPotentialPath, {double(path), 10, 0, -1, 2, 0}, false},
        {"potential, factor below 1", F_MpPotentialPath, {double(path), 10, 0, 4, 0.5, 0}, false},
        {"potential, goal not a number", F_MpPotentialPath, {double(path), NAN, 0, 4, 2, 0}, false},
    };
    for (const auto& c : cases) {
        // Without this, a message from one case would still be there when the next one expects
        // none.
        ErrorReport_Reset();
        // The arguments come from a vector, which the fixture's Call cannot take, so the array is
        // filled here in the same way.
        std::array<RValue, 16> values{};
        for (size_t k = 0; k < c.args.size(); ++k)
            values[k] = Value_Real(c.args[k]);
        RValue result = Value_Real(0);
        c.routine(mover, nullptr, static_cast<int32_t>(c.args.size()), values.data(), result);
        EXPECT_EQ(result.val, 0) << c.name;
        EXPECT_EQ(Code_ErrorLast.find("Trying to assign to a non-existing path.") != std::string::npos, c.error)
            << c.name << ": " << Code_ErrorLast;
        // The point at 7 must survive every refusal, so the checks have to come before the path is
        // cleared.
        EXPECT_EQ(Xs(*PathAt(path)), (std::vector<double>{7})) << c.name;
    }
}

TEST_F(PlanningTest, PotentialSettingsBelowOneAreStoredAsOne)
{
    struct Case {
        double maxrot, rotstep, ahead, onspot;
        double wantMax, wantStep, wantAhead;
        bool wantOnSpot;
    };
    // NAN is included because it is not less than 1 in a comparison, yet must still be stored as
    // 1. The on-spot flag is true from 0.5 upwards as far as these cases go, and false for 0.
    const Case cases[] = {
        {0, 0, 0, 1, 1, 1, 1, true},
        {45, 5, 2, 0, 45, 5, 2, false},
        {0.5, -3, NAN, 0.5, 1, 1, 1, true},
    };
    for (const auto& c : cases) {
        Call(F_MpPotentialSettings, nullptr, {c.maxrot, c.rotstep, c.ahead, c.onspot});
        EXPECT_EQ(Motion_MaxRotation, c.wantMax);
        EXPECT_EQ(Motion_RotationStep, c.wantStep);
        EXPECT_EQ(Motion_AheadFactor, c.wantAhead);
        EXPECT_EQ(Motion_RotateOnSpot, c.wantOnSpot);
    }
}

// Solid walls on all eight sides of a mover at (100, 100), touching it.
void BoxIn(const std::function<void(double, double)>& add)
{
    // Offsets of 16 equal the side of the shapes, so walls stand at 84, 100 and 116 with no gap.
    // The pair 0, 0 is skipped, as it would put a wall on the mover itself.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy)
                add(100 + 16 * dx, 100 + 16 * dy);
}

TEST_F(PlanningTest, PotentialStepTurnsOnTheSpotWhenEverythingIsBlocked)
{
    BoxIn([&](double x, double y) { Add(m_wall, x, y, true); });
    CInstance* mover = Add(m_mover, 100, 100);
    EXPECT_EQ(Call(F_MpPotentialStep, mover, {300, 100, 4, 0}), 0);
    // The goal is straight ahead at direction 0, so 30 is a turn made only because every way is
    // blocked; x does not change.
    EXPECT_DOUBLE_EQ(mover->i_direction, 30);
    EXPECT_EQ(mover->i_x, 100);

    // The last argument switches turning on the spot off, so the next step must leave the
    // direction at 30.
    Call(F_MpPotentialSettings, nullptr, {30, 10, 3, 0});
    EXPECT_EQ(Call(F_MpPotentialStep, mover, {300, 100, 4, 0}), 0);
    EXPECT_DOUBLE_EQ(mover->i_direction, 30);
    EXPECT_EQ(Call(F_MpPotentialStep, mover, {100, 100, 4, 0}), 1) << "on the goal";
}

TEST_F(PlanningTest, PotentialStepTakesTheGoalWithinOneStep)
{
    CInstance* mover = Add(m_mover, 100, 100);
    // The goal is 3 away with a step of 4, so the mover lands on it exactly and does not overshoot
    // to 96. The next goal is far off, and a full step gives 97 - 4 = 93.
    EXPECT_EQ(Call(F_MpPotentialStep, mover, {100, 97, 4, 0}), 1);
    EXPECT_EQ(mover->i_y, 97);
    EXPECT_DOUBLE_EQ(mover->i_direction, 90);
    EXPECT_EQ(Call(F_MpPotentialStep, mover, {100, 50, 4, 0}), 0);
    EXPECT_DOUBLE_EQ(mover->i_y, 93);
}

TEST_F(PlanningTest, PotentialPathGoesAroundAnObstacle)
{
    const int32_t path = NewPath();
    CInstance* wall = Add(m_wall, 60, 100, true);
    CInstance* mover = Add(m_mover, 0, 100);
    EXPECT_EQ(Call(F_MpPotentialPath, mover, {double(path), 150, 100, 4, 4, 0}), 1);
    const CPath& p = *PathAt(path);
    // A way round needs at least one point between start and goal. Stopping here also protects the
    // indexed reads that follow.
    ASSERT_GE(p.Count(), 3);
    EXPECT_EQ(p.GetPoint(0).x, 0);
    EXPECT_EQ(p.GetPoint(p.Count() - 1).x, 150);
    EXPECT_EQ(p.GetPoint(p.Count() - 1).y, 100);
    for (const RWayPoint& w : p.i_points) {
        // A stand-alone instance with the mover's shape is placed on each recorded point, which
        // tests the whole route without moving the mover.
        CInstance probe(w.x, w.y, 199999, m_mover);
        probe.ChangeSpriteIndex(m_square);
        EXPECT_FALSE(probe.Collision_Instance(*wall, true)) << w.x << "," << w.y;
    }
    EXPECT_EQ(mover->i_x, 0);
    EXPECT_EQ(mover->i_y, 100);
    EXPECT_EQ(mover->i_direction, 0);
}

// A mover that cannot move at all never lengthens the path, so without a limit on the
// steps that leave it in place the search would never end.
TEST_F(PlanningTest, EveryPotentialPathTerminates)
{
    struct Case {
        const char* name;
        bool onspot;
        bool byObject;
        double maxrot, factor;
    };
    // The factor of 1e9 puts the length limit far out of reach, so only the limit on still steps
    // can end these searches. The turn sizes cover both extremes as well as an ordinary 30.
    const Case cases[] = {
        {"boxed in, turning on the spot", true, false, 30, 1e9},
        {"boxed in, not turning", false, false, 30, 1e9},
        {"boxed in, smallest turn", true, false, 1, 1e9},
        {"boxed in by an object", true, true, 30, 1e9},
        {"boxed in, largest turn", true, false, 1e6, 1e9},
    };
    for (const auto& c : cases) {
        SetUp();
        Call(F_MpPotentialSettings, nullptr, {c.maxrot, 10, 3, c.onspot ? 1.0 : 0.0});
        // For the object variant the walls are not solid, so they can block only through the
        // object check.
        BoxIn([&](double x, double y) { Add(m_wall, x, y, !c.byObject); });
        CInstance* mover = Add(m_mover, 100, 100);
        mover->ChangeDirection(10);
        const int32_t path = NewPath();
        const double result = c.byObject ? Call(F_MpPotentialPathObject, mover, {double(path), 300, 100, 4, c.factor, double(m_wall)})
                                         : Call(F_MpPotentialPath, mover, {double(path), 300, 100, 4, c.factor, 0});
        EXPECT_EQ(result, 0) << c.name;
        // The extra one leaves room for the starting point.
        EXPECT_LE(PathAt(path)->Count(), Motion_StillStepLimit() + 1) << c.name;
        EXPECT_EQ(mover->i_x, 100) << c.name;
        EXPECT_EQ(mover->i_direction, 10) << c.name;
    }
}

TEST_F(PlanningTest, PotentialPathTowardsAGoalInsideAWallEndsByLength)
{
    const int32_t path = NewPath();
    Add(m_wall, 60, 100, true);
    CInstance* mover = Add(m_mover, 0, 100);
    // The goal lies inside the wall's 60..75 by 100..115 box and can never be free, so the search
    // has to run until the path grows too long.
    EXPECT_EQ(Call(F_MpPotentialPath, mover, {double(path), 66, 106, 4, 3, 0}), 0);
    // The straight distance is about 66.3, and three times that is about 198.8. Allowing two steps
    // of 4 as slack, the path must exceed about 190.8, which rules out giving up early.
    EXPECT_GT(PathAt(path)->PathLength(), 3 * std::hypot(66, 6) - 8);
    EXPECT_EQ(mover->i_x, 0);
}

}  // namespace
}  // namespace planningtest
