#pragma once
// The packets of the network layer's own session protocol, as bytes: what a member and its
// host say to each other (joining, coming back after a host moved, the player list, the
// messages they carry) and the datagrams that find sessions. The connection (platform/net)
// builds every packet it sends with the encoders here and reads every packet a peer sent
// only through the decoders, which take any bytes at all and refuse what is not one whole
// packet. Whether a well-formed packet makes sense (a known player, this session's guids)
// is the connection's to judge.
//
// Packets inside a session (integers little-endian):
//   member -> host  join     1, application guid (16), session guid (16), player name
//   host -> member  welcome  2, the member's player id (4), the host's id (4), flags (1:
//                            the session migrates its host), maximum players (4, 0: none)
//   host -> member  refused  3
//   host -> member  added    4, player id (4), its IPv4 address (4, 0 for the host), name
//   host -> member  removed  5, player id (4)
//   member -> host  data     6, receiver id (4), sequence (8), message
//   host -> member  data     7, sender id (4), receiver id (4), sequence (8), message
//   member -> host  rejoin   8, application guid (16), session guid (16), player id (4),
//                            player name
//   member -> host  confirm  9, the sender confirmed (4), sequence (8)
//   host -> member  confirm 10, the confirming player (4), sequence (8)
//   host -> member  again   11, a receiver (4), 0 (8): send it again all it has not confirmed
//   member -> host  again   12, that receiver (4), 0 (8): what follows for it is sent again
//   member -> host  data again 13, the receiver (4), the message's receiver id (4),
//                            sequence (8), message: one sent again, for that receiver only
// A guaranteed message carries its sender's sequence number (1 upward, one count per sender
// over all its receivers), 0 a plain one. A confirmation says that the player has taken
// every guaranteed message of that sender meant for it up to that sequence number.
// Search datagrams: "BVNETASK" + application guid; the answer "BVNETSES" + application
// guid + session guid + session name.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Net.h"

namespace platform {

enum class NetPacketKind : uint8_t {
    Join = 1,
    Welcome = 2,
    Refused = 3,
    Added = 4,
    Removed = 5,
    DataUp = 6,
    DataDown = 7,
    Rejoin = 8,
    ConfirmUp = 9,
    ConfirmDown = 10,
    AgainDown = 11,
    AgainUp = 12,
    DataAgain = 13,
};

// One packet of a session; each kind uses the fields the table above gives it.
struct NetPacket {
    NetPacketKind kind = NetPacketKind::Refused;
    NetGuid application{};    // join, rejoin
    NetGuid instance{};       // join, rejoin: the session's own guid
    uint32_t player = 0;      // welcome: the member's id; added, removed, rejoin: that player's;
                              // confirm up: the sender confirmed; confirm down: the confirming one;
                              // again, data again: the receiver
    uint32_t host = 0;        // welcome: the host's id
    bool migrates = false;    // welcome
    uint32_t maxPlayers = 0;  // welcome, as the host keeps it (0: no limit)
    uint32_t address = 0;     // added
    uint32_t from = 0;        // data down
    uint32_t to = 0;          // data up, down and again
    uint64_t sequence = 0;    // data up, down and again, confirm up and down
    std::string name;         // join, rejoin, added; at most kNetMaxNameBytes
    // Data up, down and again: the message, at most kNetMaxMessageBytes. A decoded packet's
    // message lies inside the bytes it was decoded from.
    const uint8_t* message = nullptr;
    size_t messageSize = 0;
};

// The bytes of a packet. A name longer than kNetMaxNameBytes is cut; the message must fit
// kNetMaxMessageBytes (the connection refuses longer ones before they get here).
std::vector<uint8_t> NetPacket_Encode(const NetPacket& packet);
// The packet in `size` bytes at `data`; false when they are not one whole packet of a
// known kind, with a name or message within its bound. A refusal may carry bytes after its
// kind (they mean nothing), and a welcome's flags other than the migration are ignored.
[[nodiscard]] bool NetPacket_Decode(const uint8_t* data, size_t size, NetPacket& packet);

// A search for the sessions of `application`.
std::vector<uint8_t> NetSearch_EncodeAsk(const NetGuid& application);
// Whether a datagram is a search at all, even one that cannot be read: such a datagram is
// ours to answer or drop, never noise for the network library.
[[nodiscard]] bool NetSearch_IsAsk(const uint8_t* data, size_t size);
// The application a search asks for; false when it is no whole search.
[[nodiscard]] bool NetSearch_DecodeAsk(const uint8_t* data, size_t size, NetGuid& application);

// A host's answer to a search.
struct NetSearchAnswer {
    NetGuid application{};
    NetGuid instance{};
    std::string name;  // the session's; at most kNetMaxNameBytes
};
// A name longer than kNetMaxNameBytes is cut.
std::vector<uint8_t> NetSearch_EncodeAnswer(const NetSearchAnswer& answer);
// False when the bytes are no whole answer, or its name is beyond the bound.
[[nodiscard]] bool NetSearch_DecodeAnswer(const uint8_t* data, size_t size, NetSearchAnswer& answer);

}  // namespace platform
