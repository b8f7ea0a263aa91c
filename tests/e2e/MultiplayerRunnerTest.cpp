// Two runners as real programs in one session on the loopback network: one hosts, the
// other finds and joins it, and they exchange messages and shared data. The test itself
// joins as a third player, the judge: it sends them damaged messages, which must be
// dropped without harm, hears what they report, and ends them both. Each step waits for
// the one before it (the session found, the players there, the answers in, the programs
// ended); the bounds in time are for a run that goes wrong, when the test asks the
// programs to end, and kills them only if they do not.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "multiplayer/MessageCodec.h"
#include "platform/Net.h"
#include "tests/support/FreePort.h"
#include "tests/support/Harness.h"
#include "tests/e2e/RunnerGames.h"
#include "world/Event.h"
#include "world/Object.h"
#include "world/Room.h"

namespace {

using bvtest::HeadlessEnvironment;
using bvtest::PeerGame;
using bvtest::kProgramLimitSeconds;
// The judge gives up long before the programs' own limit, and asks them to end; so it does
// with programs that have not ended this long after its last word.
constexpr auto kJudgeLimit = std::chrono::seconds(kProgramLimitSeconds / 2);
constexpr auto kEndLimit = std::chrono::seconds(kProgramLimitSeconds / 4);

// Messages of the play: beta pings alpha (1), alpha answers (2) with what it got and
// from whom; the judge has alpha echo (7 -> 8) and read the shared value beta wrote
// (11 -> 12); beta reports alpha's answer to the judge (10); 99 ends both.
const char* kAlphaStep = R"(
while (mplay_message_receive(0)) {
    mid = mplay_message_id();
    from = mplay_message_player();
    if (mid == 1) mplay_message_send_guaranteed(from, 2, "pong:" + mplay_message_value() + ":" + mplay_message_name());
    if (mid == 7) mplay_message_send_guaranteed(from, 8, mplay_message_value());
    if (mid == 11) mplay_message_send_guaranteed(from, 12, mplay_data_read(5));
    if (mid == 99) game_end();
}
)";

const char* kBetaStep = R"(
if (!joined) {
    if (mplay_session_find() > 0) {
        if (mplay_session_name(0) == "duel") joined = mplay_session_join(0, "beta");
    }
} else {
    // Once the judge is there too, so that it sees the shared value arrive.
    if (!sent && mplay_player_find() == 3) {
        mplay_data_write(5, "shared by beta");
        sent = mplay_message_send_guaranteed("alpha", 1, "ping");
    }
    while (mplay_message_receive(0)) {
        mid = mplay_message_id();
        if (mid == 2) reply = mplay_message_value();
        if (mid == 99) game_end();
    }
    if (reply != "" && !reported) reported = mplay_message_send_guaranteed("judge", 10, reply);
}
)";

// The id of the one player listed under `name`; 0 while there is none, or more than one (a
// player whose join its own side gave up on may stay listed a while beside its next try).
uint32_t IdOf(platform::NetConnection& c, const std::string& name)
{
    uint32_t id = 0;
    int count = 0;
    for (const auto& p : c.RemotePlayers())
        if (p.name == name) {
            id = p.id;
            ++count;
        }
    return count == 1 ? id : 0;
}

