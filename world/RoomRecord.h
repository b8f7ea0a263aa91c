#pragma once
// What the room records of the game data and of saved games share: the settings at
// their head and the counts checked against what the stream still holds.
#include <climits>
#include <cstddef>
#include <cstdint>

class CRoom;
class CStream;

// A count, refused when negative, above the limit, or when even the smallest entries
// could not fit in the rest of the stream.
[[nodiscard]] bool RoomRecord_ReadCount(CStream& s, int32_t& n, size_t minEntryBytes, int32_t limit = INT32_MAX);
// S caption; I width; I height; I speed; B persistent; I colour; I flags; S creation code.
void RoomRecord_ReadSettings(CRoom& room, CStream& s);
void RoomRecord_WriteSettings(const CRoom& room, CStream& s);
