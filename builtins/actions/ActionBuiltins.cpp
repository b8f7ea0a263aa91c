#include "builtins/actions/ActionBuiltins.h"

#include "builtins/BuiltinKit.h"

namespace {

// The old actions that tools no longer offer still load with games; they do nothing.
BUILTIN_ROUTINE(Action_Obsolete) {}

constexpr RBuiltinHandler kObsoleteHandlers[] = {
    {"action_path_old", Action_Obsolete},   {"action_draw_font", Action_Obsolete},
    {"action_draw_font_old", Action_Obsolete}, {"action_fill_color", Action_Obsolete},
    {"action_line_color", Action_Obsolete}, {"action_highscore", Action_Obsolete},
};

}  // namespace

void Builtins_RegisterActions()
{
    auto group = [](const RBuiltinHandler* handlers, int32_t count) {
        return RHandlerGroup(handlers, static_cast<size_t>(count));
    };
    Builtins_RegisterAreaGroups(kActionFirstId, kActionFirstId + kActionBuiltinCount,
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
