#pragma once
// What each area's manifest sections register with the packer.
#include <vector>

#include "tools/pack/PackGame.h"

using PackHandler = bool (*)(const ManifestSection&, ManifestReader&, PackContext&);

struct PackSectionKind {
    const char* kind;
    bool named;  // the section names a resource of this kind
    PackHandler handler;
};

// "unknown key" for an entry no handler knows.
bool Pack_UnknownKey(ManifestReader& r, const ManifestSection& s, const ManifestEntry& e);

void Pack_RegisterScript(std::vector<PackSectionKind>& kinds);
void Pack_RegisterSound(std::vector<PackSectionKind>& kinds);
void Pack_RegisterGraphics(std::vector<PackSectionKind>& kinds);
void Pack_RegisterWorld(std::vector<PackSectionKind>& kinds);
void Pack_RegisterWindows(std::vector<PackSectionKind>& kinds);
