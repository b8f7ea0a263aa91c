#pragma once
// The world's resources of the loaded game in one object: triggers, paths, time lines,
// objects, rooms, included files and the room order. Each kind's header names its list
// as a reference into it; a reset assigns a fresh one, which frees the kinds in the order
// of the members.
#include <cstdint>
#include <memory>
#include <vector>

#include "core/ResourceList.h"

class CDataFile;
class CObject;
class CPath;
class CRoom;
class CTimeLine;
class CTrigger;

struct RWorldResources {
    // Made, freed and assigned where the kinds are whole (world/World.cpp); made, every
    // list is empty.
    RWorldResources();
    ~RWorldResources();
    RWorldResources& operator=(RWorldResources&& other) noexcept;
    RWorldResources(const RWorldResources&) = delete;
    RWorldResources& operator=(const RWorldResources&) = delete;

    // The slots of the trigger list; an empty slot is a deleted trigger.
    std::vector<std::unique_ptr<CTrigger>> Triggers;
    CResourceList<CPath> Paths;
    CResourceList<CTimeLine> TimeLines;
    CResourceList<CObject> Objects;
    CResourceList<CRoom> Rooms;
    std::vector<std::unique_ptr<CDataFile>> IncludedFiles;
    // The room order: the rooms in the order the game plays them.
    std::vector<int32_t> RoomOrder;
};
extern RWorldResources g_worldResources;
