/*
 * Moves an instance towards a goal one step at a time, either straight or by trying directions
 * that fan out from the goal's. The two path functions run these same steps on the real instance,
 * add each place to a path and then put the instance back. A step asks Motion_PlaceFree before it
 * moves, and leaves the place as it is when the answer is no. The potential steps also read the
 * shared settings, which hold for every instance.
 */
#include "world/MotionPlanning.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Numeric.h"
#include "world/Instance.h"
#include "world/Path.h"
#include "world/RunCommands.h"

namespace {

constexpr double kPointSpeed = 100;

double Radians(double degrees) { return degrees * std::numbers::pi / 180; }

// The direction and place of an instance, to put it back after a simulated route.
struct RSavedPlace {
    explicit RSavedPlace(const CInstance& i) : x(i.i_x), y(i.i_y), direction(i.i_direction) {}
    void Restore(CInstance& i) const
    {
        i.SetPosition(x, y);
        i.ChangeDirection(direction);
    }
    double x, y, direction;
};

// Drops earlier points and leaves the path open, since a route ends at its goal and does not
// return to the start.
void Path_Begin(CPath& path)
{
    path.Clear();
    path.ChangeKind(0);
    path.ChangeClosed(false);
}

bool AllFinite(std::initializer_list<double> values)
{
    return std::all_of(values.begin(), values.end(), [](double v) { return std::isfinite(v); });
}

// What one potential step works with.
struct RPotential {
    CInstance* instance;
    int32_t obj;
    bool checkall;
    double stepsize;
};

// The turn limit, the point ahead and the landing point are tested in that order, and the instance
// changes only when all three pass. With a stepsize of 4 and a factor of 3 the places 12 and 4
// pixels away are tested, not those between.
bool Motion_TryPotentialDirection(const RPotential& p, double c)
{
    CInstance& i = *p.instance;
    if (Motion_AngleDifference(i.i_direction, c) > Motion_MaxRotation)
        return false;
    // The sine is negated because y grows downwards: 90 degrees gives dy = -1, which is up.
    const double dx = std::cos(Radians(c)), dy = -std::sin(Radians(c));
    const double ahead = p.stepsize * Motion_AheadFactor;
    if (!Motion_PlaceFree(&i, p.obj, p.checkall, i.i_x + dx * ahead, i.i_y + dy * ahead))
        return false;
    const double nx = i.i_x + dx * p.stepsize, ny = i.i_y + dy * p.stepsize;
    if (!Motion_PlaceFree(&i, p.obj, p.checkall, nx, ny))
        return false;
    i.ChangeDirection(c);
    i.SetPosition(nx, ny);
    return true;
}

}  // namespace

int Motion_StillStepLimit()
{
    // At 30 degrees a turn this is 12 + 1 = 13 steps; at 50 it is 7.2, rounded up to 8, plus 1.
    return static_cast<int>(Real_Trunc(std::ceil(360 / Motion_MaxRotation))) + 1;
}

bool Motion_PlaceFree(CInstance* instance, int32_t obj, bool checkall, double x, double y)
{
    if (obj == kOwnerAll)
        return Place_Check(instance, checkall, x, y);
    // Place_Meeting reports a hit, so its answer is turned round to mean free.
    return !Place_Meeting(instance, obj, x, y);
}

double Motion_DirectionTo(double x1, double y1, double x2, double y2)
{
    if (x2 == x1) {
        if (y2 > y1)
            return 270;
        return y2 < y1 ? 90 : 0;
    }
    const double a = std::atan2(y2 - y1, x2 - x1) * 180 / std::numbers::pi;
    // atan2 is positive for a goal below. From (0, 0) to (1, 1) it gives 45 and the result is 315;
    // to (1, -1) it gives -45 and the result is 45.
    return a > 0 ? 360 - a : -a;
}

double Motion_AngleDifference(double a, double b)
{
    auto wrap = [](double v) {
        v = std::fmod(v, 360.0);
        return v < 0 ? v + 360 : v;
    };
    // Directions 350 and 10 differ by 340 here, which the next line turns into 20.
    const double d = std::fabs(wrap(a) - wrap(b));
    return d > 180 ? 360 - d : d;
}

bool Motion_LinearStep(CInstance* instance, int32_t obj, bool checkall, double xgoal, double ygoal,
                       double stepsize)
{
    CInstance& i = *instance;
    if (i.i_x == xgoal && i.i_y == ygoal)
        return true;
    const double d = std::hypot(xgoal - i.i_x, ygoal - i.i_y);
    double nx = xgoal, ny = ygoal;
    bool reached = true;
    if (d > stepsize) {
        // With stepsize 5 and a goal 30 right and 40 down, d is 50 and the move is 3 right and 4
        // down.
        nx = i.i_x + stepsize * (xgoal - i.i_x) / d;
        ny = i.i_y + stepsize * (ygoal - i.i_y) / d;
        reached = false;
    }
    if (Motion_PlaceFree(&i, obj, checkall, nx, ny)) {
        // The direction is worked out from the old place, so it has to be set before the position.
        i.ChangeDirection(Motion_DirectionTo(i.i_x, i.i_y, nx, ny));
        i.SetPosition(nx, ny);
    }
    return reached;
}

