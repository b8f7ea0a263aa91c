#pragma once
// A live instance in a room: position and motion, sprite and image state, depth, mask
// and bounding box, flags, its object, 12 alarms, its variables, the path it follows
// and the time line it runs. The setters keep the couplings between fields: speed and
// direction with the two components, and the bounding box with position, scale, angle,
// sprite and mask.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "core/VariableList.h"
#include "world/InstanceMask.h"

class CObject;
class CStream;

// The box of an instance that has no shape: far outside every room.
constexpr int32_t kNoBox = -100000;

enum : int32_t {
    kPathEndStop = 0,
    kPathEndRestart = 1,
    kPathEndContinue = 2,
    kPathEndReverse = 3,
};

// A field of the instances whose values that call for work in a step are counted over
// every instance there is, so that a step can tell without a walk that no instance needs
// that work. Every write goes through it (construction, copies and destruction too), so
// the count is never out of step with the values. The world runs on one thread.
template <typename T, typename TRule> class TTallied {
public:
    TTallied(T value = T()) : m_value(value) { Note(1); }
    TTallied(const TTallied& other) : m_value(other.m_value) { Note(1); }
    ~TTallied() { Note(-1); }
    TTallied& operator=(const TTallied& other)
    {
        Set(other.m_value);
        return *this;
    }
    TTallied& operator=(T value)
    {
        Set(value);
        return *this;
    }
    TTallied& operator+=(T amount) { return *this = m_value + amount; }
    TTallied& operator-=(T amount) { return *this = m_value - amount; }
    operator T() const { return m_value; }
    T Value() const { return m_value; }

    // The values anywhere that call for work.
    static int64_t Count() { return s_count; }

private:
    void Note(int64_t change)
    {
        if (TRule::Counts(m_value))
            s_count += change;
    }
    void Set(T value)
    {
        Note(-1);
        m_value = value;
        Note(1);
    }

    T m_value;
    static inline int64_t s_count = 0;
};

// Speeds, friction and gravity that are not 0 move an instance (so does not a number).
struct RMotionRule {
    static bool Counts(double value) { return value != 0; }
};
// A position that is not a number is placed again by every motion (it never equals
// itself), so its box is computed again.
struct RPositionRule {
    static bool Counts(double value) { return std::isnan(value); }
};
// An index from 0 up names a path the instance follows.
struct RPathRule {
    static bool Counts(int32_t value) { return value >= 0; }
};
// A marked instance is to be removed.
struct RMarkRule {
    static bool Counts(bool value) { return value; }
};
using TMotionReal = TTallied<double, RMotionRule>;
using TPositionReal = TTallied<double, RPositionRule>;

// Aligned to a cache line, so the fields a step reads together share the fewest lines.
class alignas(64) CInstance {
public:
    static constexpr int kAlarmCount = 12;

    CInstance() = default;
    // Sets the object first (which brings its sprite, mask, depth and flags), then the
    // position, the id and the defaults, and computes the box.
    CInstance(double x, double y, int32_t id, int32_t objectIndex) { Start(x, y, id, objectIndex); }
    // Back to the defaults, then as the constructor above.
    void Create(double x, double y, int32_t id, int32_t objectIndex);
    // Copies every field and the variables of the other instance, the id included.
    void Assign(const CInstance& other);

    // The object definition; none when the index names no existing object. Looked up
    // every time, so an object deleted at run time is never reached through an instance.
    CObject* Object() const;

    // Moves the instance; the box is computed again only when the position changes.
    void SetPosition(double x, double y)
    {
        if (x != i_x || y != i_y)
            MoveTo(x, y);
    }
    void ChangeDirection(double value);
    void ChangeSpeed(double value);
    void ChangeHspeed(double value);
    void ChangeVspeed(double value);
    void ChangeImageScaleX(double value);
    void ChangeImageScaleY(double value);
    void ChangeImageAngle(double value);
    void ChangeSpriteIndex(int32_t sprite);
    void ChangeMaskIndex(int32_t sprite);
    void ChangeObjectIndex(int32_t object);
    // Path positions are fractions of the path: NaN becomes 0, the rest is kept in 0..1.
    void ChangePathPosition(double value) { i_pathposition = ClampFraction(value); }
    void ChangePathPositionPrevious(double value) { i_pathpositionprevious = ClampFraction(value); }
    void ChangePathSpeed(double value) { i_pathspeed = value; }

    int32_t GetAlarm(int i) const { return i >= 0 && i < kAlarmCount ? i_timer[static_cast<size_t>(i)] : -1; }
    void SetAlarm(int i, int32_t value)
    {
        if (i >= 0 && i < kAlarmCount)
            i_timer[static_cast<size_t>(i)] = value;
    }
    int32_t ImageCount() const;

