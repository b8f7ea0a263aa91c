#include "tools/pack/PackAreas.h"

// The manifest sections of the world: rooms, the room order and the library
// initialisation code.

namespace {

bool PackRoom(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    CRoom room;
    for (const auto& e : s.entries) {
        bool ok = true;
        if (e.key == "caption") ok = r.Text(e, room.r_caption);
        else if (e.key == "width") ok = r.Integer(e, room.r_width);
        else if (e.key == "height") ok = r.Integer(e, room.r_height);
        else if (e.key == "speed") ok = r.Integer(e, room.r_speed);
        else if (e.key == "persistent") ok = r.Boolean(e, room.r_persistent);
        else if (e.key == "color") ok = r.Integer(e, room.r_color);
        else if (e.key == "show_color") ok = r.Boolean(e, room.r_showcolor);
        else if (e.key == "clear_view_background") ok = r.Boolean(e, room.r_clearViewBackground);
        else if (e.key == "enable_views") ok = r.Boolean(e, room.r_enableviews);
        else if (e.key == "code") ok = r.Text(e, room.r_code);
        else if (e.key.rfind("view", 0) == 0 && e.key.size() == 5 && e.key[4] >= '0' && e.key[4] <= '7') {
            // view<n> = visible xview yview wview hview xport yport wport hport hborder vborder hspeed vspeed object
            auto w = ManifestReader::Words(e.value);
            if (w.size() != 14)
                return r.Fail(e.line, "'" + e.key + "' needs 14 values");
            CView& v = room.r_view[e.key[4] - '0'];
            int32_t* fields[] = {&v.xview, &v.yview, &v.wview, &v.hview, &v.xport, &v.yport, &v.wport,
                                 &v.hport, &v.hborder, &v.vborder, &v.hspeed, &v.vspeed};
            ok = r.Boolean({e.key, w[0], e.line}, v.visible);
            for (size_t i = 0; ok && i < 12; ++i)
                ok = r.Integer({e.key, w[i + 1], e.line}, *fields[i]);
            if (ok && w[13] != "-1")
                ok = r.Integer({e.key, w[13], e.line}, v.index);
        } else return Pack_UnknownKey(r, s, e);
        if (!ok)
            return false;
    }
    c.game.world.AddRoom(s.name, std::move(room));
    return true;
}

bool PackLibraryInit(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    for (const auto& e : s.entries) {
        if (e.key != "code")
            return Pack_UnknownKey(r, s, e);
        std::string code;
        if (!r.Text(e, code))
            return false;
        c.game.world.libraryInit.push_back(code);
    }
    return true;
}

bool PackOrder(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    for (const auto& e : s.entries) {
        if (e.key != "rooms")
            return Pack_UnknownKey(r, s, e);
        for (const auto& name : ManifestReader::Words(e.value)) {
            int index;
            if (!c.Resolve(r, e, "room", name, index))
                return false;
            c.game.world.roomOrder.push_back(index);
        }
    }
    return true;
}

}  // namespace

void Pack_RegisterWorld(std::vector<PackSectionKind>& kinds)
{
    kinds.push_back({"room", true, PackRoom});
    kinds.push_back({"library_init", false, PackLibraryInit});
    kinds.push_back({"order", false, PackOrder});
}
