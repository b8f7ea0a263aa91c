#include "world/EventDispatch.h"

#include <algorithm>
#include <array>
#include <memory>

#include "script/Interpreter.h"
#include "world/Action.h"
#include "world/EventState.h"
#include "world/Object.h"
#include "world/Room.h"
#include "world/RunState.h"
#include "world/TimeLine.h"
#include "world/Trigger.h"

namespace {

// How many numbers of each kind get an event list. Collisions have pairs instead;
// triggers one list per trigger slot.
constexpr std::array<int32_t, kEventKindCount> kListedNumbers = {
    1,    // create
    1,    // destroy
    13,   // alarm
    17,   // step
    0,    // collision
    129,  // keyboard
    129,  // mouse
    129,  // other
    1,    // draw
    129,  // key press
    129,  // key release
    0,    // trigger: the trigger count
};

const std::vector<RResolvedEvent> g_noneResolved;
// Counts the builds, forgettings and resets of the resolved events: while it stays, what
// a walk found in them is what they hold.
uint32_t g_resolvedBuilds = 0;
const std::vector<int32_t> g_noObjects;

int32_t ListedNumbers(int32_t kind)
{
    return kind == kEventTrigger ? std::max(Trigger_Count(), 0) : kListedNumbers[static_cast<size_t>(kind)];
}

// Marks the numbers of the kind for which the object has an event, its own or one of an
// ancestor's: the numbers that GetEventRecursive finds for a kind other than collisions.
void Lists_MarkNumbers(int32_t object, int32_t kind, std::vector<char>& has)
{
    for (int steps = 0; object >= 0 && steps <= Object_Count(); ++steps) {
        for (const auto& [number, event] : Object_Get(object)->o_events[static_cast<size_t>(kind)])
            if (number < static_cast<int32_t>(has.size()) && event->Count() > 0)
                has[static_cast<size_t>(number)] = 1;
        object = Object_GetParent(object);
    }
}

void Lists_BuildKind(int32_t kind)
{
    auto& lists = g_eventDispatch.lists.objects[static_cast<size_t>(kind)];
    auto& resolved = g_eventDispatch.resolved[static_cast<size_t>(kind)];
    lists.resize(static_cast<size_t>(ListedNumbers(kind)));
    resolved.resize(lists.size());
    for (auto& list : lists)
        list.clear();
    for (auto& list : resolved)
        list.clear();
    g_eventDispatch.lists.kindListed[static_cast<size_t>(kind)] = false;
    if (lists.empty())
        return;
    std::vector<char> has(lists.size());
    for (int32_t i = 0; i < Object_Count(); ++i) {
        if (!Object_Exists(i))
            continue;
        std::fill(has.begin(), has.end(), 0);
        Lists_MarkNumbers(i, kind, has);
        for (size_t n = 0; n < has.size(); ++n) {
            if (!has[n])
                continue;
            lists[n].push_back(i);
            g_eventDispatch.lists.kindListed[static_cast<size_t>(kind)] = true;
            RResolvedEvent found;
            found.object = i;
            found.event = Object_FindEvent(i, kind, static_cast<int32_t>(n), found.foundIn);
            resolved[n].push_back(found);
        }
    }
}

bool Pairs_Collide(int32_t a, int32_t b) { return Object_Get(a)->GetEventRecursive(kEventCollision, b) != nullptr; }

void Pairs_Build()
{
    auto& pairs = g_eventDispatch.lists.pairs;
    pairs.clear();
    const int32_t count = Object_Count();
    std::vector<char> hasCollision(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i)
        hasCollision[static_cast<size_t>(i)] =
            Object_Exists(i) && Object_Get(i)->HasEventRecursive(kEventCollision);
    for (int32_t i = 0; i < count; ++i) {
        if (!Object_Exists(i))
            continue;
        for (int32_t j = i; j < count; ++j) {
            if (!Object_Exists(j))
                continue;
            if ((hasCollision[static_cast<size_t>(i)] && Pairs_Collide(i, j)) ||
                (hasCollision[static_cast<size_t>(j)] && Pairs_Collide(j, i)))
                pairs.push_back({i, j});
        }
    }
}

bool Dispatch_CodePending() { return Run_PendingCode != kPendingNone; }

// The identity of the running event, put back when a nested event ends. The action
// index is not: until the outer list moves on to its next action, it names the last
// action the nested event ran, and so does an error met before then.
struct REventIdentity {
    int32_t object = Event_CurrentObject;
    int32_t type = Event_CurrentType;
    int32_t number = Event_CurrentNumber;