    // Adds a motion of the given amount in the given direction.
    void AddTo_Speed(double direction, double amount);
    // Friction and gravity, once per step before the motion.
    void Adapt_Speed()
    {
        if (i_friction != 0 || i_gravity != 0)
            ApplyFrictionAndGravity();
    }
    // Starts a path (a negative index ends the current one).
    void Assign_Path(int32_t path, double speed, double scale, double orientation, bool relative, int32_t endAction);
    // Moves one step along the path; true when the path's end was passed. No index
    // below 0 names a path.
    bool Adapt_Path() { return i_pathindex >= 0 && FollowPath(); }

    // The box from the mask sprite at the current position, scale and angle.
    void ComputeBoundingBox();

    bool Collision_Point(double x, double y, bool precise) const;
    bool Collision_Rectangle(double x1, double y1, double x2, double y2, bool precise) const;
    bool Collision_Ellipse(double x1, double y1, double x2, double y2, bool precise) const;
    bool Collision_Line(double x1, double y1, double x2, double y2, bool precise) const;
    bool Collision_Instance(const CInstance& other, bool precise) const;

    // The instance record of saved games, its variables last. Loading keeps the stored
    // box; false for a damaged variable list.
    void SaveToStream(CStream& stream) const;
    [[nodiscard]] bool LoadFromStream(CStream& stream);

    // Whether any instance there is has a speed, friction or gravity other than 0, a
    // path or a position that is not a number: without one, the step's motion would
    // change nothing.
    static bool AnyMoves()
    {
        return TMotionReal::Count() > 0 || decltype(i_pathindex)::Count() > 0 || TPositionReal::Count() > 0;
    }
    // Whether any instance there is is marked to be removed.
    static bool AnyMarked() { return decltype(i_marked)::Count() > 0; }

    // The sprite that gives the shape: the mask when set, else the sprite.
    int32_t MaskSprite() const { return i_maskindex >= 0 ? i_maskindex : i_spriteindex; }

    // The fields every step reads or writes for every instance come first, in the
    // instance's first two cache lines, so that a step over many instances (the previous
    // position kept, the step event's walk, the box of a move, the sort and walk of the
    // drawing, the animation) touches no other line of each. The first holds the position
    // and what the keeping of the previous one and the motion read.
    TPositionReal i_x = 0, i_y = 0;
    double i_xprevious = 0, i_yprevious = 0;
    double i_pathposition = 0;
    double i_pathpositionprevious = 0;
    TMotionReal i_hspeed = 0, i_vspeed = 0;
    // The second: what the walks over the instances ask of each, and the animation.
    double i_depth = 0;
    TRect i_bbox{kNoBox, kNoBox, kNoBox, kNoBox};
    TTallied<int32_t, RPathRule> i_pathindex = -1;
    int32_t i_spriteindex = -1;
    int32_t i_maskindex = -1;
    int32_t i_objectindex = -1;
    int32_t i_id = 0;
    TTallied<bool, RMarkRule> i_marked = false;
    bool i_visible = true;
    bool i_timelinerunning = false;
    bool i_deactivated = false;
    double i_imageindex = 0;
    double i_imagespeed = 1;

    TMotionReal i_friction = 0;
    TMotionReal i_gravity = 0;
    CVariableList i_vars;  // the instance's own variables
    double i_imagescalex = 1, i_imagescaley = 1;
    double i_imageangle = 0;
    double i_imagealpha = 1;
    uint32_t i_imageblend = 16777215;
    int32_t i_timelineindex = -1;
    double i_xstart = 0, i_ystart = 0;
    double i_direction = 0;
    double i_speed = 0;
    double i_gravitydir = 270;
    std::array<int32_t, kAlarmCount> i_timer = DefaultAlarms();
    double i_pathspeed = 0;
    double i_pathscale = 1;
    double i_pathorientation = 0;
    int32_t i_pathend = kPathEndStop;
    bool i_solid = false;
    bool i_persistent = false;
    bool i_timelineloop = false;
    double i_pathxstart = 0, i_pathystart = 0;
    double i_timelineposition = 0;
    double i_timelinespeed = 1;
    std::string i_initcode;

private:
    static std::array<int32_t, kAlarmCount> DefaultAlarms();
    // Written so that it compiles to two selects: not a number fails the first test.
    static double ClampFraction(double value)
    {
        const double low = value >= 0 ? value : 0.0;
        return low <= 1 ? low : 1.0;
    }
    void Start(double x, double y, int32_t id, int32_t objectIndex);
    void MoveTo(double x, double y);
    void ApplyFrictionAndGravity();
    bool FollowPath();
    void ComputeComponents();
    void ComputeDirectionAndSpeed();
    RMaskPlacement Placement() const;
    bool HasMaskImages() const;
    bool BoxOverlaps(double x1, double y1, double x2, double y2) const;
};
// Every instance of a room is held whole: seven cache lines, the first two the step's.
static_assert(sizeof(CInstance) <= 7 * 64, "an instance outgrew its seven cache lines");
