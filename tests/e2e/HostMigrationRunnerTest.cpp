// Three runners as real programs in one session on the loopback network, a session that
// outlives its host: alpha creates it with host migration on, two copies of one member
// game join, and once all three are there alpha writes a shared value and ends. The two
// that stay go on: the one that joined first hosts, they ping and answer each other, and
// each reports on standard error what its session looks like. The test waits for the
// programs to end; the games end on their reports, or by their own step limit.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <regex>
#include <thread>

#include "tests/support/FreePort.h"
#include "tests/support/Harness.h"
#include "tests/e2e/RunnerGames.h"
#include "world/Event.h"
#include "world/Object.h"
#include "world/Room.h"

namespace {

using bvtest::PeerGame;
constexpr int kMigrationLimitSeconds = 150;

const char* kHostStep = R"(
t += 1;
if (t > 3000) { show_debug_message("alpha gave up"); game_end(); }
if (mplay_player_find() == 3) {
    mplay_data_write(3, "from alpha");
    show_debug_message("alpha leaves");
    game_end();
}
)";

// `me` and `slot` (the shared index it writes) come from the create event. It starts once
// alpha is gone and the other member is listed; after its report it waits for the other's
// word, or for the other to leave.
const char* kMemberStep = R"(
t += 1;
if (t > 3000) { show_debug_message(me + " gave up"); game_end(); }
if (!joined) {
    if (mplay_session_find() > 0) joined = mplay_session_join(0, me);
    exit;
}
n = mplay_player_find();
if (!started) {
    if (n != 2 || mplay_player_name(1) == "alpha") exit;
    started = 1;
    partner = mplay_player_name(1);
}
while (mplay_message_receive(0)) {
    if (mplay_message_id() == 1) {
        pinged = 1;
        mplay_message_send_guaranteed(mplay_message_player(), 2, "pong for " + mplay_message_value());
    }
    if (mplay_message_id() == 2) pong = mplay_message_value();
    if (mplay_message_id() == 3) done = 1;
}
if (reported) {
    if (done || n < 2) game_end();
    exit;
}
if (pong == "" && t >= due) {
    due = t + 15;
    mplay_data_write(slot, me);
    mplay_message_send_guaranteed(partner, 1, me);
}
theirs = mplay_data_read(9 - slot);
if (pong != "" && pinged && is_string(theirs)) {
    show_debug_message("REPORT " + me + " id=" + string(mplay_player_id(0)) + " status=" + string(mplay_session_status())
        + " players=" + string(n) + ":" + mplay_player_name(0) + "," + partner + " d3=" + string(mplay_data_read(3))
        + " theirs=" + theirs + " pong=" + pong + " end");
    reported = mplay_message_send_guaranteed(partner, 3, "done");
}
)";

struct Report {
    bool found = false;
    long id = 0;
    int status = 0;
    std::string players, d3, theirs, pong;
};

Report ReportOf(const std::string& output, const std::string& me)
{
    Report r;
    std::smatch m;
    const std::regex line("REPORT " + me + " id=(\\d+) status=(\\d) players=([^ ]*) d3=(.*) theirs=(.*) pong=(.*) end");
    if (std::regex_search(output, m, line)) {
        r.found = true;
        r.id = std::stol(m[1]);
        r.status = std::stoi(m[2]);
        r.players = m[3];
        r.d3 = m[4];
        r.theirs = m[5];
        r.pong = m[6];
    }
    return r;
}

// The three programs of a migration: alpha hosts with migration on and leaves once three
// are there; beta and gamma run the member game `memberStep`, each with `memberCreate(k)`
// (k 0 for beta) before the code that connects. Runs them to their ends.
struct Trio {
    bvtest::ProcessResult alpha;
    bvtest::ProcessResult members[2];
};
const char* const kMemberNames[] = {"beta", "gamma"};

