#pragma once
// The kit every area of built-in functions registers with: the handler tables and the call
// that hands an area's handlers to the function table. The areas and their ranges of ids
// are those of the catalogue (builtins/FunctionCatalogue.inc). The root that registers the
// areas is builtins/Builtins.h; no area includes it, and this kit includes no area.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "builtins/FunctionCatalogue.h"
#include "script/Function.h"

constexpr int32_t kBuiltinCount = kFunctionCatalogueCount;

// One handler of an area: the built-in it answers, by its id in the catalogue
// (builtins/FunctionCatalogue.inc), and its routine.
struct RBuiltinHandler {
    BI id;
    TRoutine routine;
    // The routine keeps to its arguments and result (RFunction::f_pure).
    bool pure = false;
};

// The handlers of one table. An area hands over all its tables, each file's own, in one
// call; their order does not matter, the ids place them.
using RHandlerGroup = std::span<const RBuiltinHandler>;

// What is wrong with an area's handlers over a catalogue (its names and its ranges in id
// order), one line for each fault: a handler whose id lies in another area's range or
// outside the catalogue, or two handlers for one id. Empty when every handler fits.
std::string Registration_CheckArea(std::span<const RFunctionName> names, std::span<const RBuiltinRange> ranges,
                                   BuiltinArea area, std::initializer_list<RHandlerGroup> groups);

// The one way an area registers: each handler of `groups` takes its id in the function
// table, which first gets every catalogue entry under its name and argument count with the
// stand-in when it is shorter. False, after placing every handler that lies in the area's
// ranges all the same, when a handler does not fit (Registration_CheckArea); the faults
// are kept for Registration_Faults. An id no handler takes keeps its stand-in.
[[nodiscard]] bool Builtins_RegisterArea(BuiltinArea area, std::initializer_list<RHandlerGroup> groups);

// "name (id N)" of a catalogue entry, and "builtins/<folder>/" of an area, for the faults.
std::string Registration_NameOf(std::span<const RFunctionName> names, int32_t id);
std::string Registration_FolderOf(BuiltinArea area);

// The faults found since the last Registration_ClearFaults, one a line.
void Registration_AddFault(const std::string& line);
const std::string& Registration_Faults();
void Registration_ClearFaults();
