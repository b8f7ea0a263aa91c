/*
 * Gathers the handler tables of the action groups, with a table of do-nothing entries for obsolete
 * actions, into one list and registers it in a single call over the actions' id range.
 */
#include "builtins/ActionBuiltins.h"

#include <vector>

namespace {

// The old actions that tools no longer offer still load with games; they do nothing.
void Action_Obsolete(CInstance*, CInstance*, int32_t, RValue*, RValue&) {}

// These names stay registered so that a game calling them finds a handler; the call leaves its
// result untouched.
constexpr RBuiltinHandler kObsoleteHandlers[] = {
    {"action_path_old", Action_Obsolete},   {"action_draw_font", Action_Obsolete},
    {"action_draw_font_old", Action_Obsolete}, {"action_fill_color", Action_Obsolete},
    {"action_line_color", Action_Obsolete}, {"action_highscore", Action_Obsolete},
};

struct RHandlerGroup {
    const RBuiltinHandler* handlers;
    // A pointer, so the count is read when the actions are registered, not when this table is set
    // up.
    const int32_t* count;
};

const RHandlerGroup kGroups[] = {
    {kActionMotionHandlers, &kActionMotionHandlerCount},     {kActionInstanceHandlers, &kActionInstanceHandlerCount},
    {kActionQuestionHandlers, &kActionQuestionHandlerCount}, {kActionScoreHandlers, &kActionScoreHandlerCount},
    {kActionDrawingHandlers, &kActionDrawingHandlerCount},   {kActionGameHandlers, &kActionGameHandlerCount},
    {kActionTextHandlers, &kActionTextHandlerCount},         {kActionScreenHandlers, &kActionScreenHandlerCount},
    {kActionSoundHandlers, &kActionSoundHandlerCount},
};

}  // namespace

void Builtins_RegisterActions()
{
    std::vector<RBuiltinHandler> all(std::begin(kObsoleteHandlers), std::end(kObsoleteHandlers));
    for (const RHandlerGroup& group : kGroups)
        all.insert(all.end(), group.handlers, group.handlers + *group.count);
    // The list is a local and ends with this routine, so its data pointer is good only during the
    // call.
    Builtins_RegisterArea(kActionFirstId, kActionFirstId + kActionBuiltinCount, all.data(),
                          static_cast<int32_t>(all.size()));
}
