// Peers that load a session's host on the loopback, for measuring by hand how the host's game
// keeps its pace (the numbers are read from the host's own output and from /proc):
//
//   bv_net_flood pack <runner> <out> <port>  packs a hosting game that receives every message
//                                            each step and writes, each second, its steps and
//                                            the longest time between two, what it got from
//                                            the second peer and the player count
//   bv_net_flood messages <port> <seconds>   joins and sends 10-byte messages to the host as
//                                            fast as the link takes them
//   bv_net_flood joins <port> <count>        joins `count` times, each from a new endpoint with
//                                            a 32,000-byte name, and never answers again
//   bv_net_flood guaranteed <port> <seconds> joins and sends one guaranteed message a step
//                                            (30 a second), numbered from 1
#include <enet/enet.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/Net.h"
#include "tests/e2e/RunnerGames.h"

namespace {

using Clock = std::chrono::steady_clock;

const platform::NetGuid kGuid = {0x6e, 0x65, 0x74, 0x66, 0x6c, 0x6f, 0x6f, 0x64, 1, 2, 3, 4, 5, 6, 7, 8};

const char* kHostStep = R"(
steps += 1;
if (current_time - previous > gap) gap = current_time - previous;
previous = current_time;
while (mplay_message_receive(0)) {
    if (mplay_message_id() == 2) { second += 1; last = mplay_message_value(); }
    else others += 1;
}
if (current_time - since >= 1000) {
    show_debug_message("steps/s " + string(steps) + " longest=" + string(gap) + "ms second=" + string(second) + " last=" + string(last)
        + " others=" + string(others) + " players=" + string(mplay_player_find()));
    steps = 0;
    gap = 0;
    since = current_time;
}
)";

int Pack(const std::string& runner, const std::string& out, const std::string& port)
{
    const std::string create = "steps = 0; gap = 0; previous = current_time; second = 0; last = 0; others = 0; since = current_time; "
                               "mplay_init_tcpip(\"127.0.0.1:" +
                               port + "\"); mplay_session_create(\"flooded\", 0, \"host\");";
    std::string error;
    if (!GameWriter_PackFile(runner, out, bvtest::PeerGame(kGuid, create, kHostStep), error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    return 0;
}

// A member of the session on the loopback `port`, or nullptr.
std::unique_ptr<platform::NetConnection> Join(uint16_t port, uint32_t& id)
{
    auto c = platform::Net_CreateConnection("127.0.0.1", port);
    if (!c)
        return nullptr;
    const std::vector<platform::NetSessionInfo> found = c->FindSessions(kGuid);
    if (found.empty() || !c->JoinSession(kGuid, found[0], "peer", id))
        return nullptr;
    return c;
}

int Messages(uint16_t port, double seconds)
{
    uint32_t id = 0;
    auto c = Join(port, id);
    if (!c)
        return 1;
    const std::vector<uint8_t> bytes = bvtest::MessageBytes(1, Value_String(""));
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    long long sent = 0;
    const auto start = Clock::now();
    while (Clock::now() < end && c->InSession()) {
        for (int k = 0; k < 1000; ++k)
            if (c->Send(1, bytes.data(), bytes.size(), false))
                ++sent;
        platform::Net_Pump();
    }
    const double took = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("sent %lld 10-byte messages in %.1f s (%.0f a second); %s\n", sent, took, sent / took,
                c->InSession() ? "still in the session" : "cut off by the host");
    return 0;
}

int Joins(uint16_t port, int count)
{
    auto searcher = platform::Net_CreateConnection("127.0.0.1", port);
    if (!searcher)
        return 1;
    const std::vector<platform::NetSessionInfo> found = searcher->FindSessions(kGuid);
    if (found.empty())
        return 1;
    std::vector<uint8_t> join{1};
    join.insert(join.end(), kGuid.begin(), kGuid.end());
    join.insert(join.end(), found[0].instance.begin(), found[0].instance.end());
    join.resize(join.size() + platform::kNetMaxNameBytes, 'n');
    ENetAddress address;
    enet_address_set_host(&address, "127.0.0.1");
    address.port = port;
    std::random_device random;
    std::vector<ENetHost*> flooders;
    std::vector<ENetPeer*> peers;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
        ENetHost* flooder = enet_host_create(nullptr, 1, 2, 0, 0);
        if (!flooder)
            break;
        flooder->randomSeed = random();
        flooders.push_back(flooder);
        peers.push_back(enet_host_connect(flooder, &address, 2, 0));
    }
    // All connect at once, then all join at once.
    std::vector<bool> connected(flooders.size(), false);
    size_t open = 0;
    const auto bound = Clock::now() + std::chrono::seconds(20);
    while (open < flooders.size() && Clock::now() < bound) {
        for (size_t k = 0; k < flooders.size(); ++k) {
            ENetEvent e;
            while (!connected[k] && enet_host_service(flooders[k], &e, 0) > 0)
                if (e.type == ENET_EVENT_TYPE_CONNECT) {
                    connected[k] = true;
                    ++open;
                }
        }
    }
    for (size_t k = 0; k < flooders.size(); ++k) {
        if (!connected[k])
            continue;
        ENetPacket* packet = enet_packet_create(join.data(), join.size(), ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(peers[k], 0, packet) != 0)
            enet_packet_destroy(packet);
        enet_host_flush(flooders[k]);
    }
    std::printf("%zu connected of %zu\n", open, flooders.size());
    std::printf("%zu joins in %.1f s\n", flooders.size(), std::chrono::duration<double>(Clock::now() - start).count());
    // Kept open a while without a word, so that the host holds them until their links time out.
    std::this_thread::sleep_for(std::chrono::seconds(12));
    for (ENetHost* f : flooders)
        enet_host_destroy(f);
    return 0;
}

int Guaranteed(uint16_t port, double seconds)
{
    uint32_t id = 0;
    auto c = Join(port, id);
    if (!c)
        return 1;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    int sent = 0;
    auto next = Clock::now();
    while (Clock::now() < end && c->InSession()) {
        platform::Net_Pump();
        if (Clock::now() >= next) {
            const std::vector<uint8_t> bytes = bvtest::MessageBytes(2, Value_Real(sent + 1));
            if (c->Send(1, bytes.data(), bytes.size(), true))
                ++sent;
            next += std::chrono::milliseconds(33);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::printf("sent %d guaranteed messages; %s\n", sent, c->InSession() ? "still in the session" : "the session ended");
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> a(argv + 1, argv + argc);
    if (a.size() == 4 && a[0] == "pack")
        return Pack(a[1], a[2], a[3]);
    if (a.size() == 3 && a[0] == "messages")
        return Messages(static_cast<uint16_t>(std::atoi(a[1].c_str())), std::atof(a[2].c_str()));
    if (a.size() == 3 && a[0] == "joins")
        return Joins(static_cast<uint16_t>(std::atoi(a[1].c_str())), std::atoi(a[2].c_str()));
    if (a.size() == 3 && a[0] == "guaranteed")
        return Guaranteed(static_cast<uint16_t>(std::atoi(a[1].c_str())), std::atof(a[2].c_str()));
    std::fprintf(stderr, "usage: bv_net_flood pack <runner> <out> <port> | messages <port> <seconds> | "
                         "joins <port> <count> | guaranteed <port> <seconds>\n");
    return 2;
}
