/*
 * Keeps the linked fields of an instance in step: direction and speed with their two components,
 * and the bounding box with whatever shapes it. The setters write one field and then recompute
 * what depends on it, whereas creation writes fields directly and computes the box at the end. In
 * a step, friction and gravity feed the components through the speed functions, and path following
 * turns a fraction of the path into a position. The box comes from the shape of the mask sprite,
 * so a direct write to position, scale, angle, sprite or mask needs ComputeBoundingBox afterwards.
 * Saving and loading bypass the setters and depend on one shared field order.
 */
#include "world/Instance.h"

#include <algorithm>
#include <cmath>

#include "core/Angle.h"
#include "core/CStream.h"
#include "core/Numeric.h"
#include "world/Object.h"
#include "world/Path.h"

// An alarm at -1 is unset, the same answer GetAlarm gives for an index out of range.
std::array<int32_t, CInstance::kAlarmCount> CInstance::DefaultAlarms()
{
    std::array<int32_t, kAlarmCount> alarms;
    alarms.fill(-1);
    return alarms;
}

void CInstance::Create(double x, double y, int32_t id, int32_t objectIndex)
{
    *this = CInstance();
    // Start writes only some of the fields, so the reset before it is what clears old motion,
    // alarms, path and variables.
    Start(x, y, id, objectIndex);
}

// What the constructor does on an instance of defaults, which a new one has already.
void CInstance::Start(double x, double y, int32_t id, int32_t objectIndex)
{
    // The box computed in here still uses the old position, which is why it is computed again once
    // x and y are set.
    ChangeObjectIndex(objectIndex);
    i_x = i_xstart = i_xprevious = x;
    i_y = i_ystart = i_yprevious = y;
    i_id = id;
    ComputeBoundingBox();
}

// Copies member by member, so the counted fields adjust their tallies through their own
// assignment.
void CInstance::Assign(const CInstance& other)
{
    if (this != &other)
        *this = other;
}

CObject* CInstance::Object() const { return Object_Exists(i_objectindex) ? Object_Get(i_objectindex) : nullptr; }

void CInstance::MoveTo(double x, double y)
{
    // Both coordinates are written before the box is computed, so one move costs one computation.
    i_x = x;
    i_y = y;
    ComputeBoundingBox();
}

// hspeed and vspeed from direction and speed.
void CInstance::ComputeComponents()
{
    // Room y grows downwards, hence the minus on the sine: direction 90 at speed 4 gives vspeed
    // -4, which is up.
    i_hspeed = Real_SnapWhole(Deg_Cos(i_direction) * i_speed);
    i_vspeed = Real_SnapWhole(-Deg_Sin(i_direction) * i_speed);
}

// Direction and speed from hspeed and vspeed.
void CInstance::ComputeDirectionAndSpeed()
{
    // The reverse of ComputeComponents. The angle from atan2 runs clockwise on screen and is
    // turned round: components 1 and 1 give 45, hence direction 315. With hspeed 0 the direction
    // is picked directly, and with both at 0 it becomes 0. Speed comes out of a square root, so a
    // negative speed turns positive here and the direction flips instead.
    double direction;
    if (i_hspeed != 0) {
        double a = Rad_ToDeg(std::atan2(i_vspeed, i_hspeed));
        direction = a > 0 ? 360 - a : -a;
    } else {
        direction = i_vspeed > 0 ? 270 : i_vspeed == 0 ? 0 : 90;
    }
    direction = Real_SnapWhole(direction);
    // Wraps into one turn; a direction that snapped to 360 becomes 0.
    i_direction = direction - 360 * std::floor(direction / 360);
    i_speed = Real_SnapWhole(std::sqrt(i_hspeed * i_hspeed + i_vspeed * i_vspeed));
}

void CInstance::ChangeDirection(double value)
{
    if (value == i_direction)
        return;
    // Any number of turns is removed, in both senses: 450 becomes 90 and -90 becomes 270.
    i_direction = value - 360 * std::floor(value / 360);
    ComputeComponents();
}

// Keeps the direction, even at speed 0, so a later speed carries on the same way. A negative speed
// moves the instance backwards along its direction.
void CInstance::ChangeSpeed(double value)
{
    if (value == i_speed)
        return;
    i_speed = value;
    ComputeComponents();
}

// The other component stays as it is, so both direction and speed may change.
void CInstance::ChangeHspeed(double value)
{
    if (value == i_hspeed)
        return;
    i_hspeed = value;
    ComputeDirectionAndSpeed();
}

void CInstance::ChangeVspeed(double value)
{
    if (value == i_vspeed)
        return;
    i_vspeed = value;
    ComputeDirectionAndSpeed();
}

void CInstance::ChangeImageScaleX(double value)
{
    if (value == i_imagescalex)
        return;
    i_imagescalex = value;
    ComputeBoundingBox();
}

