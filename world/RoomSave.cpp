// The room record of saved games, written: settings, slots and views with their run-time
// values, the active and deactivated instances, and the tiles. Its reader is the game
// data's (CRoom::ReadRecord, world/Room.cpp), which reads both forms.
#include "core/CStream.h"
#include "world/Room.h"
#include "world/RoomRecord.h"

namespace {

// The count goes first, so the reader knows how many whole records follow. An empty list is
// written as a lone 0.
void WriteInstances(const std::vector<std::unique_ptr<CInstance>>& list, CStream& s)
{
    s.WriteInteger(static_cast<int32_t>(list.size()));
    for (const auto& instance : list)
        instance->SaveToStream(s);
}

}  // namespace

// Values are written without names or tags, so the order of the writes is the format: a field
// added or moved here needs the same change in the reader.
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
    // Both lists have the same form, and only their order tells the reader which instances are
    // active.
    WriteInstances(r_instance, s);
    WriteInstances(r_instance_deact, s);
    // Each tile is six reals, seven integers and a boolean, which kRoomRecordMinSavedTileBytes
    // counts as 8 * 6 + 4 * 8 = 80 bytes. A field added here changes that sum too.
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
