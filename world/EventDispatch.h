#pragma once
// Event dispatch: finding the event an instance's object has (directly or through its
// parents), running its action list with blocks, questions, repeats and exit, applying
// each action to self, other or all instances of an object, and the per-event object
// lists and collision pairs that let the step phases visit only instances that react.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "world/Event.h"
#include "world/Room.h"
#include "world/RunState.h"

class CAction;
class CEvent;
class CInstance;

// The index an action-list routine returns to end the whole list.
constexpr int32_t kActionListStop = 10000000;

struct TColPair {
    int32_t obj1 = -1;
    int32_t obj2 = -1;
};

// An event as found for one object of an event list: the object, its event and the
// object of the chain that holds it.
struct RResolvedEvent {
    int32_t object = -1;
    const CEvent* event = nullptr;
    int32_t foundIn = -1;
};

// The event lists and collision pairs of one build: per kind and number, the objects
// (ascending) that have the event.
struct REventLists {
    std::array<std::vector<std::vector<int32_t>>, kEventKindCount> objects;
    // Per kind, whether any of its lists names an object.
    std::array<bool, kEventKindCount> kindListed{};
    std::vector<TColPair> pairs;
};

// The dispatch state in one object: the relative flag of the running action and the
// event lists and collision pairs built for the prepared game. A reset assigns a fresh one.
struct REventDispatchState {
    // The relative flag of the running action.
    bool Action_Relative = false;
    REventLists lists;
    std::array<std::vector<std::vector<RResolvedEvent>>, kEventKindCount> resolved;
    // The resolved events belong to the objects as they are: set by a build, cleared when
    // objects are freed or the dispatch is reset.
    bool resolvedValid = false;
};
inline REventDispatchState g_eventDispatch;
inline bool& Action_Relative = g_eventDispatch.Action_Relative;

// An event phase of the step. While it lasts, every walk in it goes over the event lists
// and collision pairs as they stood when it began, each listed object once: an event
// added, cleared or gained or lost through a parent meanwhile changes which objects are
// walked from the next phase on, while an object walked runs the event it has at its
// turn (none once its own was cleared, unless an ancestor has one). A build during the phase keeps the lists the
// phase began with aside for it; a phase without one copies nothing. Phases nest: one
// begun within another has the lists as they stand then.
class CEventPhase {
public:
    CEventPhase();
    ~CEventPhase();
    CEventPhase(const CEventPhase&) = delete;
    CEventPhase& operator=(const CEventPhase&) = delete;

    // The lists the innermost phase walks; the current ones outside a phase.
    static const REventLists& Lists();
    static bool Running() { return s_innermost != nullptr; }
    // Before the current lists change: each phase that walks them keeps them.
    static void KeepLists();

private:
    CEventPhase* m_outer;
    std::shared_ptr<const REventLists> m_kept;
    static inline CEventPhase* s_innermost = nullptr;
};

// A walk's share of the phase it runs in; a walk outside every phase is one of its own.
class CEventPhaseWalk {
public:
    CEventPhaseWalk()
    {
        if (!CEventPhase::Running())
            m_own.emplace();
    }

private:
    std::optional<CEventPhase> m_own;
};

// The relative flag of the running action; the outer action's flag comes back when a
// nested one ends.
struct RRelativeScope {
    bool saved = Action_Relative;
    explicit RRelativeScope(bool relative) { Action_Relative = relative; }
    ~RRelativeScope() { Action_Relative = saved; }
};

// Rebuilds the event lists, the events they resolve to and the collision pairs from the
// current objects; at every game start and whenever an object's events or parent change.
void Object_Lists_Build();
// The events of Event_ListObjects(kind, number), position by position, as resolved when
// the lists were built; shorter (or empty) once objects were freed since.
const std::vector<RResolvedEvent>& Event_ListResolved(int32_t kind, int32_t number);
// Forgets the resolved events (objects are being freed); the lists' users then find the
// events as Event_PerformInstance does, until the next build.
void Event_ForgetResolved();
// Event_PerformInstance (with the instance as other) through the event lists: an instance
// whose object is not listed for the event has none, and nothing is looked up; a listed
// one runs its resolved event. Before the lists are built, after objects were freed, and
// for numbers the lists do not cover, it is Event_PerformInstance.
void Event_PerformListed(CInstance* instance, int32_t kind, int32_t number);
// True when Event_PerformListed(_, kind, number) runs nothing for any instance: the
// lists are built, cover the number and list no object for it. While it holds, a walk
// that runs only that event runs no code.
bool Event_ListedNone(int32_t kind, int32_t number);
// Event_PerformInstance (with the instance as other) for an instance listed for the
// event with `found`: the parent chain is not walked again. An event emptied since the
// lists were built, or an instance of another object than found's, is looked up as usual.
void Event_PerformResolved(CInstance* instance, int32_t kind, int32_t number, const RResolvedEvent& found);
// Event_PerformResolved with the event resolved at position k of the event's list, for
// an instance of the object listed there; past the resolved events (they were
// forgotten), Event_PerformInstance. A phase's position k names the same object only
// while the lists were not built again during the phase; another object there is
// Event_PerformResolved's case of an instance of another object.
void Event_PerformListedAt(CInstance* instance, int32_t kind, int32_t number, size_t k);
// Visits each unmarked instance of the objects listed for the event when the phase began
// (CEventPhase): objects in ascending order, each once, each one's own instances by
// position with the count taken when its turn begins. An instance made meanwhile for a
// later object is visited in the same pass; one made for an object already done waits.
// The instance lists are looked up again at every position, as events change them. The
// visit is told the list position k of the object and the instance's position i among
// its instances.
template <typename Visit> void Event_ForEachListed(int32_t kind, int32_t number, Visit visit);

