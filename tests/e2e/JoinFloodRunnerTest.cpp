// A runner hosts a session of at most four players while a peer on the loopback floods it
// with joins: each from a new ENet host, each with a 32,000-byte player name, and not one of
// them ever answered again (what the host sends them is never acknowledged). The hosting
// game writes a line every step; the test counts the steps it reaches while the flood
// runs, and once the flood is over waits for the host to be alone again. Every wait is for
// the game's next line or the flood's next answer, bounded only against a run gone wrong.
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <random>

#include "platform/Net.h"
#include "tests/support/FreePort.h"
#include "tests/support/Harness.h"
#include "tests/e2e/RunnerGames.h"
#include "tests/e2e/WatchedRunner.h"

namespace {

using FloodClock = std::chrono::steady_clock;

const char* kFloodedHostStep = R"(
t += 1;
if (t > 30 * 240) game_end();
n = mplay_player_find();
if (n > most) most = n;
show_debug_message("STEP " + string(t) + " most=" + string(most) + " players=" + string(n) + " .");
)";

// The joins of the flood, and the steps the host must make while it goes on.
constexpr int kFloodJoinsBeforeCounting = 12;
constexpr int kStepsDuringFlood = 60;
// Flooding peers kept open (never serviced) at once; older ones vanish without a word.
constexpr size_t kOpenFlooders = 32;

// What the hosting game last wrote: its step, the most players it listed, and the players
// it lists now; the step -1 once it has ended.
struct FloodedHostSeen {
    int step = -1;
    int most = 0;
    int players = 0;
};
FloodedHostSeen Read(const bvtest::WatchedRunner::Seen& seen)
{
    if (seen.size() != 3)
        return {};
    return {static_cast<int>(seen[0]), static_cast<int>(seen[1]), static_cast<int>(seen[2])};
}

TEST(JoinFloodRunnerTest, AFloodOfJoinsWithHugeNamesNeitherStopsTheHostsStepsNorPassesTheMaximum)
{
    ASSERT_EQ(enet_initialize(), 0);
    // No maximum of its own, and four players at most.
    for (const int maxPlayers : {0, 4}) {
        SCOPED_TRACE("maximum " + std::to_string(maxPlayers));
        const uint16_t port = bvtest::FreeUdpPort();
        ASSERT_NE(port, 0);
        const std::array<uint8_t, 16> guid = bvtest::RandomGameGuid();
        std::random_device random;

        bvtest::TempDir dir, temp;
        std::string error;
        const std::string exe = dir.File("host");
        const std::string create = "t = 0; most = 0; " + bvtest::LoopbackInit(port) + " mplay_session_create(\"flooded\", " +
                                   std::to_string(maxPlayers) + ", \"host\");";
        ASSERT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exe, bvtest::PeerGame(guid, create, kFloodedHostStep), error))
            << error;

        bvtest::ProcessResult result;
        {
            bvtest::WatchedRunner run(exe, temp.path());
            // What the host wrote last, once `done` holds of it or the game has ended.
            auto seenOnce = [&](const std::function<bool(const FloodedHostSeen&)>& done, std::chrono::seconds bound) {
                return Read(run.Wait([&](const bvtest::WatchedRunner::Seen& s) { return done(Read(s)); }, bound));
            };

            ASSERT_GT(seenOnce([](const FloodedHostSeen& s) { return s.step > 0; }, std::chrono::seconds(60)).step, 0);
            auto searcher = platform::Net_CreateConnection("127.0.0.1", port);
            ASSERT_TRUE(searcher);
            const std::vector<platform::NetSessionInfo> found = searcher->FindSessions(guid);
            ASSERT_EQ(found.size(), 1u);

            std::vector<uint8_t> join{1};
            join.insert(join.end(), guid.begin(), guid.end());
            join.insert(join.end(), found[0].instance.begin(), found[0].instance.end());
            join.resize(join.size() + platform::kNetMaxNameBytes, 'n');

            ENetAddress address;
            enet_address_set_host(&address, "127.0.0.1");
            address.port = port;
            std::deque<ENetHost*> flooders;
            int joins = 0;
            int firstStep = 0;
            FloodedHostSeen during;
            const auto bound = FloodClock::now() + std::chrono::seconds(120);
            while (FloodClock::now() < bound) {
                ENetHost* flooder = enet_host_create(nullptr, 1, 2, 0, 0);
                if (!flooder)
                    break;
                flooder->randomSeed = random();
                if (ENetPeer* peer = enet_host_connect(flooder, &address, 2, 0)) {
                    // The flood's own pace: the next join goes once the host has let this
                    // one connect (a host that does not is flooded all the same, a join
                    // each half second).
                    ENetEvent e;
                    if (enet_host_service(flooder, &e, 500) > 0 && e.type == ENET_EVENT_TYPE_CONNECT) {
                        ENetPacket* packet = enet_packet_create(join.data(), join.size(), ENET_PACKET_FLAG_RELIABLE);
                        if (enet_peer_send(peer, 0, packet) != 0)
                            enet_packet_destroy(packet);
                        enet_host_flush(flooder);
                    }
                }
                // From here on nothing this peer is sent is ever acknowledged.
                flooders.push_back(flooder);
                if (flooders.size() > kOpenFlooders) {
                    enet_host_destroy(flooders.front());
                    flooders.pop_front();
                }
                ++joins;
                during = Read(run.Now());
                if (during.step < 0)
                    break;
                if (joins == kFloodJoinsBeforeCounting)
                    firstStep = during.step;
                if (joins > kFloodJoinsBeforeCounting && during.step - firstStep >= kStepsDuringFlood)
                    break;
            }
            for (ENetHost* flooder : flooders)
                enet_host_destroy(flooder);

            EXPECT_GT(joins, kFloodJoinsBeforeCounting);
            EXPECT_GE(during.step - firstStep, kStepsDuringFlood)
                << joins << " joins; the host's steps went from " << firstStep << " to " << during.step
                << " during the flood";
            // Not one flooder took its welcome: none was ever a player.
            EXPECT_EQ(during.most, 1);
            // The flooders went without a word: the host drops them once their links time out.
            const FloodedHostSeen after = seenOnce(
                [](const FloodedHostSeen& s) { return s.players == 1; }, std::chrono::seconds(90));
            EXPECT_EQ(after.players, 1);
            EXPECT_EQ(after.most, 1);
            result = run.End();
        }
        EXPECT_EQ(result.exitCode, 0) << result.output.substr(0, 2000);
    }
    enet_deinitialize();
}

}  // namespace
