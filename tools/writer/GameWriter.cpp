/*
 * Turns a game description into bytes behind a runner. The resources are written to a stream of
 * their own, which the header then embeds scrambled; two leading Integers go before that header,
 * and wrapping encrypts the whole and adds a trailer. The trailer holds the offset where the game
 * data starts, and the same offset lets a file that already carries games be cut back to its
 * program. Packing to disk joins these steps, after making sure that the output would not replace
 * the runner.
 */
#include "tools/writer/GameWriter.h"

#include <cstring>

#include "platform/Files.h"
#include "runner/GameData.h"

namespace {

// The game's resource sections, in the order the runner reads them.
void WriteSections(const GameDescription& game, CStream& s)
{
    // No tag or length is put between the sections here, so swapping two calls would make a reader
    // take one section's bytes for another's.
    Writer_WriteExtensionPackages(game.script, s);
    Writer_WriteTriggers(game.world, s);
    Writer_WriteConstants(game.script, s);
    Writer_WriteSounds(game.sound, s);
    Writer_WriteSprites(game.graphics, s);
    Writer_WriteBackgrounds(game.graphics, s);
    Writer_WritePaths(game.world, s);
    Writer_WriteScripts(game.script, s);
    Writer_WriteFonts(game.graphics, s);
    Writer_WriteTimeLines(game.world, s);
    Writer_WriteObjects(game.world, s);
    Writer_WriteRooms(game.world, s);
    Writer_WriteIncludedFiles(game.world, s);
    Writer_WriteGameInfo(game.windows, s);
    Writer_WriteLibraryInit(game.world, s);
    Writer_WriteRoomOrder(game.world, s);
}

}  // namespace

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
    // The key comes from the game id in wrapping 32-bit unsigned arithmetic: id 0 gives 17, id 1
    // gives 2654435778 and id 2 gives 1013904243. A reader can derive it again because gameId
    // stands in the clear part of the resources' description only if both sides use the same
    // formula.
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
    // Taken before the data is appended, so it equals the runner's length and marks the first byte
    // of the game data.
    uint64_t base = file.Size();
    file.Write(data.Data(), data.Size());
    // The first Integer of the data carries the key, in clear.
    std::memcpy(file.Data() + base, &seed, 4);
    // Encryption runs after the key is in place and before the trailer is added, which keeps the
    // trailer readable from the end of the file. For a runner of 1000 bytes and 500 bytes of data,
    // the range is 1000 to 1500.
    file.EncryptWad(static_cast<size_t>(base), file.Size());
    file.Write(kGameTrailerMarker, sizeof kGameTrailerMarker);
    file.Write(&base, sizeof base);
    return file.Bytes();
}

std::vector<uint8_t> GameWriter_Pack(const std::vector<uint8_t>& runner, const GameDescription& game, uint32_t seed)
{
    return GameWriter_Wrap(runner, GameWriter_WriteData(game), seed);
}

size_t GameWriter_RunnerPart(const std::vector<uint8_t>& file)
{
    // A game packed behind a game that an earlier packer left whole: each in turn.
    size_t size = file.size();
    while (size >= kGameTrailerSize) {
        // The trailer is looked for in the last bytes of the part still kept. With games starting
        // at 1000 and 5000 in a 9000-byte file, size goes from 9000 to 5000 to 1000, where no
        // trailer is found and the loop ends. A file without a trailer keeps its full size.
        const int64_t base = GameData_TrailerBase(file.data() + size - kGameTrailerSize, size);
        if (base < 0)
            break;
        size = size_t(base);
    }
    return size;
}

bool GameWriter_CheckOutput(const std::string& runnerPath, const std::string& outputPath, std::string& error)
{
    if (!platform::File_SameFile(runnerPath, outputPath))
        return true;
    error = "the output " + outputPath + " is the runner itself; name another file";
    return false;
}

bool GameWriter_PackFile(const std::string& runnerPath, const std::string& outputPath, const GameDescription& game,
                         std::string& error)
{
    // Checked here as well as in the packer's main, so that a direct caller gets the same refusal
    // before anything is read or written.
    if (!GameWriter_CheckOutput(runnerPath, outputPath, error))
        return false;
    std::vector<uint8_t> runner;
    if (!platform::File_ReadAll(runnerPath, runner)) {
        error = "cannot read the runner " + runnerPath;
        return false;
    }
    // Dropping earlier games first means that packing again replaces the game instead of stacking
    // another one behind it.
    runner.resize(GameWriter_RunnerPart(runner));
    std::vector<uint8_t> packed = GameWriter_Pack(runner, game);
    if (!platform::File_WriteAll(outputPath, packed.data(), packed.size())) {
        platform::File_ReportWriteFailure(outputPath);
        error = "cannot write " + outputPath;
        return false;
    }
    (void)platform::File_SetMode(outputPath, 0755);  // a file system that keeps no modes is no failure
    return true;
}
