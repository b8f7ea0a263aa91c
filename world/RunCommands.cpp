/*
 * Finds, moves, creates, changes and destroys instances of the current room, requests room changes
 * and saves the screen. Collision, place and distance queries all go through FindFirst, which
 * turns an owner (everything, an instance id, or an object with its descendants) into unmarked
 * instances. Place queries put the instance at the tested spot for the length of the scan, and the
 * contact, outside and bounce moves are built on them. Destroying only marks an instance and going
 * to a room only records a pending code, so neither takes effect in full within the call.
 */
#include "world/RunCommands.h"

#include <cmath>
#include <algorithm>
#include <functional>
#include <vector>

#include "core/Angle.h"
#include "core/Ids.h"
#include "core/Numeric.h"
#include "core/SecureMode.h"
#include "graphics/Device.h"
#include "graphics/PngWriter.h"
#include "graphics/Sprite.h"
#include "graphics/TBitmap32.h"
#include "platform/Files.h"
#include "platform/Image.h"
#include "platform/PathTranslate.h"
#include "script/ErrorReport.h"
#include "world/Event.h"
#include "world/EventDispatch.h"
#include "world/Instance.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"

namespace {

// Contact and outside moves stop after this many pixels when no maximum is given.
constexpr int kDefaultMoveSteps = 1000;
// Nearest never picks an instance this far away (squared distance).
constexpr double kNearestLimit = 100000.0 * 100000.0;
// In steps of 10 degrees, 35 tries reach 350 degrees from the start, one step short of a full
// circle.
constexpr int kBounceTries = 35;

using Test = std::function<bool(CInstance&)>;

// The first unmarked instance of the owner, in scanning order, that passes the test.
CInstance* FindFirst(int32_t owner, const Test& test)
{
    CRoom* room = Run_CurrentRoom;
    if (!room)
        return nullptr;
    // Everything and single ids scan the active list; object indexes use the recursive per-object
    // list. The count is taken once, so instances appended by the test are not visited, and a
    // position that no longer exists yields null and is skipped.
    if (owner == kOwnerAll || owner >= kFirstInstanceId) {
        int count = room->r_numb();
        for (int i = 0; i < count; ++i) {
            CInstance* inst = room->GetInstance(i);
            if (!inst || inst->i_marked)
                continue;
            if (owner != kOwnerAll && inst->i_id != owner)
                continue;
            if (test(*inst))
                return inst;
            // An id names one instance: the first active one with it.
            if (owner != kOwnerAll)
                return nullptr;
        }
        return nullptr;
    }
    // A negative owner other than kOwnerAll names nothing.
    if (owner < 0)
        return nullptr;
    int count = room->Obj_Number_Recursive(owner);
    for (int i = 0; i < count; ++i) {
        CInstance* inst = room->Obj_Instance_Recursive(owner, i);
        if (inst && !inst->i_marked && test(*inst))
            return inst;
    }
    return nullptr;
}

// The test given to FindFirst refuses each instance after visiting it, which keeps the scan going
// to the end. For an instance id at most one instance is visited.
void ForEach(int32_t owner, const std::function<void(CInstance&)>& visit)
{
    FindFirst(owner, [&](CInstance& i) {
        visit(i);
        return false;
    });
}

// notMe compares addresses, not ids, so with a null self nobody is left out.
CInstance* FindShape(CInstance* self, int32_t owner, bool notMe, const Test& shape)
{
    return FindFirst(owner, [&](CInstance& i) { return !(notMe && &i == self) && shape(i); });
}

// Self stands at (x, y) while `work` runs, then goes back.
template <typename F>
auto AtPlace(CInstance* self, double x, double y, F work)
{
    // The old coordinates are put back as saved rather than by subtracting an offset, so no
    // rounding error builds up over repeated tests. The result is taken before the move back,
    // because the collision tests depend on where self stands.
    const double ox = self->i_x, oy = self->i_y;
    self->SetPosition(x, y);
    auto result = work();
    self->SetPosition(ox, oy);
    return result;
}

// Without an instance the answer is false, so callers treat the place as blocked. Self is not
// filtered out of the scan; what a test against itself gives is up to Collision_Instance.
bool PlaceClear(CInstance* self, double x, double y, bool solidOnly)
{
    if (!self)
        return false;
    return AtPlace(self, x, y, [&] {
        return FindFirst(kOwnerAll, [&](CInstance& i) {
                   return (!solidOnly || i.i_solid) && self->Collision_Instance(i, true);
               }) == nullptr;
    });
}

// Compares squared distances, which order the same way as real ones: an offset of 3, 4 counts as
// 25. The comparisons are strict, so among equals the first in scanning order wins. Instance ids
// are refused, leaving objects and kOwnerAll.
CInstance* FindByDistance(int32_t owner, double x, double y, bool nearest)
{
    if (owner >= kFirstInstanceId)
        return nullptr;
    CInstance* best = nullptr;
    double bestDistance = 0;
    ForEach(owner, [&](CInstance& i) {
        double d = (i.i_x - x) * (i.i_x - x) + (i.i_y - y) * (i.i_y - y);
        if (nearest && d >= kNearestLimit)
            return;
        if (!best || (nearest ? d < bestDistance : d > bestDistance)) {
            best = &i;
            bestDistance = d;
        }
    });
    return best;
}

// The cap at 1 << 30 keeps the conversion to int in range for huge maximums. A positive maximum
// that rounds to 0 gives no steps at all, not the default.
int MoveSteps(double maximum) { return maximum <= 0 ? kDefaultMoveSteps : int(std::min<int64_t>(Real_Round(maximum), 1 << 30)); }

// The first direction from m in steps of `step` degrees at which the place a speed
// away is free; every failed try is a hit.
double BounceDirection(CInstance* self, bool all, double m, double step, bool& hit)
{
    double d = m;
    for (int k = 1; k <= kBounceTries; ++k) {
        // k starts at 1, so m itself is never tried. If all tries fail, the last direction tried
        // is returned, and hit tells the caller that something was in the way.
        d = m + step * k;
        if (Place_Check(self, all, self->i_x + Deg_Cos(d) * self->i_speed, self->i_y - Deg_Sin(d) * self->i_speed))
            return d;
        hit = true;
    }
    return d;
}

std::string LowerExtension(const std::string& name)
{
    size_t dot = name.find_last_of('.');
    // A dot before the last slash belongs to a folder, so "a.b/shot" has no extension, while
    // "Shot.PNG" gives ".png". Only A to Z are lowered, whatever the locale.
    size_t slash = name.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && slash > dot))
        return "";
    std::string ext = name.substr(dot);
    for (char& c : ext)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return ext;
}

}  // namespace

