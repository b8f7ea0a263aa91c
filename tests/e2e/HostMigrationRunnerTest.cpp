// Three runners as real programs in one session on the loopback network, a session that
// outlives its host: alpha creates it with host migration on, two copies of one member
// game join, and once all three are there alpha writes a shared value and ends. The two
// that stay go on: the one that joined first hosts, they ping and answer each other, and
// each reports on standard error what its session looks like. Other plays have alpha leave,
// or be killed, while the two members send to each other and write shared data. The test
// waits for the programs to end; the games end on their reports, or by their own step limit.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>

#include <atomic>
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

// The three programs of a migration: alpha hosts with migration on and runs `hostStep`
// (by default it leaves once three are there); beta and gamma run the member game
// `memberStep`, each with `memberCreate(k)` (k 0 for beta) before the code that connects.
// Runs them to their ends; alpha is killed (SIGKILL) once its output holds `killSign`, when
// one is given, and with `oneCore` all three share the first core this test may use.
struct Trio {
    bvtest::ProcessResult alpha;
    bvtest::ProcessResult members[2];
};
const char* const kMemberNames[] = {"beta", "gamma"};

struct TrioPlay {
    const char* hostStep = kHostStep;
    std::string killSign;
    bool oneCore = false;
    int limitSeconds = kMigrationLimitSeconds;
};

// Keeps the calling thread, and the programs it starts, on one core.
void StayOnOneCore()
{
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int first = 0;
    while (first < CPU_SETSIZE && !CPU_ISSET(first, &allowed))
        ++first;
    ASSERT_LT(first, CPU_SETSIZE);
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
}

// The packed programs of one play on a port of its own: alpha creates the session with
// migration on and runs `hostStep`; member k is named `names[k]` and runs `memberStep`, with
// `memberCreate(k)` before the code that connects.
struct PackedPlay {
    bvtest::TempDir dir, temp;
    std::string alpha;
    std::vector<std::string> members;
};

void PackPlay(PackedPlay& packed, const char* hostStep, const std::string& memberStep,
              const std::function<std::string(int)>& memberCreate, const std::vector<std::string>& names)
{
    const uint16_t port = bvtest::FreeUdpPort();
    ASSERT_NE(port, 0);
    const std::array<uint8_t, 16> guid = bvtest::RandomGameGuid();
    const std::string init = bvtest::LoopbackInit(port);
    std::string error;
    packed.alpha = packed.dir.File("alpha");
    ASSERT_TRUE(
        GameWriter_PackFile(bvtest::RunnerPath(), packed.alpha,
                            PeerGame(guid,
                                     "t = 0; sending = 0; since = -1; " + init +
                                         " mplay_session_mode(1); mplay_session_create(\"relay\", 0, \"alpha\");",
                                     hostStep),
                            error))
        << error;
    for (size_t k = 0; k < names.size(); ++k) {
        packed.members.push_back(packed.dir.File(names[k]));
        ASSERT_TRUE(GameWriter_PackFile(bvtest::RunnerPath(), packed.members[k],
                                        PeerGame(guid, memberCreate(int(k)) + init, memberStep), error))
            << error;
    }
}

void PlayTrio(const char* memberStep, const std::function<std::string(int)>& memberCreate, Trio& trio,
              const TrioPlay& play = {})
{
    PackedPlay packed;
    PackPlay(packed, play.hostStep, memberStep, memberCreate, {kMemberNames[0], kMemberNames[1]});
    if (testing::Test::HasFatalFailure())
        return;
    const std::string& alphaExe = packed.alpha;
    const std::vector<std::string>& exes = packed.members;

    const std::vector<std::string> env = bvtest::HeadlessEnvironment(packed.temp.path());
    const auto run = [&](const std::string& exe, bvtest::ProcessResult& result, const std::string& killSign) {
        if (play.oneCore)
            StayOnOneCore();
        bool killed = false;
        result = bvtest::RunProgramWatched(exe, {}, env, play.limitSeconds, [&](pid_t pid, const std::string& output) {
            if (!killed && !killSign.empty() && output.find(killSign) != std::string::npos) {
                kill(pid, SIGKILL);
                killed = true;
            }
        });
    };
    std::thread alphaRun([&] { run(alphaExe, trio.alpha, play.killSign); });
    std::thread betaRun([&] { run(exes[0], trio.members[0], ""); });
    std::thread gammaRun([&] { run(exes[1], trio.members[1], ""); });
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

// The start of a member's step: it gives up after `limit` steps, joins the session it finds,
// and lists the players: `alpha` says whether alpha is listed, `partner` names the other.
std::string MemberListing(int limit)
{
    return R"(
t += 1;
if (t > )" + std::to_string(limit) +
           R"() { show_debug_message(me + " gave up"); game_end(); }
if (!joined) {
    if (mplay_session_find() > 0) joined = mplay_session_join(0, me);
    exit;
}
n = mplay_player_find();
alpha = 0;
for (i = 1; i < n; i += 1) {
    if (mplay_player_name(i) == "alpha") alpha = 1; else partner = mplay_player_name(i);
}
)";
}

