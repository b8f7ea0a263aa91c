#pragma once
// The handler groups of the resource area that their own files hand over: the names and
// existence of every kind, scripts, paths, time lines, objects and rooms.
#include <cstdint>
#include <string>

#include "builtins/Registration.h"

extern const RHandlerGroup kResourceNameGroup;
extern const RHandlerGroup kScriptResourceGroup;
extern const RHandlerGroup kPathResourceGroup;
extern const RHandlerGroup kTimeLineResourceGroup;
extern const RHandlerGroup kObjectResourceGroup;
extern const RHandlerGroup kRoomResourceGroup;

// The kinds of resource game code names by index.
enum class EResourceKind : int32_t {
    Sprite,
    Background,
    Sound,
    Font,
    Script,
    Path,
    TimeLine,
    Object,
    Room,
};

// Whether the index holds a resource of the kind.
[[nodiscard]] bool Resource_Exists(EResourceKind kind, int32_t index);
// The resource's name, "<undefined>" for an index that holds none.
std::string Resource_GetName(EResourceKind kind, int32_t index);
