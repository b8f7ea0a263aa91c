#pragma once
// The one registration of every built-in function. The areas are registered by one
// explicit routine in a fixed order, never by static constructors, because a built-in's
// id is its position in the function table and compiled games depend on those ids.
#include <cstdint>
#include <initializer_list>
#include <span>

#include "script/Function.h"

// First id of each area (ids are positions in the function table).
constexpr int32_t kGraphicsFirstId = 0;
constexpr int32_t kTextDrawingFirstId = 118;    // within the graphics area
constexpr int32_t kTextDrawingEndId = 133;
constexpr int32_t kActionFirstId = 209;
constexpr int32_t kMathsFirstId = 344;
constexpr int32_t kMovementFirstId = 413;
constexpr int32_t kResourceFirstId = 504;
constexpr int32_t kParticlesFirstId = 665;
constexpr int32_t kFileFirstId = 747;
constexpr int32_t kInteractionFirstId = 826;
constexpr int32_t kMultiplayerFirstId = 924;
constexpr int32_t kMiscFirstId = 953;
constexpr int32_t kDatesFirstId = 1002;
constexpr int32_t kDataStructuresFirstId = 1049;
constexpr int32_t kSoundFirstId = 1159;
constexpr int32_t k3DFirstId = 1201;
constexpr int32_t kBuiltinCount = 1277;

// Empties the function table and registers every built-in in id order: the areas that
// exist with their handlers, the others under their names with stand-ins that report
// that the function is not available. Start-up calls it once; tests call it again to
// start from a fresh table.
void Builtins_RegisterAll();

// Every area's run state back to the start of the program (containers, open files, the
// text module, the random seed); the function table is left as it is.
void Builtins_ResetAll();

// One handler of an area, found by name when the area registers.
struct RBuiltinHandler {
    const char* name;
    TRoutine routine;
};

// Registers the functions with ids first .. end - 1 in order, each with the handler of
// its name from `handlers` or with its stand-in when the area has none for it yet.
// The table must hold exactly `first` entries; names and argument counts come from the
// catalogue. Returns how many of `handlers` were used (all of them, when every name
// is one of the range).
int32_t Builtins_RegisterArea(int32_t first, int32_t end, const RBuiltinHandler* handlers, int32_t count);

// The handlers of one file of an area; an area built by several files registers them
// together, so each file hands over its own table.
using RHandlerGroup = std::span<const RBuiltinHandler>;

// As Builtins_RegisterArea, with the handlers of every group. Returns how many were used.
int32_t Builtins_RegisterAreaGroups(int32_t first, int32_t end, std::initializer_list<RHandlerGroup> groups);