// The step of the two members of the takeover test. `me` and `slot` come from the create
// event. Once alpha is no longer listed, the member writes its shared slot and sends its
// partner five numbered messages, one a step, the first in the very step it sees the
// takeover, noting which sends answered 1; then it tells the partner that note. It reports
// once it has the partner's note, and ends on the partner's word or when the partner leaves.
std::string TakeoverStep()
{
    return MemberListing(4000) + R"(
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
}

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
    const std::string step = TakeoverStep();
    PlayTrio(step.c_str(),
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

// The host of the loss tests: once both members said they send, it waits `after` steps and
// then leaves, or, with `after` below 0, says it is ready to be killed.
std::string HostLossStep(int after)
{
    return R"(
t += 1;
if (t > 6000) { show_debug_message("alpha gave up"); game_end(); }
while (mplay_message_receive(0)) if (mplay_message_id() == 9) sending += 1;
if (sending < 2) exit;
if (since < 0) since = t;
)" + (after >= 0 ? "if (t - since >= " + std::to_string(after) + R"() { show_debug_message("alpha leaves"); game_end(); })"
                  : std::string(R"(if (t - since == 15) show_debug_message("alpha ready");)")) +
           "\n";
}

// Appends the number `v` to the ranges kept in `x` (closed ranges text), `xs` and `xl`.
std::string AddToRanges(const std::string& x, const std::string& v)
{
    return "if (" + v + " == " + x + "l + 1) " + x + "l = " + v + "; else { if (" + x + "l >= 0) " + x + " += string(" + x +
           "s) + \"-\" + string(" + x + "l) + \",\"; " + x + "s = " + v + "; " + x + "l = " + v + "; }\n";
}

std::string Ranges(const std::string& x) { return "(" + x + " + string(" + x + "s) + \"-\" + string(" + x + "l))"; }

// The members of the loss tests: once all three are there each tells alpha it sends, then
// every step sends its partner the next number guaranteed, noting the numbers whose send
// answered 1 (as ranges), and writes its shared slot while alpha is listed (so the last write
// is one made on the way out). It stops 90 steps after alpha has left the list and tells the
// partner that note; as the partner's messages come in order, the note comes after all it
// announces. It reports once it has the partner's note.
std::string LossMemberStep()
{
    return MemberListing(6000) + R"(
if (!started) {
    if (!alpha || partner == "") exit;
    started = mplay_message_send_guaranteed("alpha", 9, me);
    if (!started) exit;
}
if (!alpha && gone < 0) gone = t;
if (!stopped) {
    if (gone >= 0 && t - gone > 90) {
        stopped = 1;
        told = mplay_message_send_guaranteed(partner, 2, )" +
           Ranges("oks") + R"();
    } else {
        k += 1;
        if (mplay_message_send_guaranteed(partner, 1, k)) {
)" + AddToRanges("oks", "k") +
           R"(        }
        if (gone < 0) {
            if (mplay_data_write(slot, me + " " + string(k))) wrote = me + " " + string(k);
        }
    }
}
while (mplay_message_receive(0)) {
    if (mplay_message_id() == 1) {
        v = mplay_message_value();
)" + AddToRanges("got", "v") +
           R"(    }
    if (mplay_message_id() == 2) claimed = mplay_message_value();
    if (mplay_message_id() == 3) bye = 1;
}
if (reported) {
    if (bye || n < 2) game_end();
    exit;
}
if (told && claimed != "") {
    show_debug_message("REPORT " + me + " status=" + string(mplay_session_status()) + " got=" + )" +
           Ranges("got") + R"( + " oks=" + )" + Ranges("oks") +
           R"( + " claimed=" + claimed
        + " wrote=" + wrote + " d4=" + string(mplay_data_read(4)) + " d5=" + string(mplay_data_read(5)) + " end");
    reported = mplay_message_send_guaranteed(partner, 3, "bye");
}
)";
}

