#pragma once
// The game's own constants as the game data stores them (a name and the text of the
// expression that gives its value), the built-in constants, and turning a name and a
// value text into a constant of the table.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"

class CInstance;
class CStream;

struct RGameConstant {
    std::string name;
    std::string value;
};

// The temporary instance a value is computed for (id 0, object 0, at 0, 0). Without a
// maker only values that fold to a constant can be computed.
using TInstanceMaker = CInstance* (*)();
using TInstanceFreer = void (*)(CInstance*);

// The game's constants and the instance maker in one object; a reset assigns a fresh one.
struct RConstantState {
    std::vector<RGameConstant> GameConstants;
    TInstanceMaker makeInstance = nullptr;
    TInstanceFreer freeInstance = nullptr;
};
inline RConstantState g_constants;
inline std::vector<RGameConstant>& GameConstants = g_constants.GameConstants;

[[nodiscard]] bool Constant_LoadAll(CStream& stream);
void Constant_SaveAll(const std::vector<RGameConstant>& constants, CStream& stream);
void Constant_ClearAll();
inline void Constant_Clear() { Constant_ClearAll(); }

// Empties the constant table and appends the built-in constants.
void Constant_AddBuiltins();
int32_t Constant_BuiltinCount();

// Not empty; a letter or "_" first; then letters, digits and "_".
[[nodiscard]] bool Code_IsValidIdentifier(std::string_view name);
// Compiles the text as an expression and runs it for a temporary instance.
[[nodiscard]] bool Constant_Evaluate(const std::string& text, RValue& value);
// Trims the name, checks it, evaluates the value and appends the constant; a failure
// is shown in a plain message box.
[[nodiscard]] bool Constant_AddUser(const std::string& name, const std::string& valueText);
// The game's constants in list order; false at the first that fails.
[[nodiscard]] bool Constant_AddGameConstants();

void Constant_SetInstanceMaker(TInstanceMaker make, TInstanceFreer release);
