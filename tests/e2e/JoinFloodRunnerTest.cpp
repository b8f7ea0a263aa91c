// A runner hosts a session of at most four players while a peer on the loopback floods it
// with joins: each from a new ENet host, each with a 32,000-byte player name, and not one of
// them ever answered again (what the host sends them is never acknowledged). The hosting
// game writes a line every step; the test counts the steps it reaches while the flood
// runs, and once the flood is over waits for the host to be alone again. Every wait is for
// the game's next line or the flood's next answer, bounded only against a run gone wrong.
#include <enet/enet.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <regex>
#include <thread>

#include "platform/Net.h"
#include "tests/support/FreePort.h"
#include "tests/support/Harness.h"
#include "tests/e2e/RunnerGames.h"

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

// What the hosting game last wrote, as the watcher reads it; the step -1 once it ended.
struct FloodedHostSeen {
    int step = 0;
    int most = 0;
    int players = 0;
};
struct FloodedHostLine {
    std::mutex mutex;
    std::condition_variable changed;
    FloodedHostSeen seen;
};

// The hosting game runs on its own thread until it is asked to end, which this does on
// any way out of the test.
struct HostRun {
    std::atomic<bool> stop{false};
    std::thread thread;
    ~HostRun()
    {
        stop = true;
        if (thread.joinable())
            thread.join();
    }
};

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

        FloodedHostLine line;
        bvtest::ProcessResult result;
        {
            // What the host's thread uses is made before it, so that it outlives the thread.
            bool asked = false;
            const std::regex stepLine("STEP (\\d+) most=(\\d+) players=(\\d+) \\.\\n");
            HostRun run;
            run.thread = std::thread([&] {
                result = bvtest::RunProgramWatched(
                    exe, {}, bvtest::HeadlessEnvironment(temp.path()), bvtest::kProgramLimitSeconds,
                    [&](pid_t pid, const std::string& output) {
                        const size_t from = output.size() > 4096 ? output.size() - 4096 : 0;
                        const std::string tail = output.substr(from);
                        FloodedHostSeen last{-1, 0, 0};
                        for (auto it = std::sregex_iterator(tail.begin(), tail.end(), stepLine);
                             it != std::sregex_iterator(); ++it)
                            last = {std::stoi((*it)[1]), std::stoi((*it)[2]), std::stoi((*it)[3])};
                        if (last.step >= 0) {
                            std::lock_guard<std::mutex> lock(line.mutex);
                            if (last.step != line.seen.step) {
                                line.seen = last;
                                line.changed.notify_all();
                            }
                        }
                        if (run.stop && !asked) {
                            asked = true;
                            kill(pid, SIGTERM);
                        }
                    });
                std::lock_guard<std::mutex> lock(line.mutex);
                line.seen.step = -1;
                line.changed.notify_all();
            });
            // What the host wrote last, once `done` holds of it or the game has ended.
            auto seenOnce = [&](const std::function<bool(const FloodedHostSeen&)>& done, std::chrono::seconds bound) {
                std::unique_lock<std::mutex> lock(line.mutex);
                line.changed.wait_for(lock, bound, [&] { return line.seen.step < 0 || done(line.seen); });
                return line.seen;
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
                during = seenOnce([](const FloodedHostSeen&) { return true; }, std::chrono::seconds(0));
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
        }
        EXPECT_EQ(result.exitCode, 0) << result.output.substr(0, 2000);
    }
    enet_deinitialize();
}

}  // namespace
