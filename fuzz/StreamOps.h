#pragma once
// The field forms of the stream target, shared with the seed maker that writes them.
#include <cstdint>

namespace bvfuzz {

enum class StreamOp : uint8_t { Integer, Real, Boolean, String, Stream, StreamC, StreamE, Bitmap, Value, Variables, HexText, StreamCInParts, Count };

}  // namespace bvfuzz
