#pragma once
// The event being run: read by error texts and by the action built-ins, and set while
// objects and time lines are compiled so that compile errors can name the place.
#include <cstdint>

// The event state in one object; a reset assigns a fresh one (no event).
struct REventState {
    // The object in whose definition the running event was found, or the time line's index.
    int32_t Event_CurrentObject = -1;
    // The event kind (0..11, or kTimeLineEventKind for a time-line moment) and its number.
    int32_t Event_CurrentType = -1;
    int32_t Event_CurrentNumber = -1;
    // The index of the action being run or compiled.
    int32_t Event_CurrentAction = -1;
};
inline REventState g_eventState;

inline int32_t& Event_CurrentObject = g_eventState.Event_CurrentObject;
inline int32_t& Event_CurrentType = g_eventState.Event_CurrentType;
inline int32_t& Event_CurrentNumber = g_eventState.Event_CurrentNumber;
inline int32_t& Event_CurrentAction = g_eventState.Event_CurrentAction;

// Back to no event.
void EventState_Reset();