bool Motion_LinearPath(CInstance* instance, CPath* path, int32_t obj, bool checkall, double xgoal,
                       double ygoal, double stepsize)
{
    // Written as !(stepsize > 0) so that NaN is refused too. A refused call leaves the path as it
    // was.
    if (!path || !(stepsize > 0) || !AllFinite({xgoal, ygoal, stepsize}))
        return false;
    CInstance& i = *instance;
    const RSavedPlace saved(i);
    Path_Begin(*path);
    bool result = false;
    for (;;) {
        path->AddPoint(i.i_x, i.i_y, kPointSpeed);
        const double px = i.i_x, py = i.i_y;
        if (Motion_LinearStep(&i, obj, checkall, xgoal, ygoal, stepsize)) {
            result = true;
            break;
        }
        // An instance that did not move would try the same step again for ever, so the route ends
        // as blocked. The points up to the block stay in the path.
        if (i.i_x == px && i.i_y == py)
            break;
    }
    if (result)
        path->AddPoint(xgoal, ygoal, kPointSpeed);
    saved.Restore(i);
    return result;
}

void Motion_SetPotentialSettings(double maxrot, double rotstep, double ahead, bool onspot)
{
    // NaN is stored as 1 too: a setting that compares with nothing would stall the search.
    auto atLeastOne = [](double v) { return v >= 1 ? v : 1.0; };
    Motion_MaxRotation = atLeastOne(maxrot);
    Motion_RotationStep = atLeastOne(rotstep);
    Motion_AheadFactor = atLeastOne(ahead);
    Motion_RotateOnSpot = onspot;
}

bool Motion_PotentialStep(CInstance* instance, int32_t obj, bool checkall, double xgoal, double ygoal,
                          double stepsize)
{
    CInstance& i = *instance;
    if (i.i_x == xgoal && i.i_y == ygoal)
        return true;
    if (std::hypot(xgoal - i.i_x, ygoal - i.i_y) <= stepsize) {
        if (Motion_PlaceFree(&i, obj, checkall, xgoal, ygoal)) {
            i.ChangeDirection(Motion_DirectionTo(i.i_x, i.i_y, xgoal, ygoal));
            i.SetPosition(xgoal, ygoal);
        }
        return true;
    }
    const RPotential p{&i, obj, checkall, stepsize};
    const double g = Motion_DirectionTo(i.i_x, i.i_y, xgoal, ygoal);
    // With a step of 10 the candidates are g, then g - 10, g + 10 and so on to g + 170. The first
    // that passes has already moved the instance, and the minus side is tried first. A rotation
    // step of at least 1 makes the loop end.
    for (double r = 0; r < 180; r += Motion_RotationStep) {
        if (Motion_TryPotentialDirection(p, g - r) || Motion_TryPotentialDirection(p, g + r))
            return false;
    }
    // Turning brings other candidates within the turn limit for the next step.
    if (Motion_RotateOnSpot)
        i.ChangeDirection(i.i_direction + Motion_MaxRotation);
    return false;
}

bool Motion_PotentialPath(CInstance* instance, CPath* path, int32_t obj, bool checkall, double xgoal,
                          double ygoal, double stepsize, double factor)
{
    if (!path || !(factor >= 1) || !(stepsize > 0) || !AllFinite({xgoal, ygoal, stepsize, factor}))
        return false;
    CInstance& i = *instance;
    // Taken from the start place before any step: a goal 100 away with factor 4 gives up once the
    // path is longer than 400.
    const double limit = factor * std::hypot(xgoal - i.i_x, ygoal - i.i_y);
    const RSavedPlace saved(i);
    Path_Begin(*path);
    path->AddPoint(i.i_x, i.i_y, kPointSpeed);
    bool result = false;
    // Without this an instance boxed in on every side would never lengthen the path.
    const int stillLimit = Motion_StillStepLimit();
    int still = 0;
    for (;;) {
        const double px = i.i_x, py = i.i_y;
        if (Motion_PotentialStep(&i, obj, checkall, xgoal, ygoal, stepsize)) {
            result = true;
            break;
        }
        path->AddPoint(i.i_x, i.i_y, kPointSpeed);
        if (path->PathLength() > limit)
            break;
        still = (i.i_x == px && i.i_y == py) ? still + 1 : 0;
        if (still >= stillLimit)
            break;
    }
    if (result)
        path->AddPoint(xgoal, ygoal, kPointSpeed);
    saved.Restore(i);
    return result;
}

// The assignment frees the grids but keeps the same state object, so the references in the header
// still name its members.
void MotionPlanning_Reset() { g_motionPlanning = RMotionPlanningState(); }
