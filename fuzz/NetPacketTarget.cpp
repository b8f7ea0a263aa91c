// The network layer's session packets and search datagrams as another endpoint's bytes:
// anything at all may arrive. Whatever is taken must write back to bytes that read as the
// same packet, and a message a data packet carries lies inside the bytes it came in.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTarget.h"
#include "platform/NetPacket.h"

namespace {

[[noreturn]] void NetFuzz_Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

bool NetFuzz_Same(const platform::NetPacket& a, const platform::NetPacket& b)
{
    return a.kind == b.kind && a.application == b.application && a.instance == b.instance && a.player == b.player &&
           a.host == b.host && a.migrates == b.migrates && a.maxPlayers == b.maxPlayers && a.address == b.address &&
           a.from == b.from && a.to == b.to && a.sequence == b.sequence && a.name == b.name && a.messageSize == b.messageSize &&
           std::equal(a.message, a.message + a.messageSize, b.message);
}

void NetFuzz_Packet(const uint8_t* data, size_t size)
{
    platform::NetPacket packet;
    if (!platform::NetPacket_Decode(data, size, packet))
        return;
    if (packet.messageSize > 0 && (packet.message < data || packet.message + packet.messageSize > data + size))
        NetFuzz_Fail("a packet's message lies outside its bytes");
    const std::vector<uint8_t> again = platform::NetPacket_Encode(packet);
    platform::NetPacket second;
    if (!platform::NetPacket_Decode(again.data(), again.size(), second) || !NetFuzz_Same(packet, second))
        NetFuzz_Fail("a packet read does not write back to the same packet");
    // Only a refusal's trailing bytes and a welcome's unknown flags are dropped on the way.
    const bool loose =
        packet.kind == platform::NetPacketKind::Refused || packet.kind == platform::NetPacketKind::Welcome;
    if (!loose && (again.size() != size || !std::equal(again.begin(), again.end(), data)))
        NetFuzz_Fail("a packet read does not write back to the same bytes");
}

void NetFuzz_Search(const uint8_t* data, size_t size)
{
    const bool ask = platform::NetSearch_IsAsk(data, size);
    platform::NetGuid application{};
    if (platform::NetSearch_DecodeAsk(data, size, application)) {
        const std::vector<uint8_t> again = platform::NetSearch_EncodeAsk(application);
        if (!ask || again.size() != size || !std::equal(again.begin(), again.end(), data))
            NetFuzz_Fail("a search read does not write back to the same bytes");
    }
    platform::NetSearchAnswer answer;
    if (platform::NetSearch_DecodeAnswer(data, size, answer)) {
        const std::vector<uint8_t> again = platform::NetSearch_EncodeAnswer(answer);
        if (ask || again.size() != size || !std::equal(again.begin(), again.end(), data))
            NetFuzz_Fail("a search answer read does not write back to the same bytes");
    }
}

}  // namespace

static int NetPacketTarget_TestOneInput(const uint8_t* data, size_t size)
{
    NetFuzz_Packet(data, size);
    NetFuzz_Search(data, size);
    return 0;
}

BV_FUZZ_TARGET(net_packet, nullptr, NetPacketTarget_TestOneInput);
