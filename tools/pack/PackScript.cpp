#include "tools/pack/PackAreas.h"

// The manifest sections of the scripting language's resources: [constants] with one
// `name = value text` a line, and [script name] with `code = text` (or `code = @file`).

namespace {

bool PackConstants(const ManifestSection& s, ManifestReader&, PackContext& c)
{
    for (const auto& e : s.entries)
        c.game.script.constants.push_back({e.key, e.value});
    return true;
}

bool PackScript(const ManifestSection& s, ManifestReader& r, PackContext& c)
{
    RScriptDescription script{s.name, {}};
    for (const auto& e : s.entries) {
        if (e.key == "code") {
            if (!r.Text(e, script.code))
                return false;
        } else if (!Pack_UnknownKey(r, s, e)) {
            return false;
        }
    }
    c.game.script.scripts.push_back(std::move(script));
    return true;
}

}  // namespace

void Pack_RegisterScript(std::vector<PackSectionKind>& kinds)
{
    kinds.push_back({"constants", false, PackConstants});
    kinds.push_back({"script", true, PackScript});
}
