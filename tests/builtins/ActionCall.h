#pragma once
// Function actions as the tests write them: a name, argument texts and the flags.
#include <memory>
#include <string>
#include <vector>

#include "tools/writer/WorldResources.h"
#include "world/Event.h"

namespace bvtest {

struct RActionCall {
    std::string function;
    std::vector<std::string> args;
    bool relative = false;
    bool question = false;
};

inline std::unique_ptr<CAction> Action_Make(const RActionCall& call)
{
    std::unique_ptr<CAction> action = Writer_FunctionAction(call.function, call.args);
    action->act_userelative = call.relative;
    action->act_relative = call.relative;
    action->act_isquestion = call.question;
    return action;
}

inline void Event_AddActions(CEvent& event, const std::vector<RActionCall>& calls)
{
    for (const RActionCall& call : calls)
        event.AddAction(Action_Make(call));
}

}  // namespace bvtest
