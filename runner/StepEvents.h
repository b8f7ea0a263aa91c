#pragma once
// The event phases of the step that are not input: step events with their triggers,
// time lines, alarms, outside-room and boundary events, and collisions.
#include <cstdint>

enum : int32_t {
    kStepNormal = 0,
    kStepBegin = 1,
    kStepEnd = 2,
};

void Handle_Step(int32_t moment);
void Handle_TimeLines();
void Handle_Alarms();
void Handle_OtherEvents();
void Handle_Collisions();