void CInstance::ChangeImageScaleY(double value)
{
    if (value == i_imagescaley)
        return;
    i_imagescaley = value;
    ComputeBoundingBox();
}

void CInstance::ChangeImageAngle(double value)
{
    if (value == i_imageangle)
        return;
    i_imageangle = value;
    ComputeBoundingBox();
}

void CInstance::ChangeSpriteIndex(int32_t sprite)
{
    i_spriteindex = sprite;
    // With 4 images, an index of 3.9 stays and 4.0 goes back to 0. A sprite without images also
    // puts it back to 0.
    if (Real_Floor(i_imageindex) >= InstanceMask_ImageCount(sprite))
        i_imageindex = 0;
    ComputeBoundingBox();
}

void CInstance::ChangeMaskIndex(int32_t sprite)
{
    i_maskindex = sprite;
    ComputeBoundingBox();
}

// When the index names no object, the sprite, mask, depth and flags stay as they were.
void CInstance::ChangeObjectIndex(int32_t object)
{
    i_objectindex = object;
    if (const CObject* obj = Object()) {
        ChangeSpriteIndex(obj->o_spriteindex);
        i_maskindex = obj->o_mask;
        i_depth = obj->o_depth;
        i_solid = obj->o_solid;
        i_visible = obj->o_visible;
        i_persistent = obj->o_persistent;
    }
    // The mask was written directly after the sprite's own box computation, so the box has to be
    // computed once more.
    ComputeBoundingBox();
}


int32_t CInstance::ImageCount() const { return InstanceMask_ImageCount(i_spriteindex); }

void CInstance::AddTo_Speed(double direction, double amount)
{
    // Adding amount 1 in direction 270 raises vspeed by 1, which is downwards.
    i_hspeed += Deg_Cos(direction) * amount;
    i_vspeed -= Deg_Sin(direction) * amount;
    ComputeDirectionAndSpeed();
}

void CInstance::ApplyFrictionAndGravity()
{
    if (i_friction != 0) {
        const double speed = i_speed;
        // Friction works against the sign of the speed. Speed 3 with friction 5 gives -2, and the
        // changed sign means it overshot, so the instance stops instead of reversing. An instance
        // at speed 0 is not set moving by friction.
        const double candidate = speed > 0 ? speed - i_friction : speed + i_friction;
        if ((speed > 0 && candidate < 0) || (speed < 0 && candidate > 0))
            ChangeSpeed(0);
        else if (speed != 0)
            ChangeSpeed(candidate);
    }
    // Gravity comes after friction, so what it adds in this step is not slowed until the next one.
    if (i_gravity != 0)
        AddTo_Speed(i_gravitydir, i_gravity);
}

void CInstance::ComputeBoundingBox()
{
    RSpriteShape shape;
    // An instance without a shape gets the far-away box rather than keeping one from an earlier
    // sprite.
    if (!InstanceMask_Shape(MaskSprite(), shape)) {
        i_bbox = {kNoBox, kNoBox, kNoBox, kNoBox};
        return;
    }
    const TRect& b = shape.bbox;
    const double sx = i_imagescalex, sy = i_imagescaley;
    if (i_imageangle == 0) {
        TRect r;
        // Box edges are inclusive, so the right edge is scaled as the column after the last one
        // and then moved back by 1. Columns 0 to 15 with origin 0, scale 2 and x 100 give 100 to
        // 131, which is 32 columns.
        r.left = Real_RoundToInt32((b.left - shape.xorig) * sx + i_x);
        r.right = Real_RoundToInt32((b.right - shape.xorig + 1) * sx + i_x - 1);
        r.top = Real_RoundToInt32((b.top - shape.yorig) * sy + i_y);
        r.bottom = Real_RoundToInt32(i_y + (b.bottom - shape.yorig + 1) * sy - 1);
        // A negative scale mirrors the shape and can put right below left; the overlap tests need
        // them in order.
        if (r.right < r.left)
            std::swap(r.left, r.right);
        if (r.bottom < r.top)
            std::swap(r.top, r.bottom);
        i_bbox = r;
        return;
    }
    const double c = Deg_Cos(i_imageangle), s = Deg_Sin(i_imageangle);
    // Edges as offsets from the origin, scaled but not yet turned.
    const double x1 = (std::min(b.left, b.right) - shape.xorig) * sx;
    const double x2 = (std::max(b.left, b.right) - shape.xorig + 1) * sx - 1;
    const double y1 = (std::min(b.top, b.bottom) - shape.yorig) * sy;
    const double y2 = (std::max(b.top, b.bottom) - shape.yorig + 1) * sy - 1;
    // A turned point lies at c*x + s*y across and c*y - s*x down. Both terms vary independently
    // over the corners, so the smallest sum is the sum of the smallest terms, and no corner has to
    // be computed. A 16 by 8 shape with origin 0 at angle 90 reaches from x to x + 7 and from y -
    // 15 to y.
    i_bbox.left = Real_RoundToInt32(i_x + std::min(c * x1, c * x2) + std::min(s * y1, s * y2));
    i_bbox.right = Real_RoundToInt32(i_x + std::max(c * x1, c * x2) + std::max(s * y1, s * y2));
    i_bbox.top = Real_RoundToInt32(i_y + std::min(c * y1, c * y2) - std::max(s * x1, s * x2));
    i_bbox.bottom = Real_RoundToInt32(i_y + std::max(c * y1, c * y2) - std::min(s * x1, s * x2));
}

