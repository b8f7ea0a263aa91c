#pragma once
// The text form of every container: a typed stream that begins with the kind's marker,
// written as two upper-case hexadecimal digits per byte. Readers decode into temporaries
// and check every count against the bytes that are left, so a damaged text is refused
// as a whole and the container keeps what it held.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/CStream.h"
#include "core/Value.h"

constexpr int32_t kDsMarkerStack = 101;
constexpr int32_t kDsMarkerQueue = 201;
constexpr int32_t kDsMarkerList = 301;
constexpr int32_t kDsMarkerMap = 401;
constexpr int32_t kDsMarkerPriority = 501;
constexpr int32_t kDsMarkerGrid = 601;

// The fewest bytes one stored value takes: kind, number and the text's byte count.
constexpr size_t kDsValueMinBytes = 16;

// Stores a value at position p, growing the array to p + 16 slots when p is past it.
void DS_StoreAt(std::vector<RValue>& values, int32_t p, const RValue& value);
// Makes room for position p the same way without storing.
void DS_GrowFor(std::vector<RValue>& values, int32_t p);

// Writes `count` values from the start of `values`.
void DS_WriteValues(CStream& stream, const std::vector<RValue>& values, size_t count);
// Reads an Integer count that is not negative and whose `perItem` bytes each fit in
// what is left of the stream.
[[nodiscard]] bool DS_ReadCount(CStream& stream, int32_t& count, size_t perItem);
// Reads exactly `count` values into `values` (already count-checked).
[[nodiscard]] bool DS_ReadValues(CStream& stream, std::vector<RValue>& values, size_t count);

// The text of the kinds that are a count and that many values (stack, list).
std::string DS_WriteCounted(int32_t marker, int32_t numb, const std::vector<RValue>& values);
[[nodiscard]] bool DS_ReadCounted(std::string_view text, int32_t marker, int32_t& numb, std::vector<RValue>& values);

// The text of the kinds that are a count and two parallel arrays of that many values,
// first the whole of one array, then the other (map, priority queue).
std::string DS_WritePairs(int32_t marker, int32_t numb, const std::vector<RValue>& first,
                          const std::vector<RValue>& second);
[[nodiscard]] bool DS_ReadPairs(std::string_view text, int32_t marker, int32_t& numb, std::vector<RValue>& first,
                  std::vector<RValue>& second);

// The text of a stream.
inline std::string DS_TextOf(const CStream& stream) { return stream.ConvertToString(); }

// Decodes `text`, checks its marker and hands the stream to `read`, which decodes into
// temporaries and commits only when it returns true. Every failure gives false.
template <class TRead> bool DS_ReadText(std::string_view text, int32_t marker, TRead&& read)
{
    try {
        CStream stream;
        stream.ConvertFromString(text);
        if (stream.ReadInteger() != marker)
            return false;
        return read(stream);
    } catch (const EStreamError&) {
        return false;
    } catch (const EConvertError&) {
        return false;
    }
}
