/*
 * Reads and writes rooms and the room order, and finds a room's neighbours in that order. Loading
 * and saving walk the same untagged fields in the same sequence, so a change to one side needs the
 * matching change in the other. The rooms must be loaded before the order, because each order
 * entry is checked against the list. A refused load can leave partly filled data behind, so the
 * result counts only when true comes back.
 */
#include "runtime/Room.h"

#include "runtime/CStream.h"
#include "runtime/RunState.h"

CResourceList<CRoom> Rooms("room");
std::vector<int32_t> RoomOrder;

namespace {

constexpr int32_t kFlagShowColor = 1;
constexpr int32_t kFlagKeepOutsideViews = 2;
constexpr int32_t kRoomOrderVersion = 700;

// A count read from the stream, refused when even the smallest entries could not fit.
bool ReadCount(CStream& s, int32_t& n, size_t minEntryBytes, int32_t limit = INT32_MAX)
{
    n = s.ReadInteger();
    // Dividing the remaining bytes avoids an overflow in n times the entry size. With 100 bytes
    // left and entries of 40, 100 / 40 = 2, so a count of 3 is refused before a vector is sized
    // for it.
    return n >= 0 && n <= limit && static_cast<size_t>(n) <= s.Remaining() / minEntryBytes;
}

}  // namespace

bool CRoom::LoadFromStream(CStream& s)
{
    // Slots beyond the stored counts keep their defaults, and nothing stays from an earlier load.
    Clear();
    if (s.ReadInteger() != kVersion)
        return false;
    r_caption = s.ReadString();
    r_width = s.ReadInteger();
    r_height = s.ReadInteger();
    r_speed = s.ReadInteger();
    r_persistent = s.ReadBoolean();
    r_color = s.ReadInteger();
    int32_t flags = s.ReadInteger();
    r_showcolor = (flags & kFlagShowColor) != 0;
    // This bit has the opposite sense of its field: flags 3 gives r_showcolor true and
    // r_clearViewBackground false, flags 0 gives false and true.
    r_clearViewBackground = (flags & kFlagKeepOutsideViews) == 0;
    r_code = s.ReadString();

    int32_t n;
    // The minimum is ten fields of 4 bytes. The limit kSlots keeps the index inside the fixed
    // arrays.
    if (!ReadCount(s, n, 40, kSlots))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        CBack& b = r_background[i];
        b.visible = s.ReadBoolean();
        b.foreground = s.ReadBoolean();
        b.index = s.ReadInteger();
        b.x = s.ReadInteger();
        b.y = s.ReadInteger();
        b.htiled = s.ReadBoolean();
        b.vtiled = s.ReadBoolean();
        b.hspeed = s.ReadInteger();
        b.vspeed = s.ReadInteger();
        r_stretch[i] = s.ReadBoolean();
    }
    r_enableviews = s.ReadBoolean();
    // Fourteen fields of 4 bytes make 56.
    if (!ReadCount(s, n, 56, kSlots))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        CView& v = r_view[i];
        v.visible = s.ReadBoolean();
        v.xview = s.ReadInteger();
        v.yview = s.ReadInteger();
        v.wview = s.ReadInteger();
        v.hview = s.ReadInteger();
        v.xport = s.ReadInteger();
        v.yport = s.ReadInteger();
        v.wport = s.ReadInteger();
        v.hport = s.ReadInteger();
        v.hborder = s.ReadInteger();
        v.vborder = s.ReadInteger();
        v.hspeed = s.ReadInteger();
        v.vspeed = s.ReadInteger();
        v.index = s.ReadInteger();
    }
    // Four integers take 16 bytes, which leaves 4 for the code string at its shortest.
    if (!ReadCount(s, n, 20))
        return false;
    r_placed.resize(static_cast<size_t>(n));
    for (auto& p : r_placed) {
        p.x = s.ReadInteger();
        p.y = s.ReadInteger();
        p.object = s.ReadInteger();
        p.id = s.ReadInteger();
        p.code = s.ReadString();
    }
    // Nine integers of 4 bytes make 36; this list has no slot limit.
    if (!ReadCount(s, n, 36))
        return false;
    r_tile.resize(static_cast<size_t>(n));
    for (auto& t : r_tile) {
        t.x = s.ReadInteger();
        t.y = s.ReadInteger();
        t.index = s.ReadInteger();
        t.xo = s.ReadInteger();
        t.yo = s.ReadInteger();
        t.w = s.ReadInteger();
        t.h = s.ReadInteger();
        t.depth = s.ReadInteger();
        t.id = s.ReadInteger();
    }
    return true;
}