void CInstance::Assign_Path(int32_t path, double speed, double scale, double orientation, bool relative,
                            int32_t endAction)
{
    i_pathindex = path;
    if (path < 0)
        return;
    const CPath* p = Path_Get(path);
    if (p && p->PathLength() > 0) {
        i_pathspeed = speed;
        // A negative speed follows the path backwards, so it starts from the far end.
        const double start = speed < 0 ? 1 : 0;
        i_pathposition = i_pathpositionprevious = start;
        i_pathscale = scale;
        // A negative scale is not accepted: control falls through to the last line, which leaves
        // the instance without a path.
        if (scale >= 0) {
            i_pathorientation = orientation;
            i_pathend = endAction;
            // An absolute path pulls the instance to its starting point; a relative one is laid
            // out from where the instance stands.
            if (!relative) {
                RIntPoint at = p->GetPosition(start);
                SetPosition(at.x, at.y);
            }
            i_pathxstart = i_x;
            i_pathystart = i_y;
            return;
        }
    }
    // Reached for an unknown path, one without length, or a negative scale; it undoes the index
    // stored at the top.
    i_pathindex = -1;
}

bool CInstance::FollowPath()
{
    const CPath* p = Path_Get(i_pathindex);
    // A scale of 0 would divide by zero below; such an instance stays where it is.
    if (!p || p->PathLength() <= 0 || i_pathspeed == 0 || i_pathscale == 0)
        return false;
    // Path speed is turned into a fraction of the length. Speed 4, point speed 100, scale 1 and
    // length 200 advance the position by 0.02; scale 2 halves that, because the path as laid out
    // is twice as long.
    const double pointSpeed = p->Speed(i_pathposition);
    i_pathposition += i_pathspeed * (pointSpeed / (i_pathscale * 100)) / p->PathLength();

    // Offsets are taken from the first point, which is the pivot for orientation and scale.
    const RIntPoint first = p->GetPosition(0);
    const double c = Deg_Cos(i_pathorientation), s = Deg_Sin(i_pathorientation);
    bool ended = false;
    // The end passed is the far one when the position ran past 1, the start otherwise.
    if (i_pathposition >= 1 || i_pathposition <= 0) {
        ended = true;
        const bool forward = i_pathposition >= 1;
        switch (i_pathend) {
        case kPathEndRestart:
            // The overshoot is kept: 1.02 becomes 0.02.
            i_pathposition += forward ? -1 : 1;
            break;
        case kPathEndContinue: {
            // The layout's start moves by the turned and scaled vector from first to last point,
            // so the next lap begins where this one ended.
            const RIntPoint last = p->GetPosition(1);
            const double dx = last.x - first.x, dy = last.y - first.y;
            const double vx = (c * dx + s * dy) * i_pathscale, vy = (c * dy - s * dx) * i_pathscale;
            i_pathxstart += forward ? vx : -vx;
            i_pathystart += forward ? vy : -vy;
            i_pathposition += forward ? -1 : 1;
            break;
        }
        case kPathEndReverse:
            if (forward) {
                // Bounces off the end: 1.02 becomes 0.98 and the speed turns negative. At the
                // start, -0.02 becomes 0.02 and the speed turns positive.
                i_pathposition = 2 - i_pathposition;
                i_pathspeed = -std::fabs(i_pathspeed);
            } else {
                i_pathposition = -i_pathposition;
                i_pathspeed = std::fabs(i_pathspeed);
            }
            break;
        default:
            // Stopping leaves the instance at the end it reached.
            i_pathposition = forward ? 1 : 0;
            // Only the index is cleared; the path pointer is still used below to place the
            // instance on the end point.
            i_pathindex = -1;
            break;
        }
    }
    const RIntPoint at = p->GetPosition(i_pathposition);
    const double dx = at.x - first.x, dy = at.y - first.y;
    const double tx = (c * dx + s * dy) * i_pathscale + i_pathxstart;
    const double ty = (c * dy - s * dx) * i_pathscale + i_pathystart;
    // Setting the step as components turns the direction along the path, and speed 0 then keeps
    // that direction while stopping ordinary motion from moving the instance a second time. This
    // has to precede SetPosition, since the differences need the old position.
    ChangeHspeed(tx - i_x);
    ChangeVspeed(ty - i_y);
    ChangeSpeed(0);
    SetPosition(tx, ty);
    return ended;
}