void PlayTrio(const char* memberStep, const std::function<std::string(int)>& memberCreate, Trio& trio)
{
    const uint16_t port = bvtest::FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::array<uint8_t, 16> guid = bvtest::RandomGameGuid();
    const std::string init = bvtest::LoopbackInit(port);

    bvtest::TempDir dir, temp;
    std::string error;
    const std::string alphaExe = dir.File("alpha");
    ASSERT_TRUE(GameWriter_PackFile(
        bvtest::RunnerPath(), alphaExe,
        PeerGame(guid, "t = 0; " + init + " mplay_session_mode(1); mplay_session_create(\"relay\", 0, \"alpha\");",
                 kHostStep),
        error))
        << error;
    std::string exes[2];
    for (int k = 0; k < 2; ++k) {
        exes[k] = dir.File(kMemberNames[k]);
        ASSERT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), exes[k], PeerGame(guid, memberCreate(k) + init, memberStep), error))
            << error;
    }

    const std::vector<std::string> env = bvtest::HeadlessEnvironment(temp.path());
    std::thread alphaRun([&] { trio.alpha = bvtest::RunProgram(alphaExe, {}, env, kMigrationLimitSeconds); });
    std::thread betaRun([&] { trio.members[0] = bvtest::RunProgram(exes[0], {}, env, kMigrationLimitSeconds); });
    std::thread gammaRun([&] { trio.members[1] = bvtest::RunProgram(exes[1], {}, env, kMigrationLimitSeconds); });
    alphaRun.join();
    betaRun.join();
    gammaRun.join();
}

TEST(HostMigrationRunnerTest, WhenTheHostLeavesThePlayerThatJoinedFirstHostsAndTheOthersGoOn)
{
    Trio trio;
    PlayTrio(kMemberStep,
             [](int k) {
                 return "t = 0; joined = 0; started = 0; pinged = 0; pong = \"\"; due = 0; done = 0; reported = 0; me = \"" +
                        std::string(kMemberNames[k]) + "\"; slot = " + std::to_string(3 + k + 1) + "; ";
             },
             trio);
    if (HasFatalFailure())
        return;
    EXPECT_NE(trio.alpha.output.find("alpha leaves"), std::string::npos) << trio.alpha.output;
    EXPECT_EQ(trio.alpha.exitCode, 0) << trio.alpha.output;
    Report reports[2];
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(kMemberNames[k]);
        EXPECT_EQ(trio.members[k].exitCode, 0) << trio.members[k].output;
        EXPECT_EQ(trio.members[k].output.find("ERROR"), std::string::npos) << trio.members[k].output;
        reports[k] = ReportOf(trio.members[k].output, kMemberNames[k]);
        ASSERT_TRUE(reports[k].found) << trio.members[k].output;
        const std::string other = kMemberNames[1 - k];
        EXPECT_EQ(reports[k].players, "2:" + std::string(kMemberNames[k]) + "," + other);
        EXPECT_EQ(reports[k].d3, "from alpha") << "the shared data carried over";
        EXPECT_EQ(reports[k].theirs, other) << "shared data written after the host left";
        EXPECT_EQ(reports[k].pong, "pong for " + std::string(kMemberNames[k]));
    }
    // Ids are given in the order players join: the smaller one hosts now.
    const int first = reports[0].id < reports[1].id ? 0 : 1;
    EXPECT_NE(reports[0].id, reports[1].id);
    EXPECT_EQ(reports[first].status, 1);
    EXPECT_EQ(reports[1 - first].status, 2);
}