// Event_PerformListedAt for each unmarked instance of each object of the event's list as
// the phase began (CEventPhase): objects in ascending order, each once, each one's own
// instances by position with the count taken when its turn begins, so that an instance
// made meanwhile for a later object is visited in the same pass and one made for an object
// already done waits. The instance lists are looked up again at every position; it stops
// once a code is pending. Each instance's run of an event that is one code action starts
// as if it were alone.
void Event_PerformListedAll(int32_t kind, int32_t number);
// The objects (ascending) that have the event, directly or inherited; empty for a kind
// or number outside the covered ranges.
const std::vector<int32_t>& Event_ListObjects(int32_t kind, int32_t number);
const std::vector<TColPair>& Event_CollisionPairs();
// The same in the lists the running phase walks (CEventPhase::Lists).
const std::vector<int32_t>& Event_PhaseObjects(int32_t kind, int32_t number);
const std::vector<TColPair>& Event_PhasePairs();
// Whether some list of the kind that the running phase walks names an object: when none
// does, the phase has no listed object for any number of the kind and runs nothing of it.
bool Event_KindListed(int32_t kind);

// The event and the index of the object of the chain that holds it (-1 when none).
CEvent* Event_FindInherited(int32_t object, int32_t kind, int32_t number, int32_t& foundIn);
// Nothing while a code is pending or when no event is found; the running event's
// identity is saved and put back, so events nest.
void Event_Perform(CInstance* self, CInstance* other, int32_t object, int32_t kind, int32_t number);
void Event_PerformInstance(CInstance* instance, CInstance* other, int32_t kind, int32_t number);
// Every unmarked instance of the current room, with itself as other.
void Event_PerformAll(int32_t kind, int32_t number);
// The running event, searched from the parent of the object that holds it.
void Event_PerformInherited(CInstance* self, CInstance* other);
// A time line's moment, run as an event of kind kTimeLineEventKind.
void Event_PerformMoment(CInstance* self, CInstance* other, int32_t timeLine, int32_t moment);

// Runs the action's function or code with its arguments evaluated for (self, other);
// the result is dropped.
void Action_Invoke(CInstance* self, CInstance* other, const CAction& action);
// As Action_Invoke; the answer is the result's truth, turned round by the negate flag.
// An action that runs neither a function nor code answers false.
[[nodiscard]] bool Action_InvokeQuestion(CInstance* self, CInstance* other, const CAction& action);

// The action-list routines. Each takes the index of an item and returns the index after
// it, or kActionListStop, which ends the whole list: past the end, at an exit, and as
// soon as a code is pending.
int32_t ActionList_RunItem(CInstance* self, CInstance* other, const CEvent& event, int32_t index);
int32_t ActionList_RunNormal(CInstance* self, CInstance* other, const CEvent& event, int32_t index);
int32_t ActionList_RunQuestion(CInstance* self, CInstance* other, const CEvent& event, int32_t index);
int32_t ActionList_RunRepeat(CInstance* self, CInstance* other, const CEvent& event, int32_t index);
int32_t ActionList_RunBlock(CInstance* self, CInstance* other, const CEvent& event, int32_t index);
int32_t ActionList_SkipItem(const CEvent& event, int32_t index);
int32_t ActionList_SkipBlock(const CEvent& event, int32_t index);
// Runs the list from its first action until it reports the end.
void ActionList_Run(CInstance* self, CInstance* other, const CEvent& event);
// The list from the item at the index on, as ActionList_Run goes on from there.
void ActionList_RunFrom(CInstance* self, CInstance* other, const CEvent& event, int32_t index);
// The action of an event that is one code action without arguments applied to self,
// which ActionList_Run runs as Code_ExecuteShowError under its relative flag; else none.
// Should the code add actions to its own event, ActionList_RunFrom(.., 1) runs them next.
const CAction* ActionList_LoneCode(const CEvent& event);

// Empty lists, no running action (for tests and restarts of the runner).
void EventDispatch_Reset();

template <typename Visit> void Event_ForEachListed(int32_t kind, int32_t number, Visit visit)
{
    const CRoom* room = Run_CurrentRoom;
    if (!room)
        return;
    const CEventPhaseWalk phase;
    for (size_t k = 0; k < Event_PhaseObjects(kind, number).size() && Run_PendingCode == kPendingNone; ++k) {
        const int32_t object = Event_PhaseObjects(kind, number)[k];
        const int count = room->Obj_Number(object);
        for (int i = 0; i < count && Run_PendingCode == kPendingNone; ++i) {
            CInstance* instance = room->Obj_Instance(object, i);
            // The next instance is fetched while this one's event runs: the visit is far
            // longer than the fetch, and a fetch of memory never read has no effect.
            if (CInstance* next = room->Obj_Instance(object, i + 1)) {
                __builtin_prefetch(&next->i_marked);
                __builtin_prefetch(reinterpret_cast<const char*>(&next->i_vars) + 32);
            }
            if (instance && !instance->i_marked)
                visit(instance, k, *room, object, i);
        }
    }
}
