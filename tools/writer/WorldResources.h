#pragma once
// The resources of the game description whose kinds the game runtime owns, and their section writers.
#include <memory>
#include <string>
#include <vector>

#include "world/IncludedFile.h"
#include "world/Object.h"
#include "world/Path.h"
#include "world/Room.h"
#include "world/TimeLine.h"
#include "world/Trigger.h"

class CStream;

struct WorldResources {
    std::vector<std::unique_ptr<CTrigger>> triggers;  // an empty slot is a deleted trigger
    CResourceList<CPath> paths{"path"};
    CResourceList<CTimeLine> timeLines{"timeline"};
    CResourceList<CObject> objects{"object"};
    CResourceList<CRoom> rooms{"room"};
    int32_t lastInstanceId = 100000;
    int32_t lastTileId = 10000000;
    std::vector<std::unique_ptr<CDataFile>> includedFiles;
    std::vector<std::string> libraryInit;
    // Empty means: every room in index order.
    std::vector<int32_t> roomOrder;

    // Each adds a resource and returns its index.
    int AddRoom(const std::string& name, CRoom room = CRoom());
    int AddObject(const std::string& name, std::unique_ptr<CObject> object = std::make_unique<CObject>());
    int AddPath(const std::string& name, CPath path = CPath());
    int AddTimeLine(const std::string& name, std::unique_ptr<CTimeLine> timeLine = std::make_unique<CTimeLine>());
    int AddTrigger(std::unique_ptr<CTrigger> trigger);
    int AddIncludedFile(std::unique_ptr<CDataFile> file);
};

// An instance placed in a room definition, as the game data stores it: integer
// position, object, id and creation code.
void Writer_PlaceInstance(CRoom& room, int32_t x, int32_t y, int32_t object, int32_t id,
                          const std::string& code = std::string());
// An action of the given kind that runs code (the code action of the tool).
std::unique_ptr<CAction> Writer_CodeAction(const std::string& code);
// An action that calls a function by name with argument texts (all of kind expression
// unless given).
std::unique_ptr<CAction> Writer_FunctionAction(const std::string& function, const std::vector<std::string>& args,
                                               const std::vector<int32_t>& kinds = {});

void Writer_WriteTriggers(const WorldResources& resources, CStream& stream);
void Writer_WritePaths(const WorldResources& resources, CStream& stream);
void Writer_WriteTimeLines(const WorldResources& resources, CStream& stream);
void Writer_WriteObjects(const WorldResources& resources, CStream& stream);
void Writer_WriteRooms(const WorldResources& resources, CStream& stream);
void Writer_WriteIncludedFiles(const WorldResources& resources, CStream& stream);
void Writer_WriteLibraryInit(const WorldResources& resources, CStream& stream);
void Writer_WriteRoomOrder(const WorldResources& resources, CStream& stream);
