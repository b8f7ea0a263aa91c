#include "runner/StepEvents.h"

#include "graphics/Sprite.h"
#include "script/CodeError.h"
#include "script/ErrorReport.h"
#include "script/Interpreter.h"
#include "world/Event.h"
#include "world/EventDispatch.h"
#include "world/Instance.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/TimeLine.h"
#include "world/Trigger.h"

namespace {

bool Code_Pending() { return Run_PendingCode != kPendingNone; }

// Event_ForEachListed for visits that need only the instance and its list position.
template <typename Visit> void Listed_ForEach(int32_t kind, int32_t number, Visit visit)
{
    Event_ForEachListed(kind, number, [&](CInstance* i, size_t k, const CRoom&, int32_t, int) { visit(i, k); });
}

// The condition's truth for the instance; a failed run is shown and counts as false.
bool Trigger_Holds(const CTrigger& trigger, int32_t index, CInstance* instance)
{
    const CCode* code = trigger.Code();
    if (!code)
        return false;
    RValue result;
    if (!Code_Execute(instance, instance, *code, result)) {
        Code_ReportError("ERROR in trigger " + Trigger_GetName(index) + "\r\n" + Code_ErrorMessage, false);
        Code_ClearError();
        return false;
    }
    return Value_IsReal(result) && Value_IsTrue(result.val);
}

void Triggers_Test(int32_t moment)
{
    for (int32_t t = 0; t < Trigger_Count() && !Code_Pending(); ++t) {
        const CTrigger* trigger = Trigger_Get(t);
        if (!trigger || trigger->Moment() != moment || Event_PhaseObjects(kEventTrigger, t).empty())
            continue;
        Listed_ForEach(kEventTrigger, t, [=](CInstance* i, size_t) {
            // The trigger slot may be emptied by the code it runs.
            const CTrigger* current = Trigger_Get(t);
            if (current && Trigger_Holds(*current, t, i))
                Event_PerformInstance(i, i, kEventTrigger, t);
        });
    }
}

// Runs the moments the time line passes from p to q: p <= step < q ascending, or
// q < step <= p descending. The time line is asked again for each moment, as moments
// may change it.
void TimeLine_RunMoments(CInstance* instance, int32_t line, const CTimeLine& timeLine, double p, double q)
{
    if (q > p) {
        const int first = timeLine.FindLarger(p);
        const int end = timeLine.FindLarger(q);
        for (int m = first; m < end && !Code_Pending(); ++m)
            Event_PerformMoment(instance, instance, line, m);
    } else {
        const int last = timeLine.FindSmaller(p);
        const int stop = timeLine.FindSmaller(q);
        for (int m = last; m > stop && !Code_Pending(); --m)
            Event_PerformMoment(instance, instance, line, m);
    }
}

void TimeLine_Advance(CInstance* instance)
{
    const int32_t line = instance->i_timelineindex;
    const CTimeLine* timeLine = TimeLine_Get(line);
    const double speed = instance->i_timelinespeed;
    if (!timeLine || timeLine->Count() == 0 || !instance->i_timelinerunning || speed == 0)
        return;
    const double p = instance->i_timelineposition;
    const double q = p + speed;
    const int32_t lastStep = timeLine->GetStep(timeLine->Count() - 1);
    // The new position is in place before the moments run, so a moment that sets the
    // position has the last word.
    double next = q;
    if (instance->i_timelineloop && speed > 0 && q > lastStep)
        next = 0;
    else if (instance->i_timelineloop && speed < 0 && q < 0)
        next = lastStep;
    instance->i_timelineposition = next;
    TimeLine_RunMoments(instance, line, *timeLine, p, q);
}

// Whether the instance reaches into (or lies wholly within) the rectangle: its box when
// it has a shape, else its position.
bool Instance_Inside(const CInstance& i, double left, double top, double right, double bottom, bool wholly)
{
    const bool shaped = Sprite_Exists(i.i_spriteindex) || Sprite_Exists(i.i_maskindex);
    if (!shaped)
        return i.i_x >= left && i.i_x <= right && i.i_y >= top && i.i_y <= bottom;
    const TRect& b = i.i_bbox;
    if (wholly)
        return b.left >= left && b.right <= right && b.top >= top && b.bottom <= bottom;
    return b.right >= left && b.left <= right && b.bottom >= top && b.top <= bottom;
}

void Region_Perform(int32_t number, double left, double top, double right, double bottom, bool wholly)
{
    Listed_ForEach(kEventOther, number, [=](CInstance* i, size_t) {
        if (!Instance_Inside(*i, left, top, right, bottom, wholly))
            Event_PerformInstance(i, i, kEventOther, number);
    });
}

void Views_Perform(const CRoom& room, int32_t base, bool wholly)
{
    for (int v = 0; v < CRoom::kSlots && !Code_Pending(); ++v) {
        const CView& view = room.r_view[static_cast<size_t>(v)];
        if (room.r_enableviews && view.visible)
            Region_Perform(base + v, view.xview, view.yview, static_cast<double>(view.xview) + view.wview,
                           static_cast<double>(view.yview) + view.hview, wholly);
    }
}

void Instance_ReturnToPrevious(CInstance& i)
{
    i.SetPosition(i.i_xprevious, i.i_yprevious);
    i.ChangePathPosition(i.i_pathpositionprevious);
}

// One colliding pair: solid instances are put back first; after the events they move
// once more and are put back again if they still collide.
void Collision_Resolve(CInstance& a, CInstance& b)
{
    const bool solid = a.i_solid || b.i_solid;
    if (solid) {
        Instance_ReturnToPrevious(a);
        Instance_ReturnToPrevious(b);
    }
    Event_PerformInstance(&a, &b, kEventCollision, b.i_objectindex);
    Event_PerformInstance(&b, &a, kEventCollision, a.i_objectindex);
    if (!solid)
        return;
    for (CInstance* i : {&a, &b}) {
        i->Adapt_Path();
        i->SetPosition(i->i_x + i->i_hspeed, i->i_y + i->i_vspeed);
    }
    if (a.Collision_Instance(b, true)) {
        Instance_ReturnToPrevious(a);
        Instance_ReturnToPrevious(b);
    }
}

// The pair is a copy: the events may rebuild the pair lists.
void Collision_Pair(const CRoom& room, TColPair pair)
{
    const int countA = room.Obj_Number(pair.obj1);
    for (int ia = 0; ia < countA && !Code_Pending(); ++ia) {
        CInstance* a = room.Obj_Instance(pair.obj1, ia);
        if (!a || a->i_marked)
            continue;
        const int countB = room.Obj_Number(pair.obj2);
        for (int ib = pair.obj1 == pair.obj2 ? ia : 0; ib < countB && !Code_Pending(); ++ib) {
            CInstance* b = room.Obj_Instance(pair.obj2, ib);
            if (b && a->Collision_Instance(*b, true))
                Collision_Resolve(*a, *b);
        }
    }
}

}  // namespace