    ~REventIdentity()
    {
        Event_CurrentObject = object;
        Event_CurrentType = type;
        Event_CurrentNumber = number;
    }
};

void Event_RunAs(CInstance* self, CInstance* other, const CEvent& event, int32_t object, int32_t kind,
                 int32_t number)
{
    REventIdentity saved;
    Event_CurrentObject = object;
    Event_CurrentType = kind;
    Event_CurrentNumber = number;
    ActionList_Run(self, other, event);
}

}  // namespace

CEventPhase::CEventPhase() : m_outer(s_innermost) { s_innermost = this; }

CEventPhase::~CEventPhase() { s_innermost = m_outer; }

const REventLists& CEventPhase::Lists()
{
    return s_innermost && s_innermost->m_kept ? *s_innermost->m_kept : g_eventDispatch.lists;
}

void CEventPhase::KeepLists()
{
    std::shared_ptr<const REventLists> kept;
    for (CEventPhase* phase = s_innermost; phase; phase = phase->m_outer) {
        if (phase->m_kept)
            continue;
        if (!kept) {
            kept = std::make_shared<const REventLists>(std::move(g_eventDispatch.lists));
            g_eventDispatch.lists = REventLists();
        }
        phase->m_kept = kept;
    }
}

void Object_Lists_Build()
{
    CEventPhase::KeepLists();
    ++g_resolvedBuilds;
    for (int32_t kind = 0; kind < kEventKindCount; ++kind)
        Lists_BuildKind(kind);
    Pairs_Build();
    g_eventDispatch.resolvedValid = true;
}

const std::vector<int32_t>& Event_ListObjects(int32_t kind, int32_t number)
{
    if (kind < 0 || kind >= kEventKindCount || number < 0)
        return g_noObjects;
    const auto& lists = g_eventDispatch.lists.objects[static_cast<size_t>(kind)];
    return static_cast<size_t>(number) < lists.size() ? lists[static_cast<size_t>(number)] : g_noObjects;
}

const std::vector<int32_t>& Event_PhaseObjects(int32_t kind, int32_t number)
{
    if (kind < 0 || kind >= kEventKindCount || number < 0)
        return g_noObjects;
    const auto& lists = CEventPhase::Lists().objects[static_cast<size_t>(kind)];
    return static_cast<size_t>(number) < lists.size() ? lists[static_cast<size_t>(number)] : g_noObjects;
}

const std::vector<RResolvedEvent>& Event_ListResolved(int32_t kind, int32_t number)
{
    if (kind < 0 || kind >= kEventKindCount || number < 0)
        return g_noneResolved;
    const auto& lists = g_eventDispatch.resolved[static_cast<size_t>(kind)];
    return static_cast<size_t>(number) < lists.size() ? lists[static_cast<size_t>(number)] : g_noneResolved;
}

// The lists hold the objects' events, which a change of the object list may free.
[[maybe_unused]] const bool kEventObjectHook = Object_ChangeHooks.Add(Event_ForgetResolved);

void Event_ForgetResolved()
{
    ++g_resolvedBuilds;
    g_eventDispatch.resolvedValid = false;
    for (auto& lists : g_eventDispatch.resolved)
        for (auto& list : lists)
            list.clear();
}

const std::vector<TColPair>& Event_CollisionPairs() { return g_eventDispatch.lists.pairs; }

const std::vector<TColPair>& Event_PhasePairs() { return CEventPhase::Lists().pairs; }

bool Event_KindListed(int32_t kind)
{
    return kind >= 0 && kind < kEventKindCount && CEventPhase::Lists().kindListed[static_cast<size_t>(kind)];
}

CEvent* Event_FindInherited(int32_t object, int32_t kind, int32_t number, int32_t& foundIn)
{
    return Object_FindEvent(object, kind, number, foundIn);
}

void Event_Perform(CInstance* self, CInstance* other, int32_t object, int32_t kind, int32_t number)
{
    if (Dispatch_CodePending())
        return;
    int32_t foundIn = -1;
    const CEvent* event = Event_FindInherited(object, kind, number, foundIn);
    if (event)
        Event_RunAs(self, other, *event, foundIn, kind, number);
}

void Event_PerformInstance(CInstance* instance, CInstance* other, int32_t kind, int32_t number)
{
    if (instance && !Dispatch_CodePending())
        Event_Perform(instance, other, instance->i_objectindex, kind, number);
}

void Event_PerformResolved(CInstance* instance, int32_t kind, int32_t number, const RResolvedEvent& found)
{
    if (!instance || Dispatch_CodePending())
        return;
    if (instance->i_objectindex != found.object || !found.event || found.event->Count() == 0) {
        Event_Perform(instance, instance, instance->i_objectindex, kind, number);
        return;
    }
    Event_RunAs(instance, instance, *found.event, found.foundIn, kind, number);
}

