#pragma once
// The game-data writer: the exact inverse of the runner's loaders. It writes the game
// data, scrambles it and appends it to a copy of the runner. Tests build the games they
// need with it; the packer builds games from a folder of plain files.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/CStream.h"
#include "core/Settings.h"
#include "tools/writer/GraphicsResources.h"
#include "tools/writer/ScriptResources.h"
#include "tools/writer/SoundResources.h"
#include "tools/writer/WindowResources.h"
#include "tools/writer/WorldResources.h"

struct GameDescription {
    int32_t gameId = 0;
    std::array<uint8_t, 16> guid{};
    bool debug = false;
    RGameSettings settings;
    std::string libraryName = "D3DX8.dll";
    std::vector<uint8_t> libraryBytes;

    // The resources, grouped by the subsystem that owns their kinds.
    ScriptResources script;
    SoundResources sound;
    GraphicsResources graphics;
    WorldResources world;
    WindowResources windows;
};

// The resources block, unscrambled, as Runner_ReadResources reads it.
void GameWriter_WriteResources(const GameDescription& game, CStream& out);
// The header with the given version, the settings, the library and the scrambled
// resources block.
void GameWriter_WriteHeader(const GameDescription& game, const CStream& resources, CStream& out,
                            int32_t version = 810);
// The whole game data in clear: the two leading Integers, then the header.
CStream GameWriter_WriteData(const GameDescription& game);
// Scrambles game data in clear and appends it with its trailer to the runner's bytes.
std::vector<uint8_t> GameWriter_Wrap(const std::vector<uint8_t>& runner, const CStream& data, uint32_t seed = 0x5EED);
// Both steps at once.
std::vector<uint8_t> GameWriter_Pack(const std::vector<uint8_t>& runner, const GameDescription& game,
                                     uint32_t seed = 0x5EED);
// The bytes of the program alone at the start of a file that may carry games already.
[[nodiscard]] size_t GameWriter_RunnerPart(const std::vector<uint8_t>& file);
// False, with the error, for an output that is the runner's own file (under any name).
[[nodiscard]] bool GameWriter_CheckOutput(const std::string& runnerPath, const std::string& outputPath,
                                          std::string& error);
// Writes a game executable: the runner's program (without any game the file carried) with
// the game appended, made executable. An output that is the runner's own file is refused.
bool GameWriter_PackFile(const std::string& runnerPath, const std::string& outputPath, const GameDescription& game,
                         std::string& error);
