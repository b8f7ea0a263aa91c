#include "tools/pack/PackGame.h"

#include <cstring>

namespace {

using Handler = bool (*)(const ManifestSection&, ManifestReader&, PackContext&);

// A table of the settings fields by their names in the manifest.
struct BoolSetting {
    const char* name;
    bool RGameSettings::*field;
};
struct IntSetting {
    const char* name;
    int32_t RGameSettings::*field;
};

const BoolSetting kBoolSettings[] = {
    {"FullScreen", &RGameSettings::FullScreen}, {"Interpolate", &RGameSettings::Interpolate},
    {"NoBorder", &RGameSettings::NoBorder}, {"ShowCursor", &RGameSettings::ShowCursor},
    {"Sizeable", &RGameSettings::Sizeable}, {"StayOnTop", &RGameSettings::StayOnTop},
    {"SetResolution", &RGameSettings::SetResolution}, {"NoButtons", &RGameSettings::NoButtons},
    {"VSync", &RGameSettings::VSync}, {"NoScreenSaver", &RGameSettings::NoScreenSaver},
    {"KeyF4", &RGameSettings::KeyF4}, {"KeyF1", &RGameSettings::KeyF1}, {"KeyEsc", &RGameSettings::KeyEsc},
    {"KeyF5F6", &RGameSettings::KeyF5F6}, {"KeyF9", &RGameSettings::KeyF9},
    {"CloseAsEsc", &RGameSettings::CloseAsEsc}, {"FreezeInactive", &RGameSettings::FreezeInactive},
    {"ShowProgress", &RGameSettings::ShowProgress}, {"LoadTransparent", &RGameSettings::LoadTransparent},
    {"StretchBar", &RGameSettings::StretchBar}, {"DisplayErrors", &RGameSettings::DisplayErrors},
    {"WriteErrorLog", &RGameSettings::WriteErrorLog}, {"AbortOnAllErrors", &RGameSettings::AbortOnAllErrors},
    {"UninitializedAsZero", &RGameSettings::UninitializedAsZero},
    {"CheckArgumentCount", &RGameSettings::CheckArgumentCount},
};

const IntSetting kIntSettings[] = {
    {"Scale", &RGameSettings::Scale}, {"WindowColor", &RGameSettings::WindowColor},
    {"ColorDepth", &RGameSettings::ColorDepth}, {"Resolution", &RGameSettings::Resolution},
    {"Frequency", &RGameSettings::Frequency}, {"Priority", &RGameSettings::Priority},
    {"LoadAlpha", &RGameSettings::LoadAlpha},
};

bool Unknown(ManifestReader& r, const ManifestSection& s, const ManifestEntry& e)
{
    return r.Fail(e.line, "unknown key '" + e.key + "' in [" + s.kind + (s.name.empty() ? "" : " " + s.name) + "]");
}

bool ParseGuid(const std::string& text, std::array<uint8_t, 16>& out)
{
    std::string hex;
    for (char c : text)
        if (c != '-' && c != '{' && c != '}')
            hex.push_back(c);
    if (hex.size() != 32)
        return false;
    for (size_t i = 0; i < 16; ++i) {
        unsigned v;
        if (std::sscanf(hex.c_str() + 2 * i, "%2x", &v) != 1)
            return false;
        out[i] = static_cast<uint8_t>(v);
    }
    return true;
}

bool PackGameSection(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    for (const auto& e : s.entries) {
        if (e.key == "id") {
            if (!r.Integer(e, c.game.gameId))
                return false;
        } else if (e.key == "debug") {
            if (!r.Boolean(e, c.game.debug))
                return false;
        } else if (e.key == "guid") {
            if (!ParseGuid(e.value, c.game.guid))
                return r.Fail(e.line, "'guid' needs 32 hexadecimal digits");
        } else {
            return Unknown(r, s, e);
        }
    }
    return true;
}

bool PackSettings(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    for (const auto& e : s.entries) {
        bool found = false;
        for (const auto& b : kBoolSettings)
            if (e.key == b.name) {
                if (!r.Boolean(e, c.game.settings.*b.field))
                    return false;
                found = true;
            }
        for (const auto& i : kIntSettings)
            if (e.key == i.name) {
                if (!r.Integer(e, c.game.settings.*i.field))
                    return false;
                found = true;
            }
        if (!found)
            return Unknown(r, s, e);
    }
    return true;
}

bool PackConstants(const ManifestSection& s, ManifestReader&, PackContext& c)
{
    for (const auto& e : s.entries)
        c.game.constants.push_back({e.key, e.value});
    return true;
}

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
        } else return Unknown(r, s, e);
        if (!ok)
            return false;
    }
    c.game.AddRoom(s.name, std::move(room));
    return true;
}

