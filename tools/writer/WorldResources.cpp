#include "tools/writer/WorldResources.h"

#include "runtime/CStream.h"
#include "runtime/LibraryInit.h"
#include "runtime/ResourceList.h"

int WorldResources::AddRoom(const std::string& name, CRoom room)
{
    return rooms.Append(std::make_unique<CRoom>(std::move(room)), name);
}

void Writer_WriteTriggers(const WorldResources&, CStream& s) { ResourceList_WriteEmpty(s); }
void Writer_WritePaths(const WorldResources&, CStream& s) { ResourceList_WriteEmpty(s); }
void Writer_WriteTimeLines(const WorldResources&, CStream& s) { ResourceList_WriteEmpty(s); }
void Writer_WriteObjects(const WorldResources&, CStream& s) { ResourceList_WriteEmpty(s); }

void Writer_WriteRooms(const WorldResources& r, CStream& s)
{
    Room_SaveAll(r.rooms, r.lastInstanceId, r.lastTileId, s);
}

void Writer_WriteIncludedFiles(const WorldResources&, CStream& s)
{
    s.WriteInteger(kResourceListVersion);
    s.WriteInteger(0);
}

void Writer_WriteLibraryInit(const WorldResources& r, CStream& s) { LibraryInit_SaveAll(r.libraryInit, s); }

void Writer_WriteRoomOrder(const WorldResources& r, CStream& s)
{
    if (!r.roomOrder.empty()) {
        RoomOrder_Save(r.roomOrder, s);
        return;
    }
    std::vector<int32_t> order;
    for (int i = 0; i < r.rooms.Count(); ++i)
        if (r.rooms.Exists(i))
            order.push_back(i);
    RoomOrder_Save(order, s);
}