// Like the three searches after it, returns the first match in scanning order, which need not be
// the closest one.
CInstance* Collision_FindPoint(CInstance* self, int32_t owner, bool precise, bool notMe, double x, double y)
{
    return FindShape(self, owner, notMe, [&](CInstance& i) { return i.Collision_Point(x, y, precise); });
}

CInstance* Collision_FindRectangle(CInstance* self, int32_t owner, bool precise, bool notMe, double x1, double y1,
                                   double x2, double y2)
{
    return FindShape(self, owner, notMe, [&](CInstance& i) { return i.Collision_Rectangle(x1, y1, x2, y2, precise); });
}

CInstance* Collision_FindEllipse(CInstance* self, int32_t owner, bool precise, bool notMe, double x1, double y1,
                                 double x2, double y2)
{
    return FindShape(self, owner, notMe, [&](CInstance& i) { return i.Collision_Ellipse(x1, y1, x2, y2, precise); });
}

CInstance* Collision_FindLine(CInstance* self, int32_t owner, bool precise, bool notMe, double x1, double y1,
                              double x2, double y2)
{
    return FindShape(self, owner, notMe, [&](CInstance& i) { return i.Collision_Line(x1, y1, x2, y2, precise); });
}

// Marked instances are left out, because ForEach skips them; the length of the room's object list
// would still count them until they are freed.
int Instance_Number(int32_t owner)
{
    int count = 0;
    ForEach(owner, [&](CInstance&) { ++count; });
    return count;
}

CInstance* Position_FindInstance(int32_t owner, double x, double y)
{
    return FindFirst(owner, [&](CInstance& i) { return i.Collision_Point(x, y, true); });
}

bool Position_Meeting(int32_t owner, double x, double y) { return Position_FindInstance(owner, x, y) != nullptr; }

CInstance* Instance_Nearest(int32_t owner, double x, double y) { return FindByDistance(owner, x, y, true); }
CInstance* Instance_Furthest(int32_t owner, double x, double y) { return FindByDistance(owner, x, y, false); }

// Self stands at (x, y) for the whole scan while the others stay where they are, and it is back in
// place before the result is returned.
CInstance* Place_FindInstance(CInstance* self, int32_t owner, double x, double y)
{
    if (!self)
        return nullptr;
    return AtPlace(self, x, y, [&] { return FindFirst(owner, [&](CInstance& i) { return self->Collision_Instance(i, true); }); });
}

