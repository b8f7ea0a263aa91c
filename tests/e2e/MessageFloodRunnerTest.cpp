// A runner hosts a session whose game takes every message each step, while a player that
// joined floods it with 10-byte messages, sent as fast as this process can, and a second
// player sends it numbered guaranteed messages. The host must cut the flooder off (it can
// only do so by making steps while the flood goes on), keep the second player, and take all
// of its messages in order. Every wait is for the game's next line or a player's state,
// bounded only against a run gone wrong.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/Net.h"
#include "tests/e2e/RunnerGames.h"
#include "tests/e2e/WatchedRunner.h"
#include "tests/support/FreePort.h"
#include "tests/support/Harness.h"

namespace {

using FloodClock = std::chrono::steady_clock;

// Messages from the second player count only in the order they were sent.
const char* kFloodedSessionStep = R"(
t += 1;
while (mplay_message_receive(0)) {
    if (mplay_message_id() == 2) {
        if (mplay_message_value() == second + 1) second += 1;
    }
}
show_debug_message("STEP " + string(t) + " second=" + string(second) + " players=" + string(mplay_player_find()) + " .");
)";

constexpr int kSecondPlayerSends = 60;

std::unique_ptr<platform::NetConnection> Joined(uint16_t port, const platform::NetGuid& guid, const std::string& name)
{
    auto c = platform::Net_CreateConnection("127.0.0.1", port);
    if (!c)
        return nullptr;
    const std::vector<platform::NetSessionInfo> found = c->FindSessions(guid);
    uint32_t id = 0;
    if (found.size() != 1 || !c->JoinSession(guid, found[0], name, id))
        return nullptr;
    return c;
}

TEST(MessageFloodRunnerTest, AFloodingPlayerIsCutOffWhileTheHostStepsAndAnotherPlayersGuaranteedMessagesArrive)
{
    const uint16_t port = bvtest::FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::array<uint8_t, 16> guid = bvtest::RandomGameGuid();
    bvtest::TempDir dir, temp;
    std::string error;
    const std::string exe = dir.File("host");
    const std::string create = "t = 0; second = 0; " + bvtest::LoopbackInit(port) + " mplay_session_create(\"flooded\", 0, \"host\");";
    ASSERT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exe, bvtest::PeerGame(guid, create, kFloodedSessionStep), error)) << error;

    bvtest::ProcessResult result;
    {
        bvtest::WatchedRunner run(exe, temp.path());
        // Step, messages of the second player in order, players listed.
        auto seen = [&](const std::function<bool(const bvtest::WatchedRunner::Seen&)>& done) {
            return run.Wait([&](const bvtest::WatchedRunner::Seen& s) { return s.size() == 3 && done(s); },
                            std::chrono::seconds(120));
        };
        ASSERT_FALSE(seen([](const auto& s) { return s[0] > 0; }).empty());
        auto flooder = Joined(port, guid, "flooder");
        ASSERT_TRUE(flooder);
        auto second = Joined(port, guid, "second");
        ASSERT_TRUE(second);
        ASSERT_FALSE(seen([](const auto& s) { return s[2] == 3; }).empty());

        const std::vector<uint8_t> flood = bvtest::MessageBytes(1, Value_String(""));
        ASSERT_EQ(flood.size(), 10u);
        int sent = 0;
        auto sendSecond = [&] {
            const std::vector<uint8_t> bytes = bvtest::MessageBytes(2, Value_Real(sent + 1));
            if (second->Send(1, bytes.data(), bytes.size(), true))
                ++sent;
        };
        const long long floodStart = run.Now().at(0);
        const auto floodBegan = FloodClock::now();
        const auto bound = floodBegan + std::chrono::seconds(120);
        int rounds = 0;
        while (flooder->InSession() && FloodClock::now() < bound) {
            for (int k = 0; k < 1000; ++k)
                (void)flooder->Send(1, flood.data(), flood.size(), false);
            platform::Net_Pump();
            if (sent < kSecondPlayerSends && ++rounds % 20 == 0)
                sendSecond();
        }
        EXPECT_FALSE(flooder->InSession()) << "the flooder was never cut off";
        const bvtest::WatchedRunner::Seen atCutOff = run.Now();
        ASSERT_EQ(atCutOff.size(), 3u) << "the game ended";
        // The host judges a flood by the clock, second by second (the first of them may have
        // begun before the flood), and only while it steps.
        EXPECT_GE(FloodClock::now() - floodBegan, std::chrono::seconds(platform::kNetFloodSeconds - 1));
        EXPECT_GT(atCutOff[0], floodStart);

        while (sent < kSecondPlayerSends && second->InSession()) {
            sendSecond();
            platform::Net_Pump();
        }
        // The second player's messages all arrive, in order, and it stays; the flooder is gone.
        const bvtest::WatchedRunner::Seen after = run.Wait(
            [&](const bvtest::WatchedRunner::Seen& s) {
                platform::Net_Pump();
                return s.size() == 3 && s[1] == kSecondPlayerSends && s[2] == 2;
            },
            std::chrono::seconds(60));
        ASSERT_EQ(after.size(), 3u);
        EXPECT_EQ(after[1], kSecondPlayerSends);
        EXPECT_EQ(after[2], 2);
        EXPECT_TRUE(second->InSession());
        result = run.End();
    }
    EXPECT_EQ(result.exitCode, 0) << bvtest::RunDescription(result);
}

