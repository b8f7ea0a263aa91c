// The name and existence built-ins of every kind of resource, through one table of the
// kinds' lists.
#include <array>

#include "builtins/resources/ResourceGroups.h"
#include "builtins/resources/ResourceKit.h"
#include "graphics/Background.h"
#include "graphics/Font.h"
#include "graphics/Sprite.h"
#include "script/Script.h"
#include "sound/Sound.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Room.h"
#include "world/TimeLine.h"

namespace {

// Plain function pointers suffice because the lambdas in the table capture nothing.
struct RResourceKindEntry {
    bool (*exists)(int32_t);
    std::string (*name)(int32_t);
};

// In the order of EResourceKind.
const std::array<RResourceKindEntry, 9> kKinds = {{
    {[](int32_t i) { return Sprite_Exists(i); }, [](int32_t i) { return Sprite_GetName(i); }},
    {[](int32_t i) { return Background_Exists(i); }, [](int32_t i) { return Background_GetName(i); }},
    {[](int32_t i) { return Sound_Exists(i); }, [](int32_t i) { return Sound_GetName(i); }},
    {[](int32_t i) { return Font_Exists(i); }, [](int32_t i) { return Font_GetName(i); }},
    {[](int32_t i) { return Script_Exists(i); }, [](int32_t i) { return Script_GetName(i); }},
    {[](int32_t i) { return Path_Exists(i); }, [](int32_t i) { return Path_GetName(i); }},
    {[](int32_t i) { return TimeLine_Exists(i); }, [](int32_t i) { return TimeLine_GetName(i); }},
    {[](int32_t i) { return Object_Exists(i); }, [](int32_t i) { return Object_GetName(i); }},
    {[](int32_t i) { return Room_Exists(i); }, [](int32_t i) { return Room_GetName(i); }},
}};

// The enum value is the row number, with no range check: Font is 3 and so reads the fourth row. A
// new kind needs its row at the same place and a larger array size.
const RResourceKindEntry& Entry(EResourceKind kind) { return kKinds[static_cast<size_t>(kind)]; }

// The kind is a template argument because the routine's own parameters have no place for it; each
// kind gets its own instance.
template <EResourceKind K> BUILTIN_ROUTINE(F_ResourceName) { Value_SetString(r, Resource_GetName(K, Arg_Int(a[0]))); }
template <EResourceKind K> BUILTIN_ROUTINE(F_ResourceExists)
{
    Value_SetReal(r, Resource_Exists(K, Arg_Int(a[0])) ? 1 : 0);
}

// The word is pasted into the ids and the kind picks the instance: sprite gives sprite_name,
// sprite_exists and sprite_get_name, the first and last sharing one routine. Both are needed since
// the spellings can differ, as in timeline and TimeLine.
#define RESOURCE_NAMES(word, kind)                              \
    {BI::word##_name, F_ResourceName<EResourceKind::kind>},     \
    {BI::word##_exists, F_ResourceExists<EResourceKind::kind>}, \
    {BI::word##_get_name, F_ResourceName<EResourceKind::kind>}

// Three rows for each of the nine kinds, 27 in all.
constexpr RBuiltinHandler kNameHandlers[] = {
    RESOURCE_NAMES(sprite, Sprite),     RESOURCE_NAMES(background, Background),
    RESOURCE_NAMES(sound, Sound),       RESOURCE_NAMES(font, Font),
    RESOURCE_NAMES(script, Script),     RESOURCE_NAMES(path, Path),
    RESOURCE_NAMES(timeline, TimeLine), RESOURCE_NAMES(object, Object),
    RESOURCE_NAMES(room, Room),
};

#undef RESOURCE_NAMES

}  // namespace

bool Resource_Exists(EResourceKind kind, int32_t index) { return Entry(kind).exists(index); }

std::string Resource_GetName(EResourceKind kind, int32_t index)
{
    const RResourceKindEntry& e = Entry(kind);
    // Existence is asked first, so the kind's name function is never called with an index that
    // holds nothing.
    return e.exists(index) ? e.name(index) : "<undefined>";
}

const RHandlerGroup kResourceNameGroup{kNameHandlers};