std::string LossMemberCreate(int k)
{
    return "t = 0; joined = 0; started = 0; gone = -1; stopped = 0; told = 0; k = 0; oks = \"\"; okss = 0; oksl = -1; "
           "got = \"\"; gots = 0; gotl = -1; claimed = \"\"; wrote = \"\"; bye = 0; reported = 0; partner = \"\"; me = \"" +
           std::string(kMemberNames[k]) + "\"; slot = " + std::to_string(4 + k) + "; ";
}

struct LossReport {
    bool found = false;
    int status = 0;
    std::string got, oks, claimed, wrote, d4, d5;
};

LossReport LossReportOf(const std::string& output, const std::string& me)
{
    LossReport r;
    std::smatch m;
    const std::regex line("REPORT " + me + " status=(\\d) got=([-0-9,]*) oks=([-0-9,]*) claimed=([-0-9,]*) wrote=(.*) d4=(.*) "
                          "d5=(.*) end");
    if (std::regex_search(output, m, line)) {
        r.found = true;
        r.status = std::stoi(m[1]);
        r.got = m[2];
        r.oks = m[3];
        r.claimed = m[4];
        r.wrote = m[5];
        r.d4 = m[6];
        r.d5 = m[7];
    }
    return r;
}

// How many numbers ranges such as "1-5,7-9" hold.
long CountInRanges(const std::string& ranges)
{
    long count = 0;
    std::smatch m;
    const std::regex range("(\\d+)-(\\d+)");
    for (auto at = ranges.cbegin(); std::regex_search(at, ranges.cend(), m, range); at = m[0].second)
        count += std::stol(m[2]) - std::stol(m[1]) + 1;
    return count;
}

// Plays the loss game and checks that every send that answered 1 arrived once, in order,
// and that both members read the same shared data, each the other's last write.
void ExpectNothingLost(const TrioPlay& play, const std::string& label)
{
    Trio trio;
    PlayTrio(LossMemberStep().c_str(), LossMemberCreate, trio, play);
    if (testing::Test::HasFatalFailure())
        return;
    LossReport reports[2];
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(kMemberNames[k]);
        EXPECT_EQ(trio.members[k].exitCode, 0) << bvtest::RunDescription(trio.members[k]);
        reports[k] = LossReportOf(trio.members[k].output, kMemberNames[k]);
        ASSERT_TRUE(reports[k].found) << bvtest::RunDescription(trio.members[k]) << "\nalpha: " << trio.alpha.output;
    }
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(kMemberNames[k]);
        const LossReport& mine = reports[k];
        const LossReport& theirs = reports[1 - k];
        EXPECT_EQ(mine.claimed, theirs.oks) << "the partner's note arrived whole";
        EXPECT_EQ(mine.got, theirs.oks) << "every send that answered 1 arrived once, in order";
        EXPECT_EQ(mine.d4, reports[0].wrote) << "beta's last write";
        EXPECT_EQ(mine.d5, reports[1].wrote) << "gamma's last write";
        // For the record of a run: how many messages went each way.
        testing::Test::RecordProperty(label + "_" + kMemberNames[k] + "_took", std::to_string(CountInRanges(mine.got)));
    }
    EXPECT_EQ(reports[0].status + reports[1].status, 3) << "one of them hosts";
}

TEST(HostMigrationRunnerTest, WhenTheHostLeavesWhileTheMembersSendNothingThatWasSentIsLost)
{
    for (int after : {0, 4, 30}) {
        SCOPED_TRACE("the host leaves " + std::to_string(after) + " steps after both send");
        const std::string step = HostLossStep(after);
        TrioPlay play;
        play.hostStep = step.c_str();
        ExpectNothingLost(play, "leave" + std::to_string(after));
    }
}

TEST(HostMigrationRunnerTest, WhenTheHostIsKilledWhileTheMembersSendNothingThatWasSentIsLost)
{
    for (bool oneCore : {false, true}) {
        SCOPED_TRACE(oneCore ? "on one core" : "on every core");
        const std::string step = HostLossStep(-1);
        TrioPlay play;
        play.hostStep = step.c_str();
        play.killSign = "alpha ready";
        play.oneCore = oneCore;
        play.limitSeconds = 240;
        ExpectNothingLost(play, oneCore ? "kill_one_core" : "kill");
    }
}

