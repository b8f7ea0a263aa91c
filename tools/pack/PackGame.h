#pragma once
// Turns a game folder (game.ini plus the files it names) into a game description.
#include <map>
#include <string>
#include <vector>

#include "tools/pack/Manifest.h"
#include "tools/writer/GameWriter.h"

// A piece of the game's code as the manifest gave it, compiled once the whole game is
// known: where it was written ("game.ini:12", and the file of an @file value).
struct RPackCode {
    std::string at;
    std::string file;
    std::string text;
    bool expression = false;
};

struct PackContext {
    GameDescription game;
    // What the pack found that does not stop it, each naming its game.ini line.
    std::vector<std::string> warnings;
    std::vector<RPackCode> code;

    // The code of an entry (its value, or the file's text it names), kept for the compile.
    void NoteCode(const ManifestReader& r, const ManifestEntry& e, const std::string& text, bool expression = false);
    // Resource names to indices, per kind ("room", ...), known before any section is read
    // so that sections may refer to resources defined further down.
    std::map<std::string, std::map<std::string, int>> names;

    // The index of a named resource of a kind, or false with an error naming the line.
    bool Resolve(ManifestReader& r, const ManifestEntry& e, const std::string& kind, const std::string& name,
                 int& out) const;
};

bool Pack_BuildGame(const Manifest& manifest, PackContext& context, std::string& error);

// False, with an error naming the file, for a file that is not a runner of ours: a
// game is only ever packed behind one.
// `note` says so when the file carries a game already (its program part alone is packed
// behind).
bool Pack_CheckRunner(const std::string& path, std::string& error, std::string& note);

// Compiles every piece of code noted, as the runner does when the game starts, with the
// game's scripts, constants and resources known; each error becomes a warning.
void Pack_CompileCode(PackContext& context);
