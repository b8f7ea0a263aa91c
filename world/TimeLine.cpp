/*
 * A time line lives in two parallel vectors: s_step[i] is the step of the moment whose event is
 * s_event[i], so loading, inserting and deleting change both at the same index. The Find methods
 * scan the steps and rely on their ascending order, which AddMoment keeps. The TimeLine_ functions
 * work on the shared TimeLines list, where an index may have no time line behind it.
 */
#include "world/TimeLine.h"

#include <algorithm>

#include "core/CStream.h"
#include "platform/QuitRequest.h"
#include "world/EventState.h"

namespace {

// A moment takes at least its step, the event tag and the action count.
constexpr size_t kMinMomentBytes = 4 * 3;

}  // namespace

void CTimeLine::Clear()
{
    s_step.clear();
    s_event.clear();
}

bool CTimeLine::LoadFromStream(CStream& s)
{
    Clear();
    if (s.ReadInteger() != kVersion)
        return false;
    int32_t n = s.ReadInteger();
    // Bounds the count by the bytes left before anything is allocated: with 30 bytes remaining, 30
    // / 12 = 2, so a count of 3 is refused.
    if (n < 0 || static_cast<size_t>(n) > s.Remaining() / kMinMomentBytes)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        int32_t step = s.ReadInteger();
        auto event = std::make_unique<CEvent>();
        if (!event->LoadFromStream(s))
            return false;
        // Both vectors grow only after the event has loaded, so they stay equally long when a load
        // fails; the moments read before the failure remain.
        s_step.push_back(step);
        s_event.push_back(std::move(event));
    }
    return true;
}

void CTimeLine::SaveToStream(CStream& s) const
{
    s.WriteInteger(kVersion);
    s.WriteInteger(Count());
    for (int i = 0; i < Count(); ++i) {
        s.WriteInteger(s_step[i]);
        s_event[i]->SaveToStream(s);
    }
}

bool CTimeLine::Compile()
{
    for (int i = 0; i < Count(); ++i) {
        // The type and number must be set before the event compiles; the object index comes from
        // TimeLine_CompileAll.
        Event_CurrentType = kTimeLineEventKind;
        Event_CurrentNumber = s_step[i];
        if (!s_event[i]->Compile())
            return false;
    }
    return true;
}

CEvent* CTimeLine::GetEvent(int i) const { return i >= 0 && i < Count() ? s_event[i].get() : nullptr; }
int32_t CTimeLine::GetStep(int i) const { return i >= 0 && i < Count() ? s_step[i] : 0; }

int CTimeLine::Find(int32_t step) const
{
    for (int i = 0; i < Count(); ++i)
        if (s_step[i] == step)
            return i;
    return -1;
}

int CTimeLine::FindLarger(double position) const
{
    if (Count() == 0)
        return -1;
    // With steps 10, 20 and 30, position 20 gives 1, 20.5 gives 2 and 31 gives 3.
    for (int i = 0; i < Count(); ++i)
        if (s_step[i] >= position)
            return i;
    return Count();
}

int CTimeLine::FindSmaller(double position) const
{
    // Written as a negated comparison so that a NaN position also gives -1.
    if (Count() == 0 || !(s_step[0] <= position))
        return -1;
    int found = 0;
    // Keeps overwriting the result, so the last match wins: with steps 10, 20 and 30, position 25
    // ends at 1.
    for (int i = 0; i < Count(); ++i)
        if (s_step[i] <= position)
            found = i;
    return found;
}

void CTimeLine::AddMoment(int32_t step)
{
    if (Find(step) >= 0)
        return;
    // Kept as an offset rather than an iterator, since it has to serve both vectors: adding 20 to
    // steps 10 and 30 gives 1 for each.
    auto at = std::upper_bound(s_step.begin(), s_step.end(), step) - s_step.begin();
    s_step.insert(s_step.begin() + at, step);
    s_event.insert(s_event.begin() + at, std::make_unique<CEvent>());
}

void CTimeLine::DeleteMoment(int32_t step)
{
    int i = Find(step);
    if (i < 0)
        return;
    s_step.erase(s_step.begin() + i);
    s_event.erase(s_event.begin() + i);
}

bool TimeLine_LoadAll(CStream& stream) { return TimeLines.LoadAll(stream); }
void TimeLine_ClearAll() { TimeLines.ClearAll(); }
int TimeLine_Count() { return TimeLines.Count(); }

bool TimeLine_AnyMoments()
{
    // Get can give null for an index, so the pointer is tested before the count.
    for (int i = 0; i < TimeLines.Count(); ++i)
        if (const CTimeLine* line = TimeLines.Get(i); line && line->Count() > 0)
            return true;
    return false;
}

bool TimeLine_Exists(int index) { return TimeLines.Exists(index); }
std::string TimeLine_GetName(int index) { return TimeLines.GetName(index); }
int TimeLine_Find(const std::string& name) { return TimeLines.Find(name); }
CTimeLine* TimeLine_Get(int index) { return TimeLines.Get(index); }
int TimeLine_Add() { return TimeLines.Add(); }
bool TimeLine_Delete(int index) { return TimeLines.Delete(index); }

bool TimeLine_CompileAll()
{
    for (int i = 0; i < TimeLines.Count(); ++i) {
        if (platform::Quit_Requested())
            return false;  // the game ends unplayed
        if (!TimeLines.Exists(i))
            continue;
        Event_CurrentObject = i;
        if (!TimeLines.Get(i)->Compile())
            return false;
    }
    return true;
}