// The four programs of a takeover under load: alpha hosts with migration on and leaves 60
// steps after the three members said they send. The members run one game and take their
// parts by their ids: the one that joined first (it hosts once alpha has gone) and the
// second send the third, every step, the next 30 numbers guaranteed (120 once alpha is gone),
// noting those whose send answered 1 (as ranges), until the third says it is back after the takeover; then each tells
// it that note. The third notes what came from whom, and reports once it has both notes. It
// says when it sees alpha gone: the test stops it there, so that what goes to it piles up on
// the new host. The new host says when it hears the second member after the takeover (what
// that one kept has come with it) and when a send of its own fails (it has all it can keep
// and hold): the test lets the third go on once both are said, well within the wait for it.
std::string LoadedMemberStep()
{
    return MemberListing(6000) + R"(
rlisted = 0;
for (i = 1; i < n; i += 1) if (mplay_player_name(i) == rname) rlisted = 1;
if (role == "") {
    if (n != 4) exit;
    myid = mplay_player_id(0);
    lo = myid;
    hi = myid;
    rname = me;
    for (i = 1; i < n; i += 1) {
        if (mplay_player_name(i) != "alpha") {
            pid = mplay_player_id(i);
            if (pid < lo) lo = pid;
            if (pid > hi) { hi = pid; rname = mplay_player_name(i); }
        }
    }
    if (myid == lo) { role = "n"; nid = myid; nname = me; }
    else if (myid == hi) role = "r";
    else role = "s";
    for (i = 1; i < n; i += 1) {
        if (mplay_player_name(i) != "alpha") {
            if (mplay_player_id(i) == lo) { nid = lo; nname = mplay_player_name(i); }
            else if (mplay_player_id(i) != hi) { sid = mplay_player_id(i); sname = mplay_player_name(i); }
        }
    }
    if (role == "s") { sid = myid; sname = me; }
    show_debug_message("ROLE " + role + " " + me);
}
if (!alpha && gone < 0) {
    gone = t;
    show_debug_message(role + " sees alpha gone, status " + string(mplay_session_status()));
}
if (role != "r") {
    if (!started) {
        started = mplay_message_send_guaranteed("alpha", 9, me);
        if (!started) exit;
    }
    if (role == "s" && gone >= 0 && !hello) hello = mplay_message_send_guaranteed(nname, 5, me);
    while (mplay_message_receive(0)) {
        if (mplay_message_id() == 4) back = 1;
        if (mplay_message_id() == 3) bye = 1;
        if (mplay_message_id() == 5 && gone >= 0) show_debug_message("n has s");
    }
    if (bye) { show_debug_message(role + " done"); game_end(); exit; }
    if (gone >= 0 && !rlisted) { show_debug_message(role + " lost r"); game_end(); exit; }
    if (!back) {
        // Faster once alpha is gone, so that the new host has all it can keep and hold well
        // within its wait for the stopped member, however slowly the programs step.
        for (j = 0; j < 30 || (gone >= 0 && j < 120); j += 1) {
            k += 1;
            if (mplay_message_send_guaranteed(rname, 1, k)) {
)" + AddToRanges("oks", "k") +
           R"(            } else if (gone >= 0 && mplay_session_status() == 1 && !full) {
                full = 1;
                show_debug_message("n full");
            }
        }
    } else if (!told) {
        told = mplay_message_send_guaranteed(rname, 2, )" +
           Ranges("oks") + R"();
        if (told) show_debug_message(role + " told " + )" +
           Ranges("oks") + R"();
    }
    exit;
}
while (mplay_message_receive(0)) {
    from = mplay_message_player();
    if (mplay_message_id() == 1) {
        v = mplay_message_value();
        if (from == nid) {
)" + AddToRanges("gotn", "v") +
           R"(        } else {
)" + AddToRanges("gots", "v") +
           R"(        }
    }
    if (mplay_message_id() == 2) {
        if (from == nid) claimn = mplay_message_value(); else claims = mplay_message_value();
    }
}
// Alpha hears of it before the test can stop this program.
if (!said && gotnl >= 0 && gotsl >= 0) said = mplay_message_send_guaranteed("alpha", 9, me);
if (said == 1) {
    said = 2;
    show_debug_message("r taking");
}
// Said again now and then until the note comes, so that a word lost on the way shows as
// the numbers that were lost with it, not as a wait.
if (gone >= 0 && said && t >= backdue) {
    backdue = t + 30;
    if (claimn == "") mplay_message_send_guaranteed(nname, 4, "back");
    if (claims == "") mplay_message_send_guaranteed(sname, 4, "back");
}
if (!reported && claimn != "" && claims != "") {
    show_debug_message("REPORT r status=" + string(mplay_session_status()) + " gotn=" + )" +
           Ranges("gotn") + R"( + " gots=" + )" + Ranges("gots") +
           R"( + " claimn=" + claimn + " claims=" + claims + " end");
    reported = 1;
}
if (reported) {
    if (!byen) byen = mplay_message_send_guaranteed(nname, 3, "bye");
    if (!byes) byes = mplay_message_send_guaranteed(sname, 3, "bye");
    if (byen && byes) game_end();
}
)";
}