void CRoom::SaveToStream(CStream& s) const
{
    s.WriteInteger(kVersion);
    s.WriteString(r_caption);
    s.WriteInteger(r_width);
    s.WriteInteger(r_height);
    s.WriteInteger(r_speed);
    s.WriteBoolean(r_persistent);
    s.WriteInteger(r_color);
    s.WriteInteger((r_showcolor ? kFlagShowColor : 0) | (r_clearViewBackground ? 0 : kFlagKeepOutsideViews));
    s.WriteString(r_code);
    // The full set of slots is written even when fewer were loaded, so a saved room can be longer
    // than its source.
    s.WriteInteger(kSlots);
    for (int i = 0; i < kSlots; ++i) {
        const CBack& b = r_background[i];
        s.WriteBoolean(b.visible);
        s.WriteBoolean(b.foreground);
        s.WriteInteger(b.index);
        // Positions and speeds are doubles in memory but integers in the stream, so fractions are
        // cut toward zero: 10.7 becomes 10. Scale, blend and alpha are not stored.
        s.WriteInteger(static_cast<int32_t>(b.x));
        s.WriteInteger(static_cast<int32_t>(b.y));
        s.WriteBoolean(b.htiled);
        s.WriteBoolean(b.vtiled);
        s.WriteInteger(static_cast<int32_t>(b.hspeed));
        s.WriteInteger(static_cast<int32_t>(b.vspeed));
        s.WriteBoolean(r_stretch[i]);
    }
    s.WriteBoolean(r_enableviews);
    s.WriteInteger(kSlots);
    // The angle is not part of the record and comes back as its default 0.
    for (const CView& v : r_view) {
        s.WriteBoolean(v.visible);
        for (int32_t x : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport, v.hborder,
                          v.vborder, v.hspeed, v.vspeed, v.index})
            s.WriteInteger(x);
    }
    s.WriteInteger(static_cast<int32_t>(r_placed.size()));
    for (const auto& p : r_placed) {
        s.WriteInteger(p.x);
        s.WriteInteger(p.y);
        s.WriteInteger(p.object);
        s.WriteInteger(p.id);
        s.WriteString(p.code);
    }
    s.WriteInteger(static_cast<int32_t>(r_tile.size()));
    for (const auto& t : r_tile) {
        // The order must match the loader's. Position and depth lose their fractions; scale,
        // blend, alpha and visibility are not stored.
        for (int32_t x : {static_cast<int32_t>(t.x), static_cast<int32_t>(t.y), t.index, t.xo, t.yo, t.w, t.h,
                          static_cast<int32_t>(t.depth), t.id})
            s.WriteInteger(x);
    }
}

bool Room_LoadAll(CStream& s)
{
    if (!Rooms.LoadAll(s))
        return false;
    // Both ids come right after the list. When the list is refused they keep their former values.
    Run_LastInstanceId = s.ReadInteger();
    Run_LastTileId = s.ReadInteger();
    return true;
}

void Room_SaveAll(const CResourceList<CRoom>& rooms, int32_t lastInstanceId, int32_t lastTileId, CStream& s)
{
    rooms.SaveAll(s);
    s.WriteInteger(lastInstanceId);
    s.WriteInteger(lastTileId);
}

bool RoomOrder_Load(CStream& s)
{
    RoomOrder.clear();
    if (s.ReadInteger() != kRoomOrderVersion)
        return false;
    int32_t n;
    // A zero count is refused too, so after a successful load there is a first and a last room.
    if (!ReadCount(s, n, 4) || n == 0)
        return false;
    // The vector gets its full size before the entries are checked, so a refusal midway leaves the
    // later ones at 0.
    RoomOrder.resize(static_cast<size_t>(n));
    for (auto& room : RoomOrder) {
        room = s.ReadInteger();
        // An entry that names no room would send the game nowhere.
        if (!Rooms.Exists(room))
            return false;
    }
    return true;
}

void RoomOrder_Save(const std::vector<int32_t>& order, CStream& s)
{
    s.WriteInteger(kRoomOrderVersion);
    s.WriteInteger(static_cast<int32_t>(order.size()));
    for (int32_t room : order)
        s.WriteInteger(room);
}

int RoomOrder_First() { return RoomOrder.empty() ? -1 : RoomOrder.front(); }
int RoomOrder_Last() { return RoomOrder.empty() ? -1 : RoomOrder.back(); }

// Finds the first match only. In the order 4, 7, 4, 9, room 4 is at index 0, so its next room is 7
// and it has no previous one.
static int RoomOrder_IndexOf(int room)
{
    for (size_t i = 0; i < RoomOrder.size(); ++i)
        if (RoomOrder[i] == room)
            return static_cast<int>(i);
    return -1;
}

int RoomOrder_Previous(int room)
{
    int i = RoomOrder_IndexOf(room);
    // Index 0 (the first room) and index -1 (not in the order) both end in -1.
    return i > 0 ? RoomOrder[i - 1] : -1;
}

int RoomOrder_Next(int room)
{
    int i = RoomOrder_IndexOf(room);
    return i >= 0 && i + 1 < static_cast<int>(RoomOrder.size()) ? RoomOrder[i + 1] : -1;
}
