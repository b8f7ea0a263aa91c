/*
 * Translates packets and search messages to bytes and back. A packet opens with its kind, followed
 * by fixed fields with the low byte first; a name or message takes whatever is left, with no
 * length of its own, so the caller must pass the exact size of one packet. Encoder and decoder
 * spell out the same layout separately, and the size constants repeat it a third time, so a change
 * to one has to be made in all. Decoders check the size before they read and return false for
 * anything that doesn't fit.
 */
#include "platform/NetPacket.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Exactly eight characters with no terminating zero, so sizeof gives the marker's length and the
// comparison has to be memcmp, not a string function.
constexpr char kSearchAskMarker[8] = {'B', 'V', 'N', 'E', 'T', 'A', 'S', 'K'};
constexpr char kSearchAnswerMarker[8] = {'B', 'V', 'N', 'E', 'T', 'S', 'E', 'S'};
constexpr size_t kSearchAskBytes = 8 + 16;
constexpr size_t kSearchAnswerHead = 8 + 16 + 16;
// The kind and the two guids that open a join and a rejoin.
constexpr size_t kSessionHead = 1 + 16 + 16;
// Kind, player, host, flag byte and player limit: 14 bytes, with the flags at offset 9 and the
// limit at 10, as the decoder reads them.
constexpr size_t kWelcomeBytes = 1 + 4 + 4 + 1 + 4;
constexpr size_t kAddedHead = 1 + 4 + 4;
constexpr size_t kRemovedBytes = 1 + 4;
constexpr size_t kDataUpHead = 1 + 4 + 8;
// Four bytes longer than the head going up, 17 against 13, because a second player number comes
// before the receiver.
constexpr size_t kDataDownHead = 1 + 4 + 4 + 8;
constexpr size_t kConfirmBytes = 1 + 4 + 8;
constexpr uint8_t kWelcomeMigrates = 1;

// Shifting instead of copying memory keeps the layout the same on any machine: 0x01020304 goes out
// as 04 03 02 01.
void Packet_PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

void Packet_PutU64(std::vector<uint8_t>& out, uint64_t v)
{
    Packet_PutU32(out, static_cast<uint32_t>(v));
    Packet_PutU32(out, static_cast<uint32_t>(v >> 32));
}

uint32_t Packet_GetU32(const uint8_t* p)
{
    // Each byte is widened to unsigned before the shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit.
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The upper half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t Packet_GetU64(const uint8_t* p) { return Packet_GetU32(p) | static_cast<uint64_t>(Packet_GetU32(p + 4)) << 32; }

// Grown and then copied into: gcc 12 takes an insert of the 16 bytes into a vector it knows
// is shorter for a copy out of the old buffer's bounds (-Warray-bounds), which it is not.
void Packet_PutGuid(std::vector<uint8_t>& out, const NetGuid& guid)
{
    const size_t at = out.size();
    out.resize(at + guid.size());
    std::memcpy(out.data() + at, guid.data(), guid.size());
}

// Longer names are cut to the limit that Packet_GetName enforces, so the other end won't reject
// the packet. The limit counts bytes, not characters.
void Packet_PutName(std::vector<uint8_t>& out, const std::string& name)
{
    out.insert(out.end(), name.begin(), name.begin() + long(std::min(name.size(), kNetMaxNameBytes)));
}

void Packet_GetGuid(const uint8_t* p, NetGuid& guid) { std::memcpy(guid.data(), p, guid.size()); }

// The rest of a packet from `head` on as a name; false when it is longer than any name.
bool Packet_GetName(const uint8_t* data, size_t size, size_t head, std::string& name)
{
    // The first test protects the second: the sizes are unsigned, so with size below head the
    // subtraction would wrap to a huge number.
    if (size < head || size - head > kNetMaxNameBytes)
        return false;
    name.assign(reinterpret_cast<const char*>(data + head), size - head);
    return true;
}

// The message isn't copied: packet.message points into the caller's buffer, which must outlive its
// use.
bool Packet_GetMessage(const uint8_t* data, size_t size, size_t head, NetPacket& packet)
{
    if (size < head || size - head > kNetMaxMessageBytes)
        return false;
    packet.message = data + head;
    packet.messageSize = size - head;
    return true;
}

}  // namespace

