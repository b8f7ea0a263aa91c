#pragma once
// The interaction area: messages, questions and text input in the message box, the game
// information, the high-score table, pop-up menus and the system's dialogs. The splash
// functions of the same area keep their stand-ins.
#include <string>

#include "builtins/Registration.h"
#include "core/Value.h"

void Builtins_RegisterInteraction();

extern const RBuiltinHandler kInteractionMessageHandlers[];
extern const int32_t kInteractionMessageHandlerCount;

// The text of a message: a text as it is, a whole real as an integer, any other real
// with two decimals; then "#" line breaks.
std::string Interaction_MessageText(const RValue& value);
// The typed text as a whole number; false when it is not one.
[[nodiscard]] bool Interaction_ParseInteger(const std::string& text, int32_t& out);