bool Place_Meeting(CInstance* self, int32_t owner, double x, double y) { return Place_FindInstance(self, owner, x, y) != nullptr; }
bool Place_Empty(CInstance* self, double x, double y) { return PlaceClear(self, x, y, false); }
bool Place_Free(CInstance* self, double x, double y) { return PlaceClear(self, x, y, true); }
// With `all` any instance blocks the place, otherwise only solid ones do.
bool Place_Check(CInstance* self, bool all, double x, double y) { return all ? Place_Empty(self, x, y) : Place_Free(self, x, y); }

void Move_Towards(CInstance* instance, double x, double y, double speed)
{
    if (!instance)
        return;
    // The offset to the target first serves as the speed vector, which sets the direction;
    // ChangeSpeed comes last to give it the wanted length. An offset of 30, 40 at speed 5 ends as
    // 3, 4.
    instance->ChangeHspeed(x - instance->i_x);
    instance->ChangeVspeed(y - instance->i_y);
    instance->ChangeSpeed(speed);
}

void Move_Snap(CInstance* instance, double hsnap, double vsnap)
{
    if (!instance)
        return;
    double x = instance->i_x, y = instance->i_y;
    // With a snap of 16, x 37 gives 37 / 16 = 2.31, rounded to 2, so 32. An axis whose snap is
    // zero or negative keeps its coordinate, which also avoids dividing by zero.
    if (hsnap > 0)
        x = hsnap * double(Real_Round(x / hsnap));
    if (vsnap > 0)
        y = vsnap * double(Real_Round(y / vsnap));
    instance->SetPosition(x, y);
}

void Move_Wrap(CInstance* instance, bool horizontal, bool vertical)
{
    if (!instance || !Run_CurrentRoom)
        return;
    // Without a sprite the size stays 0 and the instance wraps by the room's size alone.
    double w = 0, h = 0;
    if (CSprite* sprite = Sprite_Get(instance->i_spriteindex)) {
        w = sprite->GetWidth() * instance->i_imagescalex;
        h = sprite->GetHeight() * instance->i_imagescaley;
    }
    const double roomW = Run_CurrentRoom->r_width, roomH = Run_CurrentRoom->r_height;
    double x = instance->i_x, y = instance->i_y;
    if (horizontal) {
        // Only an instance moving outwards wraps, so one that has just been put beyond the far
        // edge is not sent straight back. In a room 640 wide, a sprite 32 wide at x -5 moving left
        // goes to -5 + 672 = 667 and comes in from the right.
        if (instance->i_hspeed < 0 && x < 0)
            x += roomW + w;
        else if (instance->i_hspeed > 0 && x >= roomW)
            x -= roomW + w;
    }
    if (vertical) {
        if (instance->i_vspeed < 0 && y < 0)
            y += roomH + h;
        else if (instance->i_vspeed > 0 && y >= roomH)
            y -= roomH + h;
    }
    instance->SetPosition(x, y);
}

void Move_Contact(CInstance* instance, bool all, double maximum, double direction)
{
    // An instance that is already blocked where it stands does not move.
    if (!instance || !Place_Check(instance, all, instance->i_x, instance->i_y))
        return;
    // Angles run counterclockwise while y grows downwards, hence the minus on the sine.
    const double dx = Deg_Cos(direction), dy = -Deg_Sin(direction);
    // Each place is tested before it is taken, so the instance ends at the last clear one: with a
    // maximum of 5 and the fourth place blocked, it moves 3 pixels.
    for (int n = MoveSteps(maximum); n > 0; --n) {
        const double x = instance->i_x + dx, y = instance->i_y + dy;
        if (!Place_Check(instance, all, x, y))
            return;
        instance->SetPosition(x, y);
    }
}

bool Move_Outside(CInstance* instance, bool all, double maximum, double direction)
{
    if (!instance)
        return false;
    const double dx = Deg_Cos(direction), dy = -Deg_Sin(direction);
    // The place is tested before each step, so an instance that is already clear stays put.
    for (int n = MoveSteps(maximum); n > 0 && !Place_Check(instance, all, instance->i_x, instance->i_y); --n)
        instance->SetPosition(instance->i_x + dx, instance->i_y + dy);
    // The steps may have run out while still blocked, so the final place is tested again for the
    // result.
    return Place_Check(instance, all, instance->i_x, instance->i_y);
}

