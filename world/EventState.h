#pragma once
// The event being run: read by error texts and by the action built-ins, and set while
// objects and time lines are compiled so that compile errors can name the place.
#include <cstdint>

// The object in whose definition the running event was found, or the time line's index.
extern int32_t Event_CurrentObject;
// The event kind (0..11, or kTimeLineEventKind for a time-line moment) and its number.
extern int32_t Event_CurrentType;
extern int32_t Event_CurrentNumber;
// The index of the action being run or compiled.
extern int32_t Event_CurrentAction;

// Back to no event.
void EventState_Reset();