std::string LoadedMemberCreate(int k)
{
    return "t = 0; joined = 0; role = \"\"; me = \"m" + std::to_string(k) +
           "\"; partner = \"\"; rname = \"\"; nname = \"\"; sname = \"\"; nid = 0; sid = 0; gone = -1; started = 0; "
           "back = 0; hello = 0; bye = 0; told = 0; full = 0; k = 0; oks = \"\"; okss = 0; oksl = -1; said = 0; backdue = 0; "
           "byen = 0; byes = 0; reported = 0; claimn = \"\"; claims = \"\"; gotn = \"\"; gotns = 0; gotnl = -1; gots = "
           "\"\"; gotss = 0; gotsl = -1; ";
}

const char* kLoadedHostStep = R"(
t += 1;
if (t > 6000) { show_debug_message("alpha gave up"); game_end(); }
while (mplay_message_receive(0)) if (mplay_message_id() == 9) sending += 1;
if (sending < 3) exit;
if (since < 0) since = t;
if (t - since >= 60) { show_debug_message("alpha leaves"); game_end(); }
)";

TEST(HostMigrationRunnerTest, WhatTheNewHostCannotHoldForAStoppedPlayerStillArrivesOnceInOrder)
{
    PackedPlay packed;
    PackPlay(packed, kLoadedHostStep, LoadedMemberStep(), LoadedMemberCreate, {"m0", "m1", "m2"});
    if (HasFatalFailure())
        return;
    const std::vector<std::string> env = bvtest::HeadlessEnvironment(packed.temp.path());
    // The third member is stopped once it sees alpha gone, and goes on once the new host has
    // the second member back and its own sends fail: from then on the new host has more for
    // the third than it can hold, while the second still sends.
    std::atomic<bool> ready{false}, resumed{false};
    bvtest::ProcessResult alpha, members[3];
    const auto run = [&](const std::string& exe, bvtest::ProcessResult& result) {
        bool stopped = false;
        // The watcher of each program looks on every few milliseconds, so the stopped one
        // goes on as soon as the new host is ready, whichever came first.
        result =
            bvtest::RunProgramWatched(exe, {}, env, kMigrationLimitSeconds, [&](pid_t pid, const std::string& output) {
                if (output.find("n full") != std::string::npos && output.find("n has s") != std::string::npos)
                    ready = true;
                if (!stopped && output.find("r sees alpha gone") != std::string::npos) {
                    stopped = true;
                    kill(pid, SIGSTOP);
                }
                if (stopped && ready && !resumed.exchange(true))
                    kill(pid, SIGCONT);
            });
    };
    std::thread alphaRun([&] { run(packed.alpha, alpha); });
    std::thread memberRuns[3];
    for (int k = 0; k < 3; ++k)
        memberRuns[k] = std::thread([&, k] { run(packed.members[size_t(k)], members[k]); });
    alphaRun.join();
    for (std::thread& m : memberRuns)
        m.join();

    EXPECT_NE(alpha.output.find("alpha leaves"), std::string::npos) << bvtest::RunDescription(alpha);
    EXPECT_TRUE(resumed) << "the new host's sends never failed";
    std::string report;
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(members[k].exitCode, 0) << bvtest::RunDescription(members[k]);
        const size_t at = members[k].output.find("REPORT r ");
        if (at != std::string::npos)
            report = members[k].output.substr(at, members[k].output.find('\n', at) - at);
    }
    std::smatch m;
    const std::regex line(
        "REPORT r status=(\\d) gotn=([-0-9,]*) gots=([-0-9,]*) claimn=([-0-9,]*) claims=([-0-9,]*) end");
    ASSERT_TRUE(std::regex_search(report, m, line)) << bvtest::RunDescription(members[0]) << "\n"
                                                    << bvtest::RunDescription(members[1]) << "\n"
                                                    << bvtest::RunDescription(members[2]);
    EXPECT_EQ(m[2].str(), m[4].str()) << "every send of the new host that answered 1 arrived once, in order";
    EXPECT_EQ(m[3].str(), m[5].str()) << "every send of the other member that answered 1 arrived once, in order";
    testing::Test::RecordProperty("new_host_sent", std::to_string(CountInRanges(m[4].str())));
    testing::Test::RecordProperty("member_sent", std::to_string(CountInRanges(m[5].str())));
}

}  // namespace
