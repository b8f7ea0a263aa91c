#pragma once
// A room: its settings, 8 background slots, 8 views, the instances placed in it and
// its tiles, as stored in the game data.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "runtime/ResourceList.h"

class CStream;

struct CBack {
    bool visible = false;
    bool foreground = false;
    int32_t index = -1;
    double x = 0, y = 0;
    bool htiled = true, vtiled = true;
    double hspeed = 0, vspeed = 0;
    double xscale = 1, yscale = 1;
    int32_t blend = 16777215;
    double alpha = 1;
};

struct CView {
    bool visible = false;
    int32_t xview = 0, yview = 0, wview = 640, hview = 480;
    int32_t xport = 0, yport = 0, wport = 640, hport = 480;
    double angle = 0;
    int32_t hborder = 32, vborder = 32;
    int32_t hspeed = -1, vspeed = -1;
    int32_t index = -1;
};

struct RTile {
    double x = 0, y = 0;
    int32_t index = -1;
    int32_t xo = 0, yo = 0, w = 0, h = 0;
    double depth = 0;
    int32_t id = 0;
    double xscale = 1, yscale = 1;
    int32_t blend = 16777215;
    double alpha = 1;
    bool visible = true;
};

// An instance as the room's definition places it; it becomes a live instance when the
// room is entered.
struct RRoomInstance {
    int32_t x = 0, y = 0;
    int32_t object = -1;
    int32_t id = 0;
    std::string code;
};

class CRoom {
public:
    static constexpr int32_t kVersion = 541;
    static constexpr int kSlots = 8;

    void Clear() { *this = CRoom(); }
    bool LoadFromStream(CStream& stream);
    void SaveToStream(CStream& stream) const;

    std::string r_caption;
    int32_t r_speed = 30;
    int32_t r_width = 640, r_height = 480;
    bool r_persistent = false;
    int32_t r_color = 12632256;
    bool r_showcolor = true;
    std::array<CBack, kSlots> r_background{};
    bool r_enableviews = false;
    bool r_clearViewBackground = true;
    std::array<CView, kSlots> r_view{};
    std::string r_code;
    std::vector<RRoomInstance> r_placed;
    std::vector<RTile> r_tile;
    // Background slots stored as stretched; the scale is worked out once the
    // backgrounds are known.
    std::array<bool, kSlots> r_stretch{};
};

extern CResourceList<CRoom> Rooms;

// The room order: the rooms in the order the game plays them.
extern std::vector<int32_t> RoomOrder;
bool RoomOrder_Load(CStream& stream);
void RoomOrder_Save(const std::vector<int32_t>& order, CStream& stream);
int RoomOrder_First();
int RoomOrder_Last();
int RoomOrder_Previous(int room);
int RoomOrder_Next(int room);

// The rooms section: the list, then the last instance and tile ids the tool gave out.
bool Room_LoadAll(CStream& stream);
void Room_SaveAll(const CResourceList<CRoom>& rooms, int32_t lastInstanceId, int32_t lastTileId, CStream& stream);
