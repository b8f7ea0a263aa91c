#pragma once
// The kit every area of built-in functions registers with: the first id of each area and
// the calls that hand an area's handlers to the function table. The root that registers
// the areas in their order is builtins/Builtins.h; no area includes it, and this kit
// includes no area.
#include <cstdint>
#include <initializer_list>
#include <span>

#include "builtins/FunctionCatalogue.h"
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
constexpr int32_t kBuiltinCount = kFunctionCatalogueCount;  // the last area ends with the catalogue
// Each area starts at its first built-in of the catalogue.
static_assert(kGraphicsFirstId == int32_t(BI::display_get_width));
static_assert(kTextDrawingFirstId == int32_t(BI::draw_set_font));
static_assert(kTextDrawingEndId == int32_t(BI::draw_self));
static_assert(kActionFirstId == int32_t(BI::action_path_old));
static_assert(kMathsFirstId == int32_t(BI::is_real));
static_assert(kMovementFirstId == int32_t(BI::move_random));
static_assert(kResourceFirstId == int32_t(BI::sprite_name));
static_assert(kParticlesFirstId == int32_t(BI::part_type_create));
static_assert(kFileFirstId == int32_t(BI::file_bin_open));
static_assert(kInteractionFirstId == int32_t(BI::splash_set_caption));
static_assert(kMultiplayerFirstId == int32_t(BI::mplay_init_ipx));
static_assert(kMiscFirstId == int32_t(BI::event_inherited));
static_assert(kDatesFirstId == int32_t(BI::date_current_datetime));
static_assert(kDataStructuresFirstId == int32_t(BI::ds_set_precision));
static_assert(kSoundFirstId == int32_t(BI::sound_play));
static_assert(k3DFirstId == int32_t(BI::d3d_start));

// One handler of an area: the built-in it answers, by its id in the catalogue
// (builtins/FunctionCatalogue.inc), and its routine.
struct RBuiltinHandler {
    BI id;
    TRoutine routine;
};

// The handlers of one table. An area hands over all its tables, each file's own, in one
// call; their order does not matter, the ids place them.
using RHandlerGroup = std::span<const RBuiltinHandler>;

// The one way an area registers: the functions with ids first .. end - 1 in order, each
// under the catalogue's name and argument count, with the handler of its id from `groups`
// or with its stand-in when the area has none for it. The table must hold exactly `first`
// entries. False, after registering the whole range all the same (so no later id moves),
// when a handler's id lies outside the range or two handlers name the same id; the
// registration's test checks every area's result.
[[nodiscard]] bool Builtins_RegisterArea(int32_t first, int32_t end, std::initializer_list<RHandlerGroup> groups);
