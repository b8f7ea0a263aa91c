#pragma once
// The resources of the game description whose kinds the game runtime owns, and their section writers.
#include <string>
#include <vector>

#include "runtime/Room.h"

class CStream;

struct WorldResources {
    CResourceList<CRoom> rooms{"room"};
    int32_t lastInstanceId = 100000;
    int32_t lastTileId = 10000000;
    std::vector<std::string> libraryInit;
    // Empty means: every room in index order.
    std::vector<int32_t> roomOrder;

    // Adds a room and returns its index.
    int AddRoom(const std::string& name, CRoom room = CRoom());
};

void Writer_WriteTriggers(const WorldResources& resources, CStream& stream);
void Writer_WritePaths(const WorldResources& resources, CStream& stream);
void Writer_WriteTimeLines(const WorldResources& resources, CStream& stream);
void Writer_WriteObjects(const WorldResources& resources, CStream& stream);
void Writer_WriteRooms(const WorldResources& resources, CStream& stream);
void Writer_WriteIncludedFiles(const WorldResources& resources, CStream& stream);
void Writer_WriteLibraryInit(const WorldResources& resources, CStream& stream);
void Writer_WriteRoomOrder(const WorldResources& resources, CStream& stream);
