#include "tools/writer/GameWriter.h"

#include <sys/stat.h>

#include <cstring>

#include "platform/Files.h"
#include "runtime/GameData.h"
#include "runtime/LibraryInit.h"
#include "runtime/ResourceList.h"

namespace {

constexpr int32_t kExtensionVersion = 700;

// The game's resource sections, in the order the runner reads them.
void WriteSections(const GameDescription& game, CStream& s)
{
    s.WriteInteger(kExtensionVersion);  // extension packages
    s.WriteInteger(0);
    ResourceList_WriteEmpty(s);  // triggers
    Constant_SaveAll(game.constants, s);
    ResourceList_WriteEmpty(s);  // sounds
    ResourceList_WriteEmpty(s);  // sprites
    ResourceList_WriteEmpty(s);  // backgrounds
    ResourceList_WriteEmpty(s);  // paths
    ResourceList_WriteEmpty(s);  // scripts
    ResourceList_WriteEmpty(s);  // fonts
    ResourceList_WriteEmpty(s);  // time lines
    ResourceList_WriteEmpty(s);  // objects
    Room_SaveAll(game.rooms, game.lastInstanceId, game.lastTileId, s);
    s.WriteInteger(kResourceListVersion);  // included files
    s.WriteInteger(0);
    GameInfo_Save(game.gameInfo, s);
    LibraryInit_SaveAll(game.libraryInit, s);
    if (game.roomOrder.empty()) {
        std::vector<int32_t> order;
        for (int i = 0; i < game.rooms.Count(); ++i)
            if (game.rooms.Exists(i))
                order.push_back(i);
        RoomOrder_Save(order, s);
    } else {
        RoomOrder_Save(game.roomOrder, s);
    }
}

}  // namespace

int GameDescription::AddRoom(const std::string& name, CRoom room)
{
    return rooms.Append(std::make_unique<CRoom>(std::move(room)), name);
}

void GameWriter_WriteResources(const GameDescription& game, CStream& s)
{
    s.WriteInteger(0);  // the tool's leading list, unused by the runner
    s.WriteInteger(0);
    s.WriteInteger(game.gameId);
    s.Write(game.guid.data(), game.guid.size());
    WriteSections(game, s);
}

void GameWriter_WriteHeader(const GameDescription& game, const CStream& resources, CStream& s, int32_t version)
{
    s.WriteInteger(version);
    s.WriteInteger(0);
    s.WriteBoolean(game.debug);
    s.WriteInteger(0);
    Settings_Save(game.settings, s);
    s.WriteString(game.libraryName);
    s.WriteStreamC(CStream(game.libraryBytes.data(), game.libraryBytes.size()));
    s.WriteStreamE(resources, static_cast<uint32_t>(game.gameId) * 2654435761u + 17u);
}

CStream GameWriter_WriteData(const GameDescription& game)
{
    CStream resources;
    GameWriter_WriteResources(game, resources);
    CStream data;
    data.WriteInteger(0);  // replaced by the scrambling key when wrapped
    data.WriteInteger(0);
    GameWriter_WriteHeader(game, resources, data);
    return data;
}

std::vector<uint8_t> GameWriter_Wrap(const std::vector<uint8_t>& runner, const CStream& data, uint32_t seed)
{
    CStream file(runner);
    file.Seek(file.Size());
    uint64_t base = file.Size();
    file.Write(data.Data(), data.Size());
    // The first Integer of the data carries the key, in clear.
    std::memcpy(file.Data() + base, &seed, 4);
    file.EncryptWad(static_cast<size_t>(base), file.Size());
    file.Write(kGameTrailerMarker, sizeof kGameTrailerMarker);
    file.Write(&base, sizeof base);
    return file.Bytes();
}

std::vector<uint8_t> GameWriter_Pack(const std::vector<uint8_t>& runner, const GameDescription& game, uint32_t seed)
{
    return GameWriter_Wrap(runner, GameWriter_WriteData(game), seed);
}

bool GameWriter_PackFile(const std::string& runnerPath, const std::string& outputPath, const GameDescription& game,
                         std::string& error)
{
    std::vector<uint8_t> runner;
    if (!platform::File_ReadAll(runnerPath, runner)) {
        error = "cannot read the runner " + runnerPath;
        return false;
    }
    std::vector<uint8_t> packed = GameWriter_Pack(runner, game);
    if (!platform::File_WriteAll(outputPath, packed.data(), packed.size())) {
        error = "cannot write " + outputPath;
        return false;
    }
    ::chmod(outputPath.c_str(), 0755);
    return true;
}
