#pragma once
// One multiplayer message and its bytes on the network. Little-endian, unaligned:
//   0  1  ismessage  1 a message, 0 a shared-data update (any non-zero byte: a message)
//   1  4  messid     signed: the message id, or the shared-data index
//   5  1  isstring   1 a string, 0 a real (any non-zero byte: a string)
//   6  4  n          string only: signed byte count, 0 .. kMessageMaxText
//   10 n  text       string only: the UTF-8 bytes, no terminator
//   6  8  value      real only: IEEE double
// The sender is not in the bytes: it is the network's word for who sent them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Value.h"

struct TMess {
    uint32_t player = 0;  // the sender of a received message, the receiver of one to send; 0: all
    bool ismessage = true;
    int32_t messid = 0;
    RValue val;
};

// Longer strings are cut to their first kMessageMaxText bytes when sent.
constexpr int32_t kMessageMaxText = 32000;
constexpr size_t kMessageRealBytes = 14;
constexpr size_t kMessageTextHead = 10;
constexpr size_t kMessageMaxBytes = kMessageTextHead + kMessageMaxText;

// The bytes of `message` (its player is not among them).
std::vector<uint8_t> MPlay_EncodeMessage(const TMess& message);

// Reads a message from bytes that came from another player, who may send anything:
// false, with `message` untouched, unless the bytes are exactly one message of the form
// above (the declared length matches what arrived, within the limit). `player` is left
// for the caller, who knows the sender.
[[nodiscard]] bool MPlay_DecodeMessage(const uint8_t* data, size_t size, TMess& message);