void Move_Bounce(CInstance* instance, bool advanced, bool all)
{
    if (!instance)
        return;
    bool hit = false;
    // An instance already in contact goes back to its previous position first, so the tries below
    // start from there. Setting hit makes the advanced bounce turn even if both neighbouring
    // directions are free.
    if (!Place_Check(instance, all, instance->i_x, instance->i_y)) {
        instance->SetPosition(instance->i_xprevious, instance->i_yprevious);
        hit = true;
    }
    if (advanced) {
        // The direction is rounded to whole tens, so 47 becomes 50, and both searches step away
        // from the same multiple of 10.
        const double m = 10.0 * double(Real_Round(instance->i_direction / 10.0));
        const double d1 = BounceDirection(instance, all, m, -10, hit);
        const double d2 = BounceDirection(instance, all, m, 10, hit);
        // d1 and d2 are the first free directions on either side, so they follow the surface, and
        // the sum mirrors m on it. Going 300 onto a flat floor, with 180 and 360 the first free
        // ones, gives 180 + 360 + 180 - 300 = 420, which is 60 degrees.
        if (hit)
            instance->ChangeDirection(d1 + d2 + 180 - m);
        return;
    }
    const double x = instance->i_x, y = instance->i_y;
    const double hs = instance->i_hspeed, vs = instance->i_vspeed;
    const bool h = Place_Check(instance, all, x + hs, y);
    const bool v = Place_Check(instance, all, x, y + vs);
    const bool d = Place_Check(instance, all, x + hs, y + vs);
    // Both speeds turn when each axis is blocked, or when only the diagonal is, as at an outer
    // corner. Otherwise just the blocked axis turns: speeds 4, -3 against a wall on the right
    // become -4, -3. When all three places are free nothing changes.
    if ((!h && !v) || (h && v && !d)) {
        instance->ChangeHspeed(-hs);
        // Uses the speeds read before the tests, so the first change cannot influence the second.
        instance->ChangeVspeed(-vs);
    } else if (!h) {
        instance->ChangeHspeed(-hs);
    } else if (!v) {
        instance->ChangeVspeed(-vs);
    }
}

CInstance* Instance_Create(int32_t object, double x, double y)
{
    if (!Object_Exists(object)) {
        Code_ReportActionError("Creating instance for non-existing object: " + std::to_string(object), false);
        return nullptr;
    }
    if (!Run_CurrentRoom)
        return nullptr;
    // The instance is in the room's lists before its create event runs, so code in that event can
    // find it. That event may also destroy it, so the instance returned can already be marked.
    CInstance* instance = Run_CurrentRoom->AddInstance(x, y, object);
    Event_PerformInstance(instance, instance, kEventCreate, 0);
    return instance;
}

void Instance_Destroy(CInstance* instance)
{
    // A destroyed instance is gone already; its destroy event does not run twice.
    if (!instance || instance->i_marked)
        return;
    // The event runs before the mark is set, because searches skip marked instances and the
    // event's code could not find its own instance otherwise. The memory stays until the room's
    // RemoveMarked.
    Event_PerformInstance(instance, instance, kEventDestroy, 0);
    instance->i_marked = true;
}

namespace {

// Replaces the instance by a new one that takes over its fields, variables and id, then marks the
// old one. A pointer to the old instance therefore does not lead to the changed one; lookup by id
// does.
void ChangeOne(CInstance* instance, int32_t object, bool performEvents)
{
    if (!instance || instance->i_marked || !Run_CurrentRoom)
        return;
    if (performEvents)
        Event_PerformInstance(instance, instance, kEventDestroy, 0);
    CInstance* changed = Run_CurrentRoom->AddInstance(instance->i_x, instance->i_y, object);
    // The copy brings the old object index along with the id, so the new index has to be set after
    // it. As the replacement was appended later, FindInstance, which prefers the last of two equal
    // ids, finds it while the old one is still listed.
    Run_CurrentRoom->AssignInstance(changed, *instance);
    changed->ChangeObjectIndex(object);
    instance->i_marked = true;
    if (performEvents)
        Event_PerformInstance(changed, changed, kEventCreate, 0);
}

// Kept apart from ChangeOne so that Position_Change reports a missing object once, and not for
// each instance at the point.
bool ChangeTargetExists(int32_t object)
{
    if (Object_Exists(object))
        return true;
    Code_ReportActionError("Asking to change into non-existing object: " + std::to_string(object), false);
    return false;
}

// Every active instance at the point when the loop starts; those the loop adds wait.
void ForEachAtPoint(double x, double y, const std::function<void(CInstance*)>& work)
{
    CRoom* room = Run_CurrentRoom;
    if (!room)
        return;
    // Position_Change appends each replacement at the same point. With a live count the loop would
    // reach those too and change them again, without end.
    int count = room->r_numb();
    for (int i = 0; i < count; ++i) {
        CInstance* inst = room->GetInstance(i);
        if (inst && !inst->i_marked && inst->Collision_Point(x, y, true))
            work(inst);
    }
}

}  // namespace

