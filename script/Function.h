#pragma once
// The table of callable names. A built-in's id is its registration index; scripts
// (100000 + index) and extension functions (500000 + index) are found through the
// finders their owners install, and hide built-ins of the same name.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Ids.h"
#include "core/Value.h"
#include "script/NameMap.h"

class CInstance;

constexpr int32_t kExtensionIdBase = 500000;
constexpr int32_t kMaxCallArguments = 16;
constexpr int32_t kAnyArgumentCount = -1;    // f_argnumb of a function that takes 0 to 16
constexpr int32_t kUnknownArgumentCount = -100;

// A built-in handler: self, other, the number of arguments supplied, the 16 argument
// values (the unused ones real 0) and the result, handed in as a fresh real 0.
using TRoutine = void (*)(CInstance* self, CInstance* other, int32_t argc, RValue* args, RValue& result);

struct RFunction {
    std::string f_name;  // at most 64 characters
    TRoutine f_routine = nullptr;
    int32_t f_argnumb = kAnyArgumentCount;
    // The routine reads only the arguments it is given (never past the count, never the
    // argument block), writes only its result, and reaches no instance and runs no code:
    // a call of it may hand it the caller's values where they are, with no frame.
    bool f_pure = false;
};

// Appends an entry and returns its id (the order of the calls fixes the ids).
int32_t Function_Register(std::string_view name, TRoutine routine, int32_t argnumb);

// Script, then extension function, then the first built-in of exactly that name.
[[nodiscard]] bool Function_Resolve(std::string_view name, int32_t& id);

// The argument count the compiler checks: a built-in's f_argnumb, -1 for scripts,
// the extension function's count; -100 when unknown.
int32_t Function_ArgCount(int32_t id);

// The name of an id for listings and the debugger; "<unknown function>" when none.
std::string Function_GetName(int32_t id);

// The names of the index a finder gave, for Function_GetName; "" when none.
using TNameOfIndex = std::string (*)(int32_t index);
// The argument count of an extension function by its index; -100 when unknown.
using TArgCountOfIndex = int32_t (*)(int32_t index);

// Where the names of scripts and of extension functions are looked up.
struct RFunctionFinder {
    TNameFinder find = nullptr;
    TNameOfIndex nameOf = nullptr;
    TArgCountOfIndex argCount = nullptr;
};

// The table, its index and the finders in one object; a reset assigns a fresh one.
struct RFunctionState {
    std::vector<RFunction> FunctionTable;
    NameIndexMap builtinIndex;  // name -> the first built-in registered under it
    RFunctionFinder scripts;
    RFunctionFinder extensions;
};
inline RFunctionState g_functions;
inline std::vector<RFunction>& FunctionTable = g_functions.FunctionTable;

void Function_SetScriptFinder(TNameFinder find, TNameOfIndex nameOf);
void Function_SetExtensionFinder(TNameFinder find, TNameOfIndex nameOf, TArgCountOfIndex argCount);

// Empties the built-in table; the installed finders stay.
void Function_ResetTable();
