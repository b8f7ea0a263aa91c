#pragma once
// Finding the game data behind the runner's executable and reading it: the header,
// the settings and every resource section in their fixed order.
#include <cstdint>
#include <string>
#include <vector>

class CStream;

// The appended data ends with this trailer: the marker, then the 64-bit offset of the
// data's first byte. The runner's own size changes from build to build, so the data is
// found from the end.
inline constexpr char kGameTrailerMarker[8] = {'B', 'V', 'G', 'A', 'M', 'E', '8', '1'};
inline constexpr size_t kGameTrailerSize = 16;
// The offset of the data's first byte that the trailer (the last kGameTrailerSize bytes of
// a file of `fileSize` bytes) names, or -1 when the file carries no game.
[[nodiscard]] int64_t GameData_TrailerBase(const uint8_t* trailer, uint64_t fileSize);

// The mark every runner program carries (app/main.cpp), by which the packer knows one
// from any other file. In two halves here, so that only the runner holds it whole.
#define BV_RUNNER_MARK_HEAD "Brontavel runner: "
#define BV_RUNNER_MARK_TAIL "a game is packed behind this program"

inline constexpr int32_t kGameDataVersion = 810;

// The loading failures, each shown to the player exactly as written.
inline constexpr const char* kErrorCannotRead = "Error: Cannot read the game file.";
inline constexpr const char* kErrorNotAGame = "Error: Not a valid game file.";
inline constexpr const char* kErrorWrongVersion = "Error: Wrong version number.";
inline constexpr const char* kErrorResourceData = "Error: Error in resource data.";
inline constexpr const char* kErrorD3DX = "Error: Failed to initialize D3DX.";
inline constexpr const char* kErrorCorrupted = "Failed to load the game data. File seems corrupted.";

// A failure of loading or preparation that a quit request caused (the loaders stop between
// resources once it comes): noted instead of a box. The game then ends as asked, with
// status 0; a failure shown before the request stays a failed start.
void Loading_NoteFailure(const char* text);
[[nodiscard]] bool Loading_StoppedByQuit();

// Reads the executable at `path` with the game appended: its trailer, then only the data
// that the trailer names. On failure the player has
// been shown the message and the result is false. Stream errors (truncated or damaged
// data) are reported as corrupt data.
[[nodiscard]] bool Runner_LoadExecutable(const std::string& path);
// The same from bytes already in memory (the test harness's way in).
[[nodiscard]] bool Runner_LoadGameBytes(const std::vector<uint8_t>& bytes);

// The steps after locating the data, on a stream positioned at the header.
[[nodiscard]] bool Runner_ReadGameHeader(CStream& stream);
[[nodiscard]] bool Runner_ReadResources(CStream& stream);

// Frees everything loading made, back to an empty game.
void GameData_Reset();
