#pragma once
// What the fuzz targets share: a headless process set up the runner's way once, the
// state a reader leaves behind put back after every input (so that runs are repeatable
// and nothing piles up), and the small game the seed maker writes its seeds from.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "core/CStream.h"
#include "tools/writer/GameWriter.h"

namespace bvfuzz {

// Once per process: the headless drivers (no display, no sound card) and the
// language's tables, as the runner makes them before the first window.
void StartUp();

// Everything loading a game made, back to an empty game.
void ResetGame();
// The errors a game reported, which the runner keeps for the whole run, forgotten.
void ResetErrors();

// The sounds of the seed game: a short RIFF WAVE and a standard MIDI file.
std::vector<uint8_t> SeedWave(int frames);
std::vector<uint8_t> SeedMidi();

// A small game with at least one of every kind of resource, every record filled in
// enough that its inner readers have something to read.
GameDescription SeedGame();

// The stand-in for the runner's executable in front of packed seeds.
std::vector<uint8_t> SeedRunnerBytes();

// Runs a reader as the loaders do: the stream's own errors are how damaged input is
// refused; any other exception escapes to the fuzzer as a fault.
template <class TRead> void ReadGuarded(TRead&& read)
{
    try {
        read();
    } catch (const EStreamError&) {
    } catch (const EDecompressionError&) {
    } catch (const EConvertError&) {
    }
}

// A broken invariant: said, then the fuzzer's fault.
inline void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "%s\n", what);
        std::abort();
    }
}

// The input as the text a reader of text takes.
inline std::string_view AsText(const uint8_t* data, size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

// The kinds of record the record target reads, one per leading byte of its input.
enum class RecordKind : uint8_t {
    Settings,
    Trigger,
    Constants,
    Sprite,
    Background,
    Path,
    Script,
    Font,
    TimeLine,
    Object,
    Room,
    IncludedFile,
    GameInfo,
    LibraryInit,
    RoomOrder,
    Sounds,
    ExtensionPackages,
    Count
};

// The pictures the image target decodes, one per leading byte of its input.
enum class ImageKind : uint8_t { Bmp, Png, Jpeg, Gif, Tiff, Targa, Pcx, Psd, Count };

// The containers whose text the data-structure target reads, one per leading byte; with
// kDsRawText set in that byte the rest is the text itself, else the stream inside it
// (which the target writes as text).
enum class DsKind : uint8_t { Stack, Queue, List, Map, Priority, Grid, Count };
inline constexpr uint8_t kDsRawText = 0x80;

// The resource-file target: bit 0 of the leading byte picks a background file (else a
// sprite file); with this bit set the rest is the whole file, else the record inside it.
inline constexpr uint8_t kResourceFileWhole = 0x80;

// The saved-game target's game: two rooms of one object, both with instances.
GameDescription SavedGameGame();
// Loads that game and enters its first room, as play would; false when it cannot.
bool StartSavedGameGame();

}  // namespace bvfuzz