// A host at room speed 10 and a member at room speed 60 that sends it 200 guaranteed messages
// a step for a minute of its steps: far more than a round of the host takes in, and yet what
// an honest game may send. The member is never cut off, and every message it was told was
// sent arrives, in order.
const char* kSlowHostStep = R"(
t += 1;
while (mplay_message_receive(0)) {
    if (mplay_message_id() == 2) {
        if (mplay_message_value() == got + 1) got += 1; else bad += 1;
    }
}
show_debug_message("STEP " + string(t) + " got=" + string(got) + " bad=" + string(bad) + " players=" + string(mplay_player_find()) + " .");
)";

const char* kBusyMemberStep = R"(
t += 1;
if (mplay_session_status() != 2) out = 1;
if (t <= 3600) {
    for (i = 0; i < 200; i += 1) {
        if (mplay_message_send_guaranteed(1, 2, sent + 1)) sent += 1;
    }
}
show_debug_message("STEP " + string(t) + " sent=" + string(sent) + " out=" + string(out) + " .");
)";

TEST(MessageFloodRunnerTest, AnHonestMemberOfAFasterRoomThatSendsMuchEachStepIsNeverCutOffAndAllItSentArrives)
{
    const uint16_t port = bvtest::FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::array<uint8_t, 16> guid = bvtest::RandomGameGuid();
    bvtest::TempDir dir, hostTemp, memberTemp;
    std::string error;
    const std::string hostExe = dir.File("host"), memberExe = dir.File("member");
    const std::string create = "room_speed = 10; t = 0; got = 0; bad = 0; " + bvtest::LoopbackInit(port) +
                               " mplay_session_create(\"slow\", 0, \"host\");";
    ASSERT_TRUE(
        GameWriter_PackFile(bvtest::RunnerPath(), hostExe, bvtest::PeerGame(guid, create, kSlowHostStep), error))
        << error;
    const std::string join =
        "room_speed = 60; t = 0; sent = 0; out = 0; " + bvtest::LoopbackInit(port) +
        " if (mplay_session_find() > 0) mplay_session_join(0, \"busy\"); if (mplay_session_status() != 2) out = 1;";
    ASSERT_TRUE(
        GameWriter_PackFile(bvtest::RunnerPath(), memberExe, bvtest::PeerGame(guid, join, kBusyMemberStep), error))
        << error;

    bvtest::ProcessResult hostResult, memberResult;
    {
        bvtest::WatchedRunner host(hostExe, hostTemp.path());
        ASSERT_FALSE(
            host.Wait([](const auto& s) { return s.size() == 4 && s[0] > 0; }, std::chrono::seconds(120)).empty());
        bvtest::WatchedRunner member(memberExe, memberTemp.path());
        // A minute of the member's steps, then everything it sent taken in by the host.
        const bvtest::WatchedRunner::Seen done = member.Wait(
            [](const auto& s) { return s.size() == 3 && (s[0] > 3600 || s[2] != 0); }, std::chrono::seconds(280));
        ASSERT_EQ(done.size(), 3u) << "the member ended";
        EXPECT_EQ(done[2], 0) << "the member left its session, at step " << done[0];
        const long long sent = done[1];
        EXPECT_GT(sent, 0);
        const bvtest::WatchedRunner::Seen got = host.Wait(
            [&](const auto& s) { return s.size() == 4 && (s[1] >= sent || s[3] != 2); }, std::chrono::seconds(120));
        ASSERT_EQ(got.size(), 4u) << "the host ended";
        EXPECT_EQ(got[1], sent);
        EXPECT_EQ(got[2], 0) << "messages out of order";
        EXPECT_EQ(got[3], 2) << "the member is no longer listed";
        EXPECT_EQ(member.Now().at(2), 0);
        memberResult = member.End();
        hostResult = host.End();
    }
    EXPECT_EQ(memberResult.exitCode, 0) << bvtest::RunDescription(memberResult);
    EXPECT_EQ(hostResult.exitCode, 0) << bvtest::RunDescription(hostResult);
}

}  // namespace