// The order and types of these writes are the record's layout, with no tags between fields, so any
// change here must be mirrored in LoadFromStream.
void CInstance::SaveToStream(CStream& s) const
{
    s.WriteInteger(i_id);
    s.WriteInteger(i_spriteindex);
    for (double v : {i_imageindex, i_imagespeed, i_imagescalex, i_imagescaley, i_imageangle, i_imagealpha})
        s.WriteReal(v);
    s.WriteInteger(static_cast<int32_t>(i_imageblend));
    s.WriteInteger(i_maskindex);
    // The element type is spelled out because counted fields and plain doubles are mixed, and a
    // bare list could not deduce one type.
    for (double v : std::initializer_list<double>{i_depth, i_x, i_y, i_xstart, i_ystart, i_xprevious, i_yprevious,
                                                  i_direction, i_speed, i_friction, i_gravitydir, i_gravity, i_hspeed,
                                                  i_vspeed})
        s.WriteReal(v);
    // Written as left, right, top, bottom, which is not the member order of TRect.
    for (int32_t v : {i_bbox.left, i_bbox.right, i_bbox.top, i_bbox.bottom})
        s.WriteInteger(v);
    s.WriteBoolean(i_visible);
    s.WriteBoolean(i_solid);
    s.WriteBoolean(i_persistent);
    s.WriteInteger(i_objectindex);
    for (int32_t alarm : i_timer)
        s.WriteInteger(alarm);
    s.WriteBoolean(i_marked);
    s.WriteBoolean(i_deactivated);
    s.WriteInteger(i_pathindex);
    for (double v : {i_pathposition, i_pathpositionprevious, i_pathspeed, i_pathscale, i_pathorientation})
        s.WriteReal(v);
    s.WriteInteger(i_pathend);
    s.WriteReal(i_pathxstart);
    s.WriteReal(i_pathystart);
    s.WriteInteger(i_timelineindex);
    s.WriteReal(i_timelineposition);
    s.WriteReal(i_timelinespeed);
    s.WriteBoolean(i_timelinerunning);
    s.WriteBoolean(i_timelineloop);
    s.WriteString(i_initcode);
    i_vars.SaveToStream(s);
}

bool CInstance::LoadFromStream(CStream& s)
{
    *this = CInstance();
    // Fields are filled directly, since the setters would recompute the box and direction from a
    // half-loaded record.
    i_id = s.ReadInteger();
    i_spriteindex = s.ReadInteger();
    for (double* v : {&i_imageindex, &i_imagespeed, &i_imagescalex, &i_imagescaley, &i_imageangle, &i_imagealpha})
        *v = s.ReadReal();
    i_imageblend = static_cast<uint32_t>(s.ReadInteger());
    i_maskindex = s.ReadInteger();
    // The counted fields take their values through their own assignment.
    i_depth = s.ReadReal();
    i_x = s.ReadReal();
    i_y = s.ReadReal();
    for (double* v : {&i_xstart, &i_ystart, &i_xprevious, &i_yprevious, &i_direction, &i_speed})
        *v = s.ReadReal();
    i_friction = s.ReadReal();
    i_gravitydir = s.ReadReal();
    for (TMotionReal* v : {&i_gravity, &i_hspeed, &i_vspeed})
        *v = s.ReadReal();
    for (int32_t* v : {&i_bbox.left, &i_bbox.right, &i_bbox.top, &i_bbox.bottom})
        *v = s.ReadInteger();
    i_visible = s.ReadBoolean();
    i_solid = s.ReadBoolean();
    i_persistent = s.ReadBoolean();
    i_objectindex = s.ReadInteger();
    for (int32_t& alarm : i_timer)
        alarm = s.ReadInteger();
    i_marked = s.ReadBoolean();
    i_deactivated = s.ReadBoolean();
    i_pathindex = s.ReadInteger();
    for (double* v : {&i_pathposition, &i_pathpositionprevious, &i_pathspeed, &i_pathscale, &i_pathorientation})
        *v = s.ReadReal();
    i_pathend = s.ReadInteger();
    i_pathxstart = s.ReadReal();
    i_pathystart = s.ReadReal();
    i_timelineindex = s.ReadInteger();
    i_timelineposition = s.ReadReal();
    i_timelinespeed = s.ReadReal();
    i_timelinerunning = s.ReadBoolean();
    i_timelineloop = s.ReadBoolean();
    i_initcode = s.ReadString();
    // Only the variable list decides the result; by then the other fields have already been
    // replaced.
    return i_vars.LoadFromStream(s);
}
