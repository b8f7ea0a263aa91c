/*
 * Builds the table of action built-ins by handing one list of handler groups to the area
 * registration. Groups kept in other files arrive as an array and a count, while the obsolete
 * names share one empty handler defined here. An action becomes callable through its entry in a
 * group, so a new group must also be added to this list.
 */
#include "builtins/actions/ActionBuiltins.h"

#include "builtins/BuiltinKit.h"

namespace {

// The old actions that tools no longer offer still load with games; they do nothing.
BUILTIN_ROUTINE(Action_Obsolete) {}

// Six ids share one empty routine, so a call to any of them returns without touching the result or
// the instance.
constexpr RBuiltinHandler kObsoleteHandlers[] = {
    {BI::action_path_old, Action_Obsolete},   {BI::action_draw_font, Action_Obsolete},
    {BI::action_draw_font_old, Action_Obsolete}, {BI::action_fill_color, Action_Obsolete},
    {BI::action_line_color, Action_Obsolete}, {BI::action_highscore, Action_Obsolete},
};

}  // namespace

bool Builtins_RegisterActions()
{
    // The header declares these arrays without a bound, so their length can't be deduced here and
    // must come from the matching count.
    auto group = [](const RBuiltinHandler* handlers, int32_t count) {
        return RHandlerGroup(handlers, static_cast<size_t>(count));
    };
    // The local array converts by itself because its size is visible.
    return Builtins_RegisterArea(BuiltinArea::Actions,
                                {kObsoleteHandlers,
                                 group(kActionMotionHandlers, kActionMotionHandlerCount),
                                 group(kActionInstanceHandlers, kActionInstanceHandlerCount),
                                 group(kActionQuestionHandlers, kActionQuestionHandlerCount),
                                 group(kActionScoreHandlers, kActionScoreHandlerCount),
                                 group(kActionDrawingHandlers, kActionDrawingHandlerCount),
                                 group(kActionGameHandlers, kActionGameHandlerCount),
                                 group(kActionTextHandlers, kActionTextHandlerCount),
                                 group(kActionScreenHandlers, kActionScreenHandlerCount),
                                 group(kActionSoundHandlers, kActionSoundHandlerCount),
                                 group(kActionParticleHandlers, kActionParticleHandlerCount),
                                 group(kActionMessageHandlers, kActionMessageHandlerCount),
                                 group(kActionSplashHandlers, kActionSplashHandlerCount)});
}
