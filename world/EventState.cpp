#include "world/EventState.h"

int32_t Event_CurrentObject = -1;
int32_t Event_CurrentType = -1;
int32_t Event_CurrentNumber = -1;
int32_t Event_CurrentAction = -1;

void EventState_Reset()
{
    Event_CurrentObject = -1;
    Event_CurrentType = -1;
    Event_CurrentNumber = -1;
    Event_CurrentAction = -1;
}