void Handle_Step(int32_t moment)
{
    const CEventPhase phase;
    Triggers_Test(moment);
    // The event each listed object resolved to when the lists were built runs without a
    // walk of the parent chain per instance.
    Event_PerformListedAll(kEventStep, moment);
}

void Handle_TimeLines()
{
    CRoom* room = Run_CurrentRoom;
    // Without a moment in any time line no position moves and nothing runs.
    if (!room || !TimeLine_AnyMoments())
        return;
    const int count = room->r_numb();
    for (int i = 0; i < count && !Code_Pending(); ++i) {
        CInstance* instance = room->GetInstance(i);
        // A time line that is not running does not move, so the look-up is saved.
        if (instance && !instance->i_marked && instance->i_timelinerunning)
            TimeLine_Advance(instance);
    }
}

void Handle_Alarms()
{
    const CEventPhase phase;
    for (int32_t alarm = 0; alarm < CInstance::kAlarmCount; ++alarm) {
        Listed_ForEach(kEventAlarm, alarm, [=](CInstance* i, size_t) {
            const int32_t value = i->GetAlarm(alarm);
            if (value < 0)
                return;
            i->SetAlarm(alarm, value - 1);
            if (value - 1 == 0)
                Event_PerformInstance(i, i, kEventAlarm, alarm);
        });
    }
}

void Handle_OtherEvents()
{
    const CRoom* room = Run_CurrentRoom;
    if (!room)
        return;
    const CEventPhase phase;
    const double w = room->r_width, h = room->r_height;
    Region_Perform(kOtherOutsideRoom, 0, 0, w, h, false);
    Region_Perform(kOtherBoundary, 0, 0, w, h, true);
    Views_Perform(*room, kOtherOutsideView, false);
    Views_Perform(*room, kOtherBoundaryView, true);
}

void Handle_Collisions()
{
    const CRoom* room = Run_CurrentRoom;
    if (!room)
        return;
    const CEventPhase phase;
    for (size_t k = 0; k < Event_PhasePairs().size() && !Code_Pending(); ++k)
        Collision_Pair(*room, Event_PhasePairs()[k]);
}