// Message length isn't checked here; one above kNetMaxMessageBytes would be encoded and then
// refused by NetPacket_Decode.
std::vector<uint8_t> NetPacket_Encode(const NetPacket& packet)
{
    std::vector<uint8_t> out{static_cast<uint8_t>(packet.kind)};
    switch (packet.kind) {
    case NetPacketKind::Join:
    case NetPacketKind::Rejoin:
        Packet_PutGuid(out, packet.application);
        Packet_PutGuid(out, packet.instance);
        // The player number sits between the guids and the name, which moves the name of a rejoin
        // from offset 33 to 37.
        if (packet.kind == NetPacketKind::Rejoin)
            Packet_PutU32(out, packet.player);
        Packet_PutName(out, packet.name);
        break;
    case NetPacketKind::Welcome:
        Packet_PutU32(out, packet.player);
        Packet_PutU32(out, packet.host);
        out.push_back(packet.migrates ? kWelcomeMigrates : 0);
        Packet_PutU32(out, packet.maxPlayers);
        break;
    case NetPacketKind::Refused: break;
    case NetPacketKind::Added:
        Packet_PutU32(out, packet.player);
        Packet_PutU32(out, packet.address);
        Packet_PutName(out, packet.name);
        break;
    case NetPacketKind::Removed: Packet_PutU32(out, packet.player); break;
    case NetPacketKind::DataUp:
    case NetPacketKind::DataDown:
    case NetPacketKind::DataAgain:
        // DataDown and DataAgain share one layout, with the sender or the player in the same slot.
        // DataUp has no such slot.
        if (packet.kind == NetPacketKind::DataDown)
            Packet_PutU32(out, packet.from);
        if (packet.kind == NetPacketKind::DataAgain)
            Packet_PutU32(out, packet.player);
        Packet_PutU32(out, packet.to);
        Packet_PutU64(out, packet.sequence);
        // An empty message is legal and may come with a null pointer, so the pointer is left alone
        // then.
        if (packet.messageSize > 0)
            out.insert(out.end(), packet.message, packet.message + packet.messageSize);
        break;
    case NetPacketKind::ConfirmUp:
    case NetPacketKind::ConfirmDown:
    case NetPacketKind::AgainDown:
    case NetPacketKind::AgainUp:
        Packet_PutU32(out, packet.player);
        Packet_PutU64(out, packet.sequence);
        break;
    }
    return out;
}

