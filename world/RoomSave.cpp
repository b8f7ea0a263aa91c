// The room record of saved games: settings, slots and views with their run-time
// values, the active and deactivated instances, and the tiles.
#include "core/CStream.h"
#include "world/Room.h"
#include "world/RoomRecord.h"

namespace {

// The smallest instance record: its fixed fields, an empty creation code and the
// variable list's tag and count.
constexpr size_t kMinInstanceBytes = 4 * 34 + 8 * 29;
constexpr size_t kMinTileBytes = 8 * 6 + 4 * 8;


void WriteInstances(const std::vector<std::unique_ptr<CInstance>>& list, CStream& s)
{
    s.WriteInteger(static_cast<int32_t>(list.size()));
    for (const auto& instance : list)
        instance->SaveToStream(s);
}

bool ReadInstances(std::vector<std::unique_ptr<CInstance>>& list, CStream& s)
{
    int32_t n;
    if (!RoomRecord_ReadCount(s, n, kMinInstanceBytes))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        auto instance = std::make_unique<CInstance>();
        if (!instance->LoadFromStream(s))
            return false;
        list.push_back(std::move(instance));
    }
    return true;
}

}  // namespace

void CRoom::SaveGameToStream(CStream& s) const
{
    s.WriteInteger(kSaveVersion);
    RoomRecord_WriteSettings(*this, s);
    s.WriteInteger(kSlots);
    for (const CBack& b : r_background) {
        s.WriteBoolean(b.visible);
        s.WriteBoolean(b.foreground);
        s.WriteInteger(b.index);
        s.WriteReal(b.x);
        s.WriteReal(b.y);
        s.WriteBoolean(b.htiled);
        s.WriteBoolean(b.vtiled);
        s.WriteReal(b.xscale);
        s.WriteReal(b.yscale);
        s.WriteReal(b.hspeed);
        s.WriteReal(b.vspeed);
        s.WriteInteger(b.blend);
        s.WriteReal(b.alpha);
    }
    s.WriteBoolean(r_enableviews);
    s.WriteInteger(kSlots);
    for (const CView& v : r_view) {
        s.WriteBoolean(v.visible);
        for (int32_t x : {v.xview, v.yview, v.wview, v.hview, v.xport, v.yport, v.wport, v.hport})
            s.WriteInteger(x);
        s.WriteReal(v.angle);
        for (int32_t x : {v.hborder, v.vborder, v.hspeed, v.vspeed, v.index})
            s.WriteInteger(x);
    }
    WriteInstances(r_instance, s);
    WriteInstances(r_instance_deact, s);
    s.WriteInteger(r_tnumb());
    for (const RTile& t : r_tile) {
        s.WriteReal(t.x);
        s.WriteReal(t.y);
        for (int32_t x : {t.index, t.xo, t.yo, t.w, t.h})
            s.WriteInteger(x);
        s.WriteReal(t.depth);
        s.WriteInteger(t.id);
        s.WriteReal(t.xscale);
        s.WriteReal(t.yscale);
        s.WriteInteger(t.blend);
        s.WriteReal(t.alpha);
        s.WriteBoolean(t.visible);
    }
}

bool CRoom::LoadGameFromStream(CStream& s)
{
    Clear();
    if (s.ReadInteger() != kSaveVersion)
        return false;
    RoomRecord_ReadSettings(*this, s);
    int32_t n;
    if (!RoomRecord_ReadCount(s, n, 80, kSlots))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        CBack& b = r_background[i];
        b.visible = s.ReadBoolean();
        b.foreground = s.ReadBoolean();
        b.index = s.ReadInteger();
        b.x = s.ReadReal();
        b.y = s.ReadReal();
        b.htiled = s.ReadBoolean();
        b.vtiled = s.ReadBoolean();
        b.xscale = s.ReadReal();
        b.yscale = s.ReadReal();
        b.hspeed = s.ReadReal();
        b.vspeed = s.ReadReal();
        b.blend = s.ReadInteger();
        b.alpha = s.ReadReal();
    }
    r_enableviews = s.ReadBoolean();
    if (!RoomRecord_ReadCount(s, n, 64, kSlots))
        return false;
    for (int32_t i = 0; i < n; ++i) {
        CView& v = r_view[i];
        v.visible = s.ReadBoolean();
        for (int32_t* x : {&v.xview, &v.yview, &v.wview, &v.hview, &v.xport, &v.yport, &v.wport, &v.hport})
            *x = s.ReadInteger();
        v.angle = s.ReadReal();
        for (int32_t* x : {&v.hborder, &v.vborder, &v.hspeed, &v.vspeed, &v.index})
            *x = s.ReadInteger();
    }
    if (!ReadInstances(r_instance, s) || !ReadInstances(r_instance_deact, s))
        return false;
    if (!RoomRecord_ReadCount(s, n, kMinTileBytes))
        return false;
    r_tile.resize(static_cast<size_t>(n));
    for (RTile& t : r_tile) {
        t.x = s.ReadReal();
        t.y = s.ReadReal();
        for (int32_t* x : {&t.index, &t.xo, &t.yo, &t.w, &t.h})
            *x = s.ReadInteger();
        t.depth = s.ReadReal();
        t.id = s.ReadInteger();
        t.xscale = s.ReadReal();
        t.yscale = s.ReadReal();
        t.blend = s.ReadInteger();
        t.alpha = s.ReadReal();
        t.visible = s.ReadBoolean();
    }
    RebuildObjectLists();
    RebuildObjectListsRecursive();
    return true;
}