// Keeps the judge's connection going until both programs have ended; asks them to end
// (`givenUp`) if they have not by `limit`.
void AwaitEnds(const std::atomic<bool>& firstDone, const std::atomic<bool>& secondDone, std::atomic<bool>& givenUp,
               std::chrono::steady_clock::duration limit)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!firstDone || !secondDone) {
        if (std::chrono::steady_clock::now() >= until)
            givenUp = true;
        platform::Net_Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

TEST(MultiplayerRunnerTest, TwoRunnersPlayOneSessionAndShrugOffDamagedMessages)
{
    const uint16_t port = bvtest::FreeUdpPort();
    ASSERT_NE(port, 0);
    std::array<uint8_t, 16> guid;
    std::random_device random;
    for (uint8_t& b : guid)
        b = static_cast<uint8_t>(random());
    const std::string init = "mplay_init_tcpip(\"127.0.0.1:" + std::to_string(port) + "\");";

    bvtest::TempDir alphaDir, betaDir, temp;
    std::string error;
    const std::string alphaExe = alphaDir.File("alpha");
    const std::string betaExe = betaDir.File("beta");
    ASSERT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), alphaExe,
                                    PeerGame(guid, "t = 0; " + init + " mplay_session_create(\"duel\", 0, \"alpha\");",
                                             kAlphaStep),
                                    error))
        << error;
    ASSERT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), betaExe,
                                    PeerGame(guid, "t = 0; joined = 0; sent = 0; reply = \"\"; reported = 0; " + init,
                                             kBetaStep),
                                    error))
        << error;

    // The judge.
    auto judge = platform::Net_CreateConnection("127.0.0.1", port);
    ASSERT_TRUE(judge);

    // From here on nothing returns early: the programs' threads are joined below.
    const auto env = HeadlessEnvironment(temp.path());
    bvtest::ProcessResult alpha, beta;
    std::atomic<bool> givenUp{false}, alphaDone{false}, betaDone{false};
    const bvtest::EndSign whenGivenUp = [&](const std::string&) { return givenUp.load(); };
    std::thread alphaRun([&] {
        alpha = bvtest::RunProgram(alphaExe, {}, env, kProgramLimitSeconds, whenGivenUp);
        alphaDone = true;
    });
    std::thread betaRun([&] {
        beta = bvtest::RunProgram(betaExe, {}, env, kProgramLimitSeconds, whenGivenUp);
        betaDone = true;
    });
    const auto until = std::chrono::steady_clock::now() + kJudgeLimit;
    bool joined = false, damagedSent = false, askedShared = false, ended = false;
    uint32_t judgeId = 0, alphaId = 0, betaId = 0;
    std::string echo, report, shared, sharedUpdate;
    while (!ended && std::chrono::steady_clock::now() < until) {
        platform::Net_Pump();
        if (!joined) {
            auto found = judge->FindSessions(guid);
            if (!found.empty() && found[0].name == "duel")
                joined = judge->JoinSession(guid, found[0], "judge", judgeId);
            continue;
        }
        if (!alphaId)
            alphaId = IdOf(*judge, "alpha");
        if (!betaId)
            betaId = IdOf(*judge, "beta");
        if (alphaId && betaId && !damagedSent) {
            // Lengths that run past the bytes, a cut real, a lone byte, and a good message after them.
            const std::vector<uint8_t> damaged[] = {
                {1, 7, 0, 0, 0, 1, 0xFF, 0xFF, 0, 0, 'x'}, {1, 7, 0, 0, 0, 0, 1, 2}, {1}, {0, 5, 0, 0, 0, 1, 9, 0, 0, 0}};
            for (uint32_t to : {alphaId, betaId})
                for (const auto& d : damaged)
                    EXPECT_TRUE(judge->Send(to, d.data(), d.size(), true));
            auto ask = bvtest::MessageBytes(7, Value_String("echo me"));
            EXPECT_TRUE(judge->Send(alphaId, ask.data(), ask.size(), true));
            damagedSent = true;
        }
        platform::NetMessage in;
        while (judge->Receive(in)) {
            TMess m;
            if (!MPlay_DecodeMessage(in.data.data(), in.data.size(), m)) {
                ADD_FAILURE() << "the runners send only messages";
                continue;
            }
            if (!m.ismessage && m.messid == 5 && in.from == betaId)
                sharedUpdate = m.val.str;
            else if (m.messid == 8 && in.from == alphaId)
                echo = m.val.str;
            else if (m.messid == 10 && in.from == betaId)
                report = m.val.str;
            else if (m.messid == 12 && in.from == alphaId)
                shared = m.val.str;
        }
        if (!report.empty() && !askedShared) {
            auto ask = bvtest::MessageBytes(11, Value_Real(0));
            EXPECT_TRUE(judge->Send(alphaId, ask.data(), ask.size(), true));
            askedShared = true;
        }
        if (!echo.empty() && !report.empty() && !shared.empty()) {
            auto end = bvtest::MessageBytes(99, Value_Real(0));
            EXPECT_TRUE(judge->Send(platform::kNetAllPlayers, end.data(), end.size(), true));
            ended = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // A run that went wrong ends here: the programs are asked to end.
    if (!ended)
        givenUp = true;
    // The judge stays until both have gone, so that its last word reaches them; one that
    // missed it is asked to end.
    AwaitEnds(alphaDone, betaDone, givenUp, kEndLimit);
    judge.reset();
    alphaRun.join();
    betaRun.join();

    EXPECT_TRUE(joined);
    EXPECT_EQ(echo, "echo me") << "alpha answered after the damaged messages";
    EXPECT_EQ(report, "pong:ping:beta") << "beta's ping reached alpha, whose answer named beta";
    EXPECT_EQ(shared, "shared by beta");
    EXPECT_EQ(sharedUpdate, "shared by beta");
    EXPECT_TRUE(ended);
    for (const auto* r : {&alpha, &beta}) {
        // The games ended on the judge's word, not asked by the system.
        EXPECT_FALSE(r->askedToEnd) << r->output;
        EXPECT_EQ(r->exitCode, 0) << r->output;
        EXPECT_EQ(r->output.find("[killed"), std::string::npos) << r->output;
        EXPECT_EQ(r->output.find("ERROR"), std::string::npos) << r->output;
    }
}

// A host whose game never calls the network after creating its session is still found
// and joined: the loop keeps the network going every step. When the game ends (once the
// test has joined, it leaves a file that the game waits for), clean-up closes the session
// at once, not by the other players timing it out.
TEST(MultiplayerRunnerTest, TheLoopKeepsASilentHostGoingAndItsEndClosesTheSession)
{
    const uint16_t port = bvtest::FreeUdpPort();
    ASSERT_NE(port, 0);
    std::array<uint8_t, 16> guid;
    std::random_device random;
    for (uint8_t& b : guid)
        b = static_cast<uint8_t>(random());
    bvtest::TempDir dir, temp, work;
    std::string error;
    const std::string exe = dir.File("quiet");
    const std::string create =
        "t = 0; mplay_init_tcpip(\"127.0.0.1:" + std::to_string(port) + "\"); mplay_session_create(\"quiet\", 0, \"host\");";
    ASSERT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exe,
                                    PeerGame(guid, create, "t += 1; if (file_exists('end')) game_end();"), error))
        << error;
    auto judge = platform::Net_CreateConnection("127.0.0.1", port);
    ASSERT_TRUE(judge);

    const auto env = HeadlessEnvironment(temp.path());
    bvtest::ProcessResult result;
    std::atomic<bool> finished{false}, givenUp{false};
    std::thread run([&] {
        result = bvtest::RunProgram(exe, {}, env, kProgramLimitSeconds,
                                    [&](const std::string&) { return givenUp.load(); }, work.path());
        finished = true;
    });
    bool joined = false;
    uint32_t judgeId = 0;
    const auto until = std::chrono::steady_clock::now() + kJudgeLimit;
    while (!joined && !finished && std::chrono::steady_clock::now() < until) {
        auto found = judge->FindSessions(guid);
        if (!found.empty())
            joined = judge->JoinSession(guid, found[0], "judge", judgeId);
    }
    const bool hostListed = joined && IdOf(*judge, "host") != 0;
    // Found and joined: the game may end now. Not found: the test asks it to end.
    if (joined)
        std::ofstream(work.File("end")) << "end";
    else
        givenUp = true;
    AwaitEnds(finished, finished, givenUp, kEndLimit);
    run.join();
    // The goodbye is in by now; the wait is well below the time after which the other
    // players would give a silent host up.
    const auto closedBy = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (judge->InSession() && std::chrono::steady_clock::now() < closedBy) {
        platform::Net_Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    EXPECT_TRUE(joined);
    EXPECT_TRUE(hostListed);
    EXPECT_FALSE(judge->InSession()) << "the host said goodbye as its game ended";
    EXPECT_FALSE(result.askedToEnd) << result.output;
    EXPECT_EQ(result.exitCode, 0) << result.output;
    EXPECT_EQ(result.output.find("[killed"), std::string::npos) << result.output;
}

}  // namespace
