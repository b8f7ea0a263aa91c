#pragma once
// What the action built-ins share besides the toolkit: the relative flag applied to
// positions and values, and the answer of a question.
#include <cstdint>
#include <string>

#include "builtins/BuiltinKit.h"
#include "core/Numeric.h"
#include "core/Value.h"
#include "script/ErrorReport.h"
#include "world/EventDispatch.h"
#include "world/Instance.h"

// A position argument: relative to the instance while the relative flag is on.
inline double Act_X(const CInstance* self, double x) { return Action_Relative && self ? x + self->i_x : x; }
inline double Act_Y(const CInstance* self, double y) { return Action_Relative && self ? y + self->i_y : y; }
// A value argument: added to the current value while the relative flag is on.
inline double Act_Value(double current, double value) { return Action_Relative ? current + value : value; }

// Integer counters (score, lives, alarms) wrap in 32 bits when added to.
inline int32_t Act_AddWrap(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t Act_IntValue(int32_t current, int32_t value) { return Action_Relative ? Act_AddWrap(current, value) : value; }

// Questions answer with the real 1 or 0.
inline void Act_Answer(RValue& result, bool answer) { Value_SetReal(result, answer ? 1 : 0); }

// Failures of actions never end the game.

// The comparison of the score, lives, health and number questions: 1 less, 2 greater,
// anything else exactly equal.
[[nodiscard]] inline bool Act_Compare(double value, double against, int32_t operation)
{
    if (operation == 1)
        return value < against;
    if (operation == 2)
        return value > against;
    return value == against;
}
