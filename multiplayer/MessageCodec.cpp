/*
 * Turns a message into network bytes and back. The encoder writes a common head and then either
 * text or a real; the decoder reads the same layout and checks each length before it touches the
 * bytes behind it. The two must change together, since a decoder accepts only the exact sizes the
 * encoder produces.
 */
#include "multiplayer/MessageCodec.h"

#include <algorithm>
#include <bit>
#include <string>

namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

uint32_t GetU32(const uint8_t* p)
{
    // Each byte is widened before its shift: a plain uint8_t would become a signed int, and a high
    // top byte shifted by 24 would land in the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

}  // namespace

std::vector<uint8_t> MPlay_EncodeMessage(const TMess& message)
{
    std::vector<uint8_t> out;
    out.push_back(message.ismessage ? 1 : 0);
    PutU32(out, static_cast<uint32_t>(message.messid));
    if (Value_IsString(message.val)) {
        const std::string& text = message.val.str;
        const size_t n = std::min(text.size(), static_cast<size_t>(kMessageMaxText));
        out.push_back(1);
        PutU32(out, static_cast<uint32_t>(n));
        out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    } else {
        out.push_back(0);
        // Copies the bit pattern, so the real arrives exactly: 1.0 is sent as six zero bytes, then
        // F0 and 3F.
        uint64_t bits = std::bit_cast<uint64_t>(message.val.val);
        for (int k = 0; k < 8; ++k)
            out.push_back(static_cast<uint8_t>(bits >> (8 * k)));
    }
    return out;
}

bool MPlay_DecodeMessage(const uint8_t* data, size_t size, TMess& message)
{
    // Six bytes are the flag, the id and the kind, the least needed before data[5] can be read.
    if (!data || size < 6)
        return false;
    const bool ismessage = data[0] != 0;
    const int32_t messid = static_cast<int32_t>(GetU32(data + 1));
    RValue value;
    if (data[5] != 0) {
        if (size < kMessageTextHead)
            return false;
        const int32_t n = static_cast<int32_t>(GetU32(data + 6));
        // The sign is tested before the cast, which would turn a negative count into a huge size.
        // A text of 5 bytes needs a size of exactly 15.
        if (n < 0 || n > kMessageMaxText || size != kMessageTextHead + static_cast<size_t>(n))
            return false;
        Value_SetString(value, std::string(reinterpret_cast<const char*>(data + kMessageTextHead), static_cast<size_t>(n)));
    } else {
        if (size != kMessageRealBytes)
            return false;
        uint64_t bits = 0;
        for (int k = 0; k < 8; ++k)
            bits |= static_cast<uint64_t>(data[6 + k]) << (8 * k);
        Value_SetReal(value, std::bit_cast<double>(bits));
    }
    message.ismessage = ismessage;
    message.messid = messid;
    message.val = std::move(value);
    return true;
}
