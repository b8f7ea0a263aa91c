/*
 * Clears the running-event record in place, so references into g_eventState stay valid.
 */
#include "world/EventState.h"

void EventState_Reset() { g_eventState = REventState(); }
