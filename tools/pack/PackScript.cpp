#include "tools/pack/PackAreas.h"

// The manifest sections of the scripting language's resources.

namespace {

bool PackConstants(const ManifestSection& s, ManifestReader&, PackContext& c)
{
    for (const auto& e : s.entries)
        c.game.script.constants.push_back({e.key, e.value});
    return true;
}

}  // namespace

void Pack_RegisterScript(std::vector<PackSectionKind>& kinds)
{
    kinds.push_back({"constants", false, PackConstants});
}