bool PackLibraryInit(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    for (const auto& e : s.entries) {
        if (e.key != "code")
            return Unknown(r, s, e);
        std::string code;
        if (!r.Text(e, code))
            return false;
        c.game.libraryInit.push_back(code);
    }
    return true;
}

bool PackOrder(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    for (const auto& e : s.entries) {
        if (e.key != "rooms")
            return Unknown(r, s, e);
        for (const auto& name : ManifestReader::Words(e.value)) {
            int index;
            if (!c.Resolve(r, e, "room", name, index))
                return false;
            c.game.roomOrder.push_back(index);
        }
    }
    return true;
}

bool PackGameInformation(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    RGameInfo& g = c.game.gameInfo;
    for (const auto& e : s.entries) {
        bool ok;
        if (e.key == "caption") ok = r.Text(e, g.caption);
        else if (e.key == "background_color") ok = r.Integer(e, g.backgroundColor);
        else if (e.key == "show_in_game_window") ok = r.Boolean(e, g.showInGameWindow);
        else if (e.key == "left") ok = r.Integer(e, g.left);
        else if (e.key == "top") ok = r.Integer(e, g.top);
        else if (e.key == "width") ok = r.Integer(e, g.width);
        else if (e.key == "height") ok = r.Integer(e, g.height);
        else if (e.key == "show_border") ok = r.Boolean(e, g.showBorder);
        else if (e.key == "sizeable") ok = r.Boolean(e, g.sizeable);
        else if (e.key == "stay_on_top") ok = r.Boolean(e, g.stayOnTop);
        else if (e.key == "pause_game") ok = r.Boolean(e, g.pauseGame);
        else if (e.key == "document") ok = r.Text(e, g.document);
        else return Unknown(r, s, e);
        if (!ok)
            return false;
    }
    return true;
}

struct SectionKind {
    const char* kind;
    bool named;       // the section names a resource of this kind
    Handler handler;
};

// Every section kind the manifest knows. Resources of named kinds get their indices in
// the order their sections appear.
const SectionKind kSectionKinds[] = {
    {"game", false, PackGameSection},
    {"settings", false, PackSettings},
    {"constants", false, PackConstants},
    {"room", true, PackRoom},
    {"library_init", false, PackLibraryInit},
    {"order", false, PackOrder},
    {"game_information", false, PackGameInformation},
};

const SectionKind* FindKind(const std::string& kind)
{
    for (const auto& k : kSectionKinds)
        if (kind == k.kind)
            return &k;
    return nullptr;
}

}  // namespace

bool PackContext::Resolve(ManifestReader& r, const ManifestEntry& e, const std::string& kind, const std::string& name,
                          int& out) const
{
    auto k = names.find(kind);
    if (k != names.end()) {
        auto n = k->second.find(name);
        if (n != k->second.end()) {
            out = n->second;
            return true;
        }
    }
    return r.Fail(e.line, "no " + kind + " named '" + name + "'");
}

bool Pack_BuildGame(const Manifest& manifest, PackContext& context, std::string& error)
{
    ManifestReader reader(manifest, error);
    for (const auto& s : manifest.sections) {
        const SectionKind* kind = FindKind(s.kind);
        if (!kind)
            return reader.Fail(s.line, "unknown section kind [" + s.kind + "]");
        if (kind->named) {
            if (s.name.empty())
                return reader.Fail(s.line, "a [" + s.kind + "] section needs a name");
            auto& names = context.names[s.kind];
            if (names.count(s.name))
                return reader.Fail(s.line, "a second " + s.kind + " named '" + s.name + "'");
            int index = static_cast<int>(names.size());
            names[s.name] = index;
        }
    }
    for (const auto& s : manifest.sections)
        if (!FindKind(s.kind)->handler(s, reader, context))
            return false;
    if (context.game.rooms.Count() == 0)
        return reader.Fail(1, "a game needs at least one [room]");
    return true;
}