bool NetPacket_Decode(const uint8_t* data, size_t size, NetPacket& packet)
{
    // Clearing first means that fields a kind doesn't carry hold their defaults. After a false
    // return some fields may already be filled in, so the packet shouldn't be used.
    packet = NetPacket{};
    if (size == 0)
        return false;
    packet.kind = static_cast<NetPacketKind>(data[0]);
    switch (packet.kind) {
    case NetPacketKind::Join:
        if (size < kSessionHead)
            return false;
        Packet_GetGuid(data + 1, packet.application);
        Packet_GetGuid(data + 17, packet.instance);
        return Packet_GetName(data, size, kSessionHead, packet.name);
    case NetPacketKind::Rejoin:
        if (size < kSessionHead + 4)
            return false;
        Packet_GetGuid(data + 1, packet.application);
        Packet_GetGuid(data + 17, packet.instance);
        packet.player = Packet_GetU32(data + kSessionHead);
        return Packet_GetName(data, size, kSessionHead + 4, packet.name);
    case NetPacketKind::Welcome:
        // Kinds without a trailing name or message must match their size exactly; those with one
        // only need their head here, and the helper checks the rest.
        if (size != kWelcomeBytes)
            return false;
        packet.player = Packet_GetU32(data + 1);
        packet.host = Packet_GetU32(data + 5);
        // Only this bit is tested, so other bits in the flag byte don't affect the result.
        packet.migrates = (data[9] & kWelcomeMigrates) != 0;
        packet.maxPlayers = Packet_GetU32(data + 10);
        return true;
    case NetPacketKind::Refused: return true;
    case NetPacketKind::Added:
        if (size < kAddedHead)
            return false;
        packet.player = Packet_GetU32(data + 1);
        packet.address = Packet_GetU32(data + 5);
        return Packet_GetName(data, size, kAddedHead, packet.name);
    case NetPacketKind::Removed:
        if (size != kRemovedBytes)
            return false;
        packet.player = Packet_GetU32(data + 1);
        return true;
    case NetPacketKind::DataUp:
        if (size < kDataUpHead)
            return false;
        packet.to = Packet_GetU32(data + 1);
        packet.sequence = Packet_GetU64(data + 5);
        return Packet_GetMessage(data, size, kDataUpHead, packet);
    case NetPacketKind::DataDown:
    case NetPacketKind::DataAgain:
        if (size < kDataDownHead)
            return false;
        (packet.kind == NetPacketKind::DataDown ? packet.from : packet.player) = Packet_GetU32(data + 1);
        packet.to = Packet_GetU32(data + 5);
        packet.sequence = Packet_GetU64(data + 9);
        return Packet_GetMessage(data, size, kDataDownHead, packet);
    case NetPacketKind::ConfirmUp:
    case NetPacketKind::ConfirmDown:
    case NetPacketKind::AgainDown:
    case NetPacketKind::AgainUp:
        if (size != kConfirmBytes)
            return false;
        packet.player = Packet_GetU32(data + 1);
        packet.sequence = Packet_GetU64(data + 5);
        return true;
    }
    // Reached when the first byte matches none of the kinds above.
    return false;
}

std::vector<uint8_t> NetSearch_EncodeAsk(const NetGuid& application)
{
    std::vector<uint8_t> out(kSearchAskMarker, kSearchAskMarker + sizeof kSearchAskMarker);
    Packet_PutGuid(out, application);
    return out;
}

// Looks at the marker alone, so an ask of a different length is still recognised as one even
// though NetSearch_DecodeAsk refuses it.
bool NetSearch_IsAsk(const uint8_t* data, size_t size)
{
    return size >= sizeof kSearchAskMarker && std::memcmp(data, kSearchAskMarker, sizeof kSearchAskMarker) == 0;
}

bool NetSearch_DecodeAsk(const uint8_t* data, size_t size, NetGuid& application)
{
    // An ask is exactly 24 bytes, the marker and one guid, so trailing bytes make it invalid.
    if (size != kSearchAskBytes || !NetSearch_IsAsk(data, size))
        return false;
    Packet_GetGuid(data + 8, application);
    return true;
}

std::vector<uint8_t> NetSearch_EncodeAnswer(const NetSearchAnswer& answer)
{
    std::vector<uint8_t> out(kSearchAnswerMarker, kSearchAnswerMarker + sizeof kSearchAnswerMarker);
    Packet_PutGuid(out, answer.application);
    Packet_PutGuid(out, answer.instance);
    Packet_PutName(out, answer.name);
    return out;
}

bool NetSearch_DecodeAnswer(const uint8_t* data, size_t size, NetSearchAnswer& answer)
{
    answer = NetSearchAnswer{};
    // The fixed part is 40 bytes: the marker, then guids at 8 and 24. An answer of just that
    // length is valid and has an empty name.
    if (size < kSearchAnswerHead || std::memcmp(data, kSearchAnswerMarker, sizeof kSearchAnswerMarker) != 0)
        return false;
    Packet_GetGuid(data + 8, answer.application);
    Packet_GetGuid(data + 24, answer.instance);
    return Packet_GetName(data, size, kSearchAnswerHead, answer.name);
}

}  // namespace platform
