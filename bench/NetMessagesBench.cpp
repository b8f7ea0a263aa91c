// Guaranteed messages from a member to its host on the loopback, both in this process: 20,000
// messages of 32 bytes, each sent when the member's kept bound has room, pumped like a game's
// steps and received by the host. The rate is messages a second from the first send to the last
// one taken in; each repetition is a session of its own, and the minimum, median and maximum of
// the repetitions show whether the rate is one or several.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

#include "platform/Net.h"
#include "tests/support/FreePort.h"

namespace {

constexpr int kMessages = 20000;
constexpr size_t kMessageBytes = 32;

platform::NetGuid Application()
{
    platform::NetGuid guid{};
    std::random_device random;
    for (uint8_t& b : guid)
        b = static_cast<uint8_t>(random());
    return guid;
}

void BM_GuaranteedMemberToHost(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        const uint16_t port = bvtest::FreeUdpPort();
        const platform::NetGuid app = Application();
        auto host = platform::Net_CreateConnection("127.0.0.1", port);
        auto member = platform::Net_CreateConnection("127.0.0.1", port);
        uint32_t hostId = 0, memberId = 0;
        if (!host || !member || !host->CreateSession(app, "bench", 0, "host", hostId)) {
            state.SkipWithError("no session");
            return;
        }
        const std::vector<platform::NetSessionInfo> found = member->FindSessions(app);
        if (found.empty() || !member->JoinSession(app, found[0], "member", memberId)) {
            state.SkipWithError("no join");
            return;
        }
        while (host->RemotePlayers().empty())
            platform::Net_Pump();
        std::vector<uint8_t> bytes(kMessageBytes, 7);
        state.ResumeTiming();

        int sent = 0, taken = 0;
        platform::NetMessage in;
        while (taken < kMessages && member->InSession()) {
            while (sent < kMessages && member->Send(hostId, bytes.data(), bytes.size(), true))
                ++sent;
            platform::Net_Pump();
            while (host->Receive(in))
                ++taken;
        }

        state.PauseTiming();
        if (taken < kMessages)
            state.SkipWithError("the session ended");
        member->CloseSession();
        host->CloseSession();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

double Least(const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); }
double Most(const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); }

BENCHMARK(BM_GuaranteedMemberToHost)
    ->Iterations(1)
    ->Repetitions(10)
    ->ComputeStatistics("min", Least)
    ->ComputeStatistics("max", Most)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
