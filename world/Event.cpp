/*
 * Reads, writes and compiles an event's actions; the stream holds a version, a count, then each
 * action's record in list order.
 */
#include "world/Event.h"

#include "core/CStream.h"
#include "world/EventState.h"

namespace {

// The smallest action record: its tag and the fixed fields around the texts.
constexpr size_t kMinActionBytes = 4 * 16;

}  // namespace

bool CEvent::LoadFromStream(CStream& s)
{
    Clear();
    if (s.ReadInteger() != kVersion)
        return false;
    int32_t n = s.ReadInteger();
    // Bounds the count before any action is created: with 640 bytes left, more than 10 is refused.
    if (n < 0 || static_cast<size_t>(n) > s.Remaining() / kMinActionBytes)
        return false;
    for (int32_t i = 0; i < n; ++i) {
        auto action = std::make_unique<CAction>(kActionNormal);
        // A failure here leaves the actions already read in the event.
        if (!action->LoadFromStream(s))
            return false;
        e_actions.push_back(std::move(action));
    }
    return true;
}

void CEvent::SaveToStream(CStream& s) const
{
    s.WriteInteger(kVersion);
    s.WriteInteger(Count());
    for (const auto& action : e_actions)
        action->SaveToStream(s);
}

bool CEvent::Compile()
{
    for (int i = 0; i < Count(); ++i) {
        // Set before the action compiles, and not put back afterwards.
        Event_CurrentAction = i;
        if (!e_actions[i]->Compile())
            return false;
    }
    return true;
}
