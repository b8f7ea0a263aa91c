// Room definitions at run time: settings, background slots, views, placed instances and
// tiles of the definition from which the live room is made at its next entry (a kept
// persistent room is entered as it was left), and new, copied and assigned rooms.
#include "builtins/resources/ResourceGroups.h"
#include "builtins/resources/ResourceKit.h"
#include "graphics/Background.h"
#include "world/Room.h"

namespace {

constexpr int kRoomWhite = 16777215;

CRoom* RoomOf(const RValue& v)
{
    const int32_t index = Arg_Int(v);
    return Room_Exists(index) ? Room_Get(index) : nullptr;
}

template <typename Edit> void Room_Edit(const RValue* a, Edit edit)
{
    if (CRoom* room = RoomOf(a[0]))
        edit(*room);
}

bool Slot_InRange(int32_t slot) { return slot >= 0 && slot < CRoom::kSlots; }

BUILTIN_ROUTINE(F_RoomSetWidth) { Room_Edit(a, [a](CRoom& room) { room.r_width = Arg_Int(a[1]); }); }
BUILTIN_ROUTINE(F_RoomSetHeight) { Room_Edit(a, [a](CRoom& room) { room.r_height = Arg_Int(a[1]); }); }
BUILTIN_ROUTINE(F_RoomSetCaption) { Room_Edit(a, [a](CRoom& room) { room.r_caption = a[1].str; }); }
BUILTIN_ROUTINE(F_RoomSetPersistent) { Room_Edit(a, [a](CRoom& room) { room.r_persistent = Arg_Flag(a[1]); }); }
BUILTIN_ROUTINE(F_RoomSetCode) { Room_Edit(a, [a](CRoom& room) { room.r_code = a[1].str; }); }
BUILTIN_ROUTINE(F_RoomSetBackgroundColor)
{
    Room_Edit(a, [a](CRoom& room) {
        room.r_color = Arg_Int(a[1]);
        room.r_showcolor = Arg_Flag(a[2]);
    });
}
BUILTIN_ROUTINE(F_RoomSetViewEnabled) { Room_Edit(a, [a](CRoom& room) { room.r_enableviews = Arg_Flag(a[1]); }); }

// The slot's scale comes back to 1; its blend colour stays.
BUILTIN_ROUTINE(F_RoomSetBackground)
{
    CRoom* room = RoomOf(a[0]);
    const int32_t slot = Arg_Int(a[1]);
    if (!room || !Slot_InRange(slot))
        return;
    CBack& b = room->r_background[static_cast<size_t>(slot)];
    b.visible = Arg_Flag(a[2]);
    b.foreground = Arg_Flag(a[3]);
    b.index = Arg_Int(a[4]);
    b.x = a[5].val;
    b.y = a[6].val;
    b.htiled = Arg_Flag(a[7]);
    b.vtiled = Arg_Flag(a[8]);
    b.xscale = 1;
    b.yscale = 1;
    b.hspeed = a[9].val;
    b.vspeed = a[10].val;
    b.alpha = a[11].val;
}

// Every field but the view's angle, which stays.
BUILTIN_ROUTINE(F_RoomSetView)
{
    CRoom* room = RoomOf(a[0]);
    const int32_t slot = Arg_Int(a[1]);
    if (!room || !Slot_InRange(slot))
        return;
    CView& v = room->r_view[static_cast<size_t>(slot)];
    v.visible = Arg_Flag(a[2]);
    v.xview = Arg_Int(a[3]);
    v.yview = Arg_Int(a[4]);
    v.wview = Arg_Int(a[5]);
    v.hview = Arg_Int(a[6]);
    v.xport = Arg_Int(a[7]);
    v.yport = Arg_Int(a[8]);
    v.wport = Arg_Int(a[9]);
    v.hport = Arg_Int(a[10]);
    v.hborder = Arg_Int(a[11]);
    v.vborder = Arg_Int(a[12]);
    v.hspeed = Arg_Int(a[13]);
    v.vspeed = Arg_Int(a[14]);
    v.index = Arg_Int(a[15]);
}

BUILTIN_ROUTINE(F_RoomAdd) { Value_SetReal(r, Room_Add()); }

BUILTIN_ROUTINE(F_RoomDuplicate)
{
    const int32_t index = Arg_Int(a[0]);
    if (!Room_Exists(index)) {
        Builtin_Report("Trying to duplicate non-existing room.");
        return;
    }
    Value_SetReal(r, Room_Duplicate(index));
}

BUILTIN_ROUTINE(F_RoomAssign)
{
    if (!Room_Assign(Arg_Int(a[0]), Arg_Int(a[1])))
        Builtin_Report("Error assigning a room.");
}

// The instance takes the next instance id now; whether its object exists is asked only
// when the room is entered.
BUILTIN_ROUTINE(F_RoomInstanceAdd)
{
    CRoom* room = RoomOf(a[0]);
    if (!room) {
        Value_SetReal(r, -1);
        return;
    }
    Value_SetReal(r, room->AddInstance(a[1].val, a[2].val, Arg_Int(a[3]))->i_id);
}

BUILTIN_ROUTINE(F_RoomInstanceClear) { Room_Edit(a, [](CRoom& room) { room.ClearInstances(); }); }
BUILTIN_ROUTINE(F_RoomTileClear) { Room_Edit(a, [](CRoom& room) { room.ClearTiles(); }); }

// Adds the tile of a0..a8 with the scales and alpha given; the new tile's id, or -1
// when the room does not exist. False when the background does not exist (reported).
bool Room_AddTile(const RValue* a, double xscale, double yscale, double alpha, RValue& r)
{
    const int32_t background = Arg_Int(a[1]);
    if (!Background_Exists(background)) {
        Builtin_Report("Background does not exist.");
        return false;
    }
    RTile tile;
    tile.index = background;
    tile.xo = Arg_Int(a[2]);
    tile.yo = Arg_Int(a[3]);
    tile.w = Arg_Int(a[4]);
    tile.h = Arg_Int(a[5]);
    tile.x = a[6].val;
    tile.y = a[7].val;
    tile.depth = a[8].val;
    tile.xscale = xscale;
    tile.yscale = yscale;
    tile.blend = kRoomWhite;
    tile.alpha = alpha;
    tile.visible = true;
    CRoom* room = RoomOf(a[0]);
    if (!room)
        return false;
    const int added = room->AddTile(tile);
    Value_SetReal(r, room->r_tile[static_cast<size_t>(added)].id);
    return true;
}

BUILTIN_ROUTINE(F_RoomTileAdd)
{
    Value_SetReal(r, -1);
    (void)Room_AddTile(a, 1, 1, 1, r);  // the -1 stands when nothing was added
}

// Unlike room_tile_add, a failure leaves the caller's result as it was.
BUILTIN_ROUTINE(F_RoomTileAddExt) { (void)Room_AddTile(a, a[9].val, a[10].val, a[11].val, r); }

constexpr RBuiltinHandler kRoomHandlers[] = {
    {BI::room_set_width, F_RoomSetWidth},
    {BI::room_set_height, F_RoomSetHeight},
    {BI::room_set_caption, F_RoomSetCaption},
    {BI::room_set_persistent, F_RoomSetPersistent},
    {BI::room_set_code, F_RoomSetCode},
    {BI::room_set_background_color, F_RoomSetBackgroundColor},
    {BI::room_set_background, F_RoomSetBackground},
    {BI::room_set_view, F_RoomSetView},
    {BI::room_set_view_enabled, F_RoomSetViewEnabled},
    {BI::room_add, F_RoomAdd},
    {BI::room_duplicate, F_RoomDuplicate},
    {BI::room_assign, F_RoomAssign},
    {BI::room_instance_add, F_RoomInstanceAdd},
    {BI::room_instance_clear, F_RoomInstanceClear},
    {BI::room_tile_add, F_RoomTileAdd},
    {BI::room_tile_add_ext, F_RoomTileAddExt},
    {BI::room_tile_clear, F_RoomTileClear},
};

}  // namespace

const RHandlerGroup kRoomResourceGroup{kRoomHandlers};
