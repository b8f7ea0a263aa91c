#pragma once
// The interaction area: messages, questions and text input in the message box, the game
// information, the high-score table, pop-up menus, the system's dialogs and the splash
// screens.
#include <string>

#include "builtins/Registration.h"
#include "core/Value.h"

[[nodiscard]] bool Builtins_RegisterInteraction();

extern const RBuiltinHandler kInteractionMessageHandlers[];
extern const int32_t kInteractionMessageHandlerCount;
extern const RBuiltinHandler kInteractionSplashHandlers[];
extern const int32_t kInteractionSplashHandlerCount;

// The text of a message: a text as it is, a whole real as an integer, any other real
// with two decimals; then "#" line breaks.
std::string Interaction_MessageText(const RValue& value);
// The typed text as a whole number; false when it is not one.
[[nodiscard]] bool Interaction_ParseInteger(const std::string& text, int32_t& out);
