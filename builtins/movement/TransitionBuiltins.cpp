/*
 * Passes two transition calls from game code to the graphics side and answers each with a real 1
 * or 0, exporting both handlers as one group.
 */
#include "builtins/movement/TransitionBuiltins.h"

#include "builtins/resources/ResourceKit.h"
#include "graphics/Transition.h"

namespace {

BUILTIN_ROUTINE(F_TransitionDefine) { Value_SetReal(r, Transition_Define(Arg_Int(a[0]), a[1].str) ? 1 : 0); }
BUILTIN_ROUTINE(F_TransitionExists) { Value_SetReal(r, Transition_Exists(Arg_Int(a[0])) ? 1 : 0); }

constexpr RBuiltinHandler kTransitionHandlers[] = {
    {BI::transition_define, F_TransitionDefine},
    {BI::transition_exists, F_TransitionExists},
};

}  // namespace

const RHandlerGroup kTransitionGroup{kTransitionHandlers};