// Event_PerformResolved written out, as the step phases call this once per instance.
void Event_PerformListedAt(CInstance* instance, int32_t kind, int32_t number, size_t k)
{
    if (!instance || Dispatch_CodePending())
        return;
    const auto& resolved = Event_ListResolved(kind, number);
    if (k < resolved.size()) {
        const RResolvedEvent& found = resolved[k];
        if (instance->i_objectindex == found.object && found.event && found.event->Count() > 0) {
            Event_RunAs(instance, instance, *found.event, found.foundIn, kind, number);
            return;
        }
    }
    Event_Perform(instance, instance, instance->i_objectindex, kind, number);
}

namespace {

// How many instances ahead the walk over one object's instances fetches the memory of
// the instance it will come to: its check's line, its position's and its first
// variable's, which code mostly reads, each come from memory in a large room.
constexpr int kFetchAhead = 4;

// The instances of one object (position k of the event's list) from a position on, for
// an event resolved there that is one code action: each unmarked one in turn, until one
// that the general visit must take (of another object now), or until the code has changed
// what was found (the lists rebuilt, the event given more actions) or a code is pending.
class CLoneWalk final : public CCodeWalk {
public:
    CLoneWalk(const CRoom& room, int32_t kind, int32_t number, int32_t object, int i, int count,
              const RResolvedEvent& found, const CAction& lone)
        : m_room(room), m_kind(kind), m_number(number), m_object(object), m_i(i), m_count(count),
          m_event(*found.event), m_foundIn(found.foundIn), m_lone(lone),
          m_relative(lone.act_userelative && lone.act_relative)
    {
    }

    CInstance* Next(CVariableList*& selfVariables) override
    {
        if (m_last) {
            // The code may have given its event more actions, which the list runs on to
            // for this instance once the walk has ended.
            if (m_event.Count() > 1) {
                m_runOn = m_last;
                return nullptr;
            }
            if (Dispatch_CodePending() || g_resolvedBuilds != m_builds || m_event.GetAction(0) != &m_lone)
                return nullptr;
        }
        m_last = nullptr;
        // The object's instance list as it is now: no code runs until this returns. A
        // position past its end holds no instance.
        const auto& lists = m_room.r_obj_instance;
        if (static_cast<size_t>(m_object) >= lists.size()) {
            m_i = m_count;
            return nullptr;
        }
        const std::vector<CInstance*>& list = lists[static_cast<size_t>(m_object)];
        const int end = std::min(m_count, static_cast<int>(list.size()));
        for (; m_i < end; ++m_i) {
            CInstance* instance = list[static_cast<size_t>(m_i)];
            if (m_i + kFetchAhead < end) {
                const CInstance* ahead = list[static_cast<size_t>(m_i + kFetchAhead)];
                __builtin_prefetch(&ahead->i_marked);
                __builtin_prefetch(&ahead->i_x);
                __builtin_prefetch(reinterpret_cast<const char*>(&ahead->i_vars) + 24);
            }
            if (!instance || instance->i_marked)
                continue;
            if (instance->i_objectindex != m_object)
                return nullptr;
            // What ActionList_Run sets for the action, afresh for each instance: an event
            // nested in the one before puts back the identity, not the action index.
            Event_CurrentObject = m_foundIn;
            Event_CurrentType = m_kind;
            Event_CurrentNumber = m_number;
            Event_CurrentAction = 0;
            Action_Relative = m_relative;
            m_last = instance;
            ++m_i;
            selfVariables = &instance->i_vars;
            return instance;
        }
        m_i = m_count;
        return nullptr;
    }

    // The position of the first instance not visited.
    int Position() const { return m_i; }
    // The instance whose code gave the event more actions, to run on to them; else none.
    CInstance* RunOn() const { return m_runOn; }

private:
    const CRoom& m_room;
    const int32_t m_kind, m_number, m_object;
    int m_i;
    const int m_count;
    const CEvent& m_event;
    const int32_t m_foundIn;
    const CAction& m_lone;
    const bool m_relative;
    const uint32_t m_builds = g_resolvedBuilds;
    CInstance* m_last = nullptr;
    CInstance* m_runOn = nullptr;
};

// The instances of `object` (position k of the event's list) from position i on, while
// the event resolved there is one code action: the event, its action and its code are
// found once, and the code runs for the instances in turn (CLoneWalk). Returns the
// position of the first instance not visited, which the general visit takes.
int Listed_RunLone(const CRoom& room, int32_t kind, int32_t number, size_t k, int32_t object, int i, int count)
{
    const std::vector<RResolvedEvent>& list = Event_ListResolved(kind, number);
    if (k >= list.size() || list[k].object != object || !list[k].event)
        return i;
    const CAction* lone = ActionList_LoneCode(*list[k].event);
    if (!lone)
        return i;
    CLoneWalk walk(room, kind, number, object, i, count, list[k], *lone);
    const CEvent& event = *list[k].event;
    Code_ExecuteShowErrorEach(*lone->act_codecode, walk);
    if (CInstance* instance = walk.RunOn())
        ActionList_RunFrom(instance, instance, event, 1);
    return walk.Position();
}

}  // namespace

