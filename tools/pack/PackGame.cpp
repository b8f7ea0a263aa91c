/*
 * Builds the game description from a parsed manifest by sending each section to the handler
 * registered for its kind. Pack_BuildGame goes over the sections twice: the first pass checks
 * kinds and names and gives out indices, the second runs the handlers, which fill context.game.
 * Handlers can therefore resolve a name whose section comes later. The first failure stops the
 * build with its message in the caller's error string, and the context then holds whatever was
 * packed up to that point.
 */
#include "tools/pack/PackAreas.h"

#include <cstring>

namespace {

// A table of the settings fields by their names in the manifest.
struct BoolSetting {
    const char* name;
    bool RGameSettings::*field;
};
struct IntSetting {
    const char* name;
    int32_t RGameSettings::*field;
};

// Names are compared exactly, so "vsync" is an unknown key. A new setting needs only a row here or
// in kIntSettings, as PackSettings searches both tables.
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

// Dashes and braces are dropped wherever they stand, and 32 characters must remain. Bytes are
// stored in the order written, with no swapping of the leading groups: "{01234567-89ab-..." gives
// out[0] = 0x01 and out[4] = 0x89.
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
            return Pack_UnknownKey(r, s, e);
        }
    }
    return true;
}

// A setting given twice keeps its last value, also across two [settings] sections, since the check
// for duplicates covers named kinds only. Settings left out keep the value the game description
// already had.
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
            return Pack_UnknownKey(r, s, e);
    }
    return true;
}
// Every section kind the manifest knows. Resources of named kinds get their indices in
// the order their sections appear.
const std::vector<PackSectionKind>& SectionKinds()
{
    // Built on the first call and constant afterwards, so the pointers FindKind gives into it stay
    // valid for the whole run.
    static const std::vector<PackSectionKind> kinds = [] {
        std::vector<PackSectionKind> k{{"game", false, PackGameSection}, {"settings", false, PackSettings}};
        Pack_RegisterScript(k);
        Pack_RegisterSound(k);
        Pack_RegisterGraphics(k);
        Pack_RegisterWorld(k);
        Pack_RegisterWindows(k);
        return k;
    }();
    return kinds;
}

const PackSectionKind* FindKind(const std::string& kind)
{
    for (const auto& k : SectionKinds())
        if (kind == k.kind)
            return &k;
    return nullptr;
}

}  // namespace

bool Pack_UnknownKey(ManifestReader& r, const ManifestSection& s, const ManifestEntry& e)
{
    return r.Fail(e.line, "unknown key '" + e.key + "' in [" + s.kind + (s.name.empty() ? "" : " " + s.name) + "]");
}

// Looks up with find rather than [], which would add an empty entry for an unknown kind or name.
// On failure `out` is left as it was.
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
        const PackSectionKind* kind = FindKind(s.kind);
        if (!kind)
            return reader.Fail(s.line, "unknown section kind [" + s.kind + "]");
        if (kind->named) {
            if (s.name.empty())
                return reader.Fail(s.line, "a [" + s.kind + "] section needs a name");
            // Each kind has its own map, so a sprite and a background may share a name while two
            // sprites may not.
            auto& names = context.names[s.kind];
            if (names.count(s.name))
                return reader.Fail(s.line, "a second " + s.kind + " named '" + s.name + "'");
            // The size before the insertion is the next free index: 0 for the first room, 1 for
            // the second. A handler must therefore add exactly one resource for each section of a
            // named kind, or resolved indices would point at the wrong one.
            int index = static_cast<int>(names.size());
            names[s.name] = index;
        }
    }
    // FindKind cannot give null here, because the first pass has already refused unknown kinds.
    // The handler has set the error when it returns false.
    for (const auto& s : manifest.sections)
        if (!FindKind(s.kind)->handler(s, reader, context))
            return false;
    if (context.game.world.rooms.Count() == 0)
        return reader.Fail(1, "a game needs at least one [room]");
    return true;
}