void Instance_Change(CInstance* instance, int32_t object, bool performEvents)
{
    if (ChangeTargetExists(object))
        ChangeOne(instance, object, performEvents);
}

void Position_Destroy(double x, double y) { ForEachAtPoint(x, y, Instance_Destroy); }

void Position_Change(int32_t object, bool performEvents, double x, double y)
{
    if (ChangeTargetExists(object))
        ForEachAtPoint(x, y, [&](CInstance* i) { ChangeOne(i, object, performEvents); });
}

void Instance_SetSprite(CInstance* instance, int32_t sprite)
{
    // A missing sprite is reported even when the instance is null, and the instance keeps the
    // sprite it had.
    if (!Sprite_Exists(sprite)) {
        Code_ReportActionError("Setting instance to non-existing sprite: " + std::to_string(sprite), false);
        return;
    }
    if (instance)
        instance->ChangeSpriteIndex(sprite);
}

// Does not switch rooms itself: the target index and the transition are left in the run state. A
// later call before they are acted on replaces the earlier request. A missing room leaves
// kPendingAbort instead.
void Room_Goto(int32_t room, int32_t transition)
{
    if (!Room_Exists(room)) {
        Code_ReportActionError("Unexisting room number: " + std::to_string(room), true);
        Run_PendingCode = kPendingAbort;
        return;
    }
    Run_PendingCode = room;
    Run_TransitionKind = transition;
}

void Room_GotoPrevious(int32_t transition)
{
    // Tested before RoomOrder_Previous is asked, so the first room gets its own message rather
    // than the one for a missing room.
    if (Run_CurrentRoomIndex == RoomOrder_First()) {
        Code_ReportActionError("Moving to previous room before the first room.", true);
        Run_PendingCode = kPendingAbort;
        return;
    }
    Room_Goto(RoomOrder_Previous(Run_CurrentRoomIndex), transition);
}

void Room_GotoNext(int32_t transition)
{
    if (Run_CurrentRoomIndex == RoomOrder_Last()) {
        Code_ReportActionError("Moving to next room after the last room.", true);
        Run_PendingCode = kPendingAbort;
        return;
    }
    Room_Goto(RoomOrder_Next(Run_CurrentRoomIndex), transition);
}

// Takes the same path as any other room change, so the restart is pending too when this returns.
void Room_Restart(int32_t transition) { Room_Goto(Run_CurrentRoomIndex, transition); }

namespace {

bool Screen_WriteImage(const std::string& fileName, platform::Image& screen)
{
    // An empty path ends the save with false and no report; the caller only sees the result.
    const std::string path = platform::Path_FromGame(fileName, "");
    if (path.empty())
        return false;
    // What is on screen is opaque, whatever alpha drawing left in the back buffer.
    for (size_t i = 3; i < screen.bgra.size(); i += 4)
        screen.bgra[i] = 255;
    // Only the extension chooses the format. Any name without .png, in upper or lower case, gets
    // BMP data, even "shot.jpg".
    if (LowerExtension(fileName) == ".png") {
        TBitmap32 image(screen, false);
        return BM32_SavePng(&image, path);
    }
    return BM32_SaveBmp(screen, path);
}

// False, after reporting why, for a name the screen may not be saved to.
bool Screen_MayWrite(const std::string& fileName)
{
    if (fileName.empty()) {
        Code_ReportActionError("Trying to save screen to empty image file name.", false);
        return false;
    }
    // An empty refusal means the name may be written; otherwise the text is itself the message to
    // report.
    if (std::string refusal = SecureMode_WriteRefusal(fileName); !refusal.empty()) {
        Code_ReportActionError(refusal, false);
        return false;
    }
    return true;
}

}  // namespace

bool Screen_SaveToFile(const std::string& fileName)
{
    platform::Image screen;
    // The name is checked before the screen is read, so a refused name costs no read, and a failed
    // read writes no file.
    return Screen_MayWrite(fileName) && GR_D3D_Read_Screen(screen) && Screen_WriteImage(fileName, screen);
}

bool Screen_SavePartToFile(const std::string& fileName, int x, int y, int w, int h)
{
    platform::Image screen;
    // Same order as for the whole screen, with only the given rectangle read.
    return Screen_MayWrite(fileName) && GR_D3D_Read_Screen_Part(x, y, w, h, screen) &&
           Screen_WriteImage(fileName, screen);
}
