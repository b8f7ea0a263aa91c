#pragma once
// What the room records of the game data and of saved games share: the settings at
// their head and the counts checked against what the stream still holds.
#include <climits>
#include <cstddef>
#include <cstdint>

#include <memory>
#include <vector>

class CInstance;
class CRoom;
class CStream;

// The smallest tile record of saved games.
constexpr size_t kRoomRecordMinSavedTileBytes = 8 * 6 + 4 * 8;

// A count, refused when negative, above the limit, or when even the smallest entries
// could not fit in the rest of the stream.
[[nodiscard]] bool RoomRecord_ReadCount(CStream& s, int32_t& n, size_t minEntryBytes, int32_t limit = INT32_MAX);
// S caption; I width; I height; I speed; B persistent; I colour; I flags; S creation code.
void RoomRecord_ReadSettings(CRoom& room, CStream& s);
void RoomRecord_WriteSettings(const CRoom& room, CStream& s);
// A saved game's list of whole instance records, appended to `list`.
[[nodiscard]] bool RoomRecord_ReadInstances(std::vector<std::unique_ptr<CInstance>>& list, CStream& s);