void Event_PerformListedAll(int32_t kind, int32_t number)
{
    // The identity of the running event and the relative flag are put back once the walk
    // ends; each instance's run sets them afresh, and an event nested in it puts back what
    // it found, so nothing is saved per instance.
    REventIdentity saved;
    RRelativeScope relative(Action_Relative);
    const CRoom* room = Run_CurrentRoom;
    if (!room)
        return;
    const CEventPhaseWalk phase;
    // Event_ForEachListed, with the runs of instances whose event is one code action (most
    // listed events are) taken by Listed_RunLone, as this is done for every instance in
    // every step. The rest go through Event_PerformListedAt.
    for (size_t k = 0; k < Event_PhaseObjects(kind, number).size() && !Dispatch_CodePending(); ++k) {
        const int32_t object = Event_PhaseObjects(kind, number)[k];
        const int count = room->Obj_Number(object);
        for (int i = 0; i < count && !Dispatch_CodePending(); ++i) {
            i = Listed_RunLone(*room, kind, number, k, object, i, count);
            if (i >= count || Dispatch_CodePending())
                break;
            CInstance* instance = room->Obj_Instance(object, i);
            if (instance && !instance->i_marked)
                Event_PerformListedAt(instance, kind, number, k);
        }
    }
}

void Event_PerformListed(CInstance* instance, int32_t kind, int32_t number)
{
    if (!instance || Dispatch_CodePending())
        return;
    const bool covered = g_eventDispatch.resolvedValid && kind >= 0 && kind < kEventKindCount && number >= 0 &&
                         static_cast<size_t>(number) < g_eventDispatch.resolved[static_cast<size_t>(kind)].size();
    if (!covered) {
        Event_PerformInstance(instance, instance, kind, number);
        return;
    }
    const auto& objects = g_eventDispatch.lists.objects[static_cast<size_t>(kind)][static_cast<size_t>(number)];
    const auto& resolved = g_eventDispatch.resolved[static_cast<size_t>(kind)][static_cast<size_t>(number)];
    const auto it = std::lower_bound(objects.begin(), objects.end(), instance->i_objectindex);
    if (it == objects.end() || *it != instance->i_objectindex)
        return;
    const size_t k = static_cast<size_t>(it - objects.begin());
    if (k < resolved.size())
        Event_PerformResolved(instance, kind, number, resolved[k]);
    else
        Event_PerformInstance(instance, instance, kind, number);
}

bool Event_ListedNone(int32_t kind, int32_t number)
{
    return g_eventDispatch.resolvedValid && kind >= 0 && kind < kEventKindCount && number >= 0 &&
           static_cast<size_t>(number) < g_eventDispatch.resolved[static_cast<size_t>(kind)].size() &&
           g_eventDispatch.lists.objects[static_cast<size_t>(kind)][static_cast<size_t>(number)].empty();
}

void Event_PerformAll(int32_t kind, int32_t number)
{
    CRoom* room = Run_CurrentRoom;
    if (!room)
        return;
    const int count = room->r_numb();
    for (int i = 0; i < count && !Dispatch_CodePending(); ++i) {
        CInstance* instance = room->GetInstance(i);
        if (instance && !instance->i_marked)
            Event_PerformInstance(instance, instance, kind, number);
    }
}

void Event_PerformInherited(CInstance* self, CInstance* other)
{
    // A time-line moment names a time line, not an object, so it has no parent to ask.
    if (Event_CurrentType < 0 || Event_CurrentType >= kEventKindCount)
        return;
    const int32_t parent = Object_GetParent(Event_CurrentObject);
    if (parent >= 0)
        Event_Perform(self, other, parent, Event_CurrentType, Event_CurrentNumber);
}

void Event_PerformMoment(CInstance* self, CInstance* other, int32_t timeLine, int32_t moment)
{
    if (Dispatch_CodePending())
        return;
    const CTimeLine* line = TimeLine_Get(timeLine);
    const CEvent* event = line ? line->GetEvent(moment) : nullptr;
    if (event && event->Count() > 0)
        Event_RunAs(self, other, *event, timeLine, kTimeLineEventKind, line->GetStep(moment));
}

void EventDispatch_Reset()
{
    CEventPhase::KeepLists();
    ++g_resolvedBuilds;
    g_eventDispatch = REventDispatchState();
}
