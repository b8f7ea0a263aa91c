#pragma once
// Turns a game folder (game.ini plus the files it names) into a game description.
#include <map>
#include <string>

#include "tools/pack/Manifest.h"
#include "tools/writer/GameWriter.h"

struct PackContext {
    GameDescription game;
    // Resource names to indices, per kind ("room", ...), known before any section is read
    // so that sections may refer to resources defined further down.
    std::map<std::string, std::map<std::string, int>> names;

    // The index of a named resource of a kind, or false with an error naming the line.
    bool Resolve(ManifestReader& r, const ManifestEntry& e, const std::string& kind, const std::string& name,
                 int& out) const;
};

bool Pack_BuildGame(const Manifest& manifest, PackContext& context, std::string& error);