// The step of the two members of the takeover test. `me` and `slot` come from the create
// event. Once alpha is no longer listed, the member writes its shared slot and sends its
// partner five numbered messages, one a step, the first in the very step it sees the
// takeover, noting which sends answered 1; then it tells the partner that note. It reports
// once it has the partner's note, and ends on the partner's word or when the partner leaves.
const char* kTakeoverStep = R"(
t += 1;
if (t > 4000) { show_debug_message(me + " gave up"); game_end(); }
if (!joined) {
    if (mplay_session_find() > 0) joined = mplay_session_join(0, me);
    exit;
}
n = mplay_player_find();
alpha = 0;
for (i = 1; i < n; i += 1) {
    if (mplay_player_name(i) == "alpha") alpha = 1; else partner = mplay_player_name(i);
}
if (!started) {
    if (alpha || partner == "") exit;
    started = 1;
    status = mplay_session_status();
    wrote = mplay_data_write(slot, me);
}
if (sent < 5) {
    sent += 1;
    oks += string(mplay_message_send_guaranteed(partner, 1, sent));
} else if (!told) {
    told = mplay_message_send_guaranteed(partner, 2, oks);
}
while (mplay_message_receive(0)) {
    if (mplay_message_id() == 1) got += string(mplay_message_value());
    if (mplay_message_id() == 2) claimed = mplay_message_value();
    if (mplay_message_id() == 3) done = 1;
}
if (reported) {
    if (done || n < 2) game_end();
    exit;
}
if (told && claimed != "") {
    show_debug_message("REPORT " + me + " status=" + string(status) + " wrote=" + string(wrote) + " oks=" + oks
        + " claimed=" + claimed + " got=" + got + " d3=" + string(mplay_data_read(3)) + " d4=" + string(mplay_data_read(4))
        + " d5=" + string(mplay_data_read(5)) + " end");
    reported = mplay_message_send_guaranteed(partner, 3, "done");
}
)";

struct TakeoverReport {
    bool found = false;
    int status = 0, wrote = 0;
    std::string oks, claimed, got, d3, d4, d5;
};

TakeoverReport TakeoverReportOf(const std::string& output, const std::string& me)
{
    TakeoverReport r;
    std::smatch m;
    const std::regex line("REPORT " + me +
                          " status=(\\d) wrote=(\\d) oks=(\\d*) claimed=(\\d*) got=(\\d*) d3=(.*) d4=(.*) d5=(.*) end");
    if (std::regex_search(output, m, line)) {
        r.found = true;
        r.status = std::stoi(m[1]);
        r.wrote = std::stoi(m[2]);
        r.oks = m[3];
        r.claimed = m[4];
        r.got = m[5];
        r.d3 = m[6];
        r.d4 = m[7];
        r.d5 = m[8];
    }
    return r;
}

// The numbers of the sends that answered 1, in order: "10111" gives "1345".
std::string NumbersOfAnswered(const std::string& oks)
{
    std::string numbers;
    for (size_t k = 0; k < oks.size(); ++k)
        if (oks[k] == '1')
            numbers += std::to_string(k + 1);
    return numbers;
}

TEST(HostMigrationRunnerTest, WhatIsSentAndWrittenWhileTheOthersReconnectArrivesAndSharedDataAgree)
{
    Trio trio;
    PlayTrio(kTakeoverStep,
             [](int k) {
                 return "t = 0; joined = 0; started = 0; status = 0; wrote = 0; sent = 0; oks = \"\"; told = 0; got = \"\"; "
                        "claimed = \"\"; done = 0; reported = 0; partner = \"\"; me = \"" +
                        std::string(kMemberNames[k]) + "\"; slot = " + std::to_string(4 + k) + "; ";
             },
             trio);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(trio.alpha.exitCode, 0) << trio.alpha.output;
    TakeoverReport reports[2];
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(kMemberNames[k]);
        EXPECT_EQ(trio.members[k].exitCode, 0) << trio.members[k].output;
        reports[k] = TakeoverReportOf(trio.members[k].output, kMemberNames[k]);
        ASSERT_TRUE(reports[k].found) << trio.members[k].output;
    }
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(kMemberNames[k]);
        const TakeoverReport& mine = reports[k];
        const TakeoverReport& theirs = reports[1 - k];
        EXPECT_EQ(mine.claimed, theirs.oks) << "the partner's note arrived whole";
        ASSERT_FALSE(theirs.oks.empty());
        EXPECT_EQ(theirs.oks[0], '1') << "the send right after the takeover is kept, not refused";
        EXPECT_EQ(mine.got, NumbersOfAnswered(theirs.oks)) << "every send that answered 1 arrived, in order";
        EXPECT_EQ(mine.wrote, 1);
        EXPECT_EQ(mine.d3, "from alpha");
        EXPECT_EQ(mine.d4, "beta") << "beta's write reached everyone";
        EXPECT_EQ(mine.d5, "gamma") << "gamma's write reached everyone";
    }
    // The one that joined first hosts now.
    EXPECT_EQ(reports[0].status + reports[1].status, 3);
}

}  // namespace
