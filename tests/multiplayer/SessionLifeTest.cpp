// How sessions live and end, over the loopback network in one process: how many players
// they hold, messages longer than a network packet, a session that outlives its host and
// one that ends with it. Every wait is for an event, bounded generously.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "multiplayer/Multiplayer.h"
#include "platform/Net.h"
#include "tests/support/FreePort.h"
#include "world/RunState.h"

namespace {

using platform::NetConnection;
using platform::NetMessage;
using platform::NetSessionInfo;

bool WaitForSession(const std::function<bool()>& done, int seconds = 60)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < until) {
        platform::Net_Pump();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

std::vector<uint8_t> FilledBytes(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t k = 0; k < size; ++k)
        bytes[k] = static_cast<uint8_t>(seed + k * 7 + k / 251);
    return bytes;
}

// A number as a message of four bytes, and back.
std::vector<uint8_t> Numbered(uint32_t k)
{
    return {uint8_t(k), uint8_t(k >> 8), uint8_t(k >> 16), uint8_t(k >> 24)};
}

uint32_t NumberOf(const std::vector<uint8_t>& data)
{
    return uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}

std::vector<uint8_t> Encoded(int32_t messid, const RValue& value)
{
    TMess m;
    m.ismessage = true;
    m.messid = messid;
    m.val = value;
    return MPlay_EncodeMessage(m);
}

std::vector<std::string> Names(NetConnection& c)
{
    std::vector<std::string> names;
    for (const auto& p : c.RemotePlayers())
        names.push_back(p.name);
    return names;
}

class SessionLifeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Multiplayer_ResetAll();
        port = bvtest::FreeUdpPort();
        ASSERT_NE(port, 0);
        std::random_device random;
        for (uint8_t& b : Run_GameGuid)
            b = static_cast<uint8_t>(random());
    }
    void TearDown() override
    {
        Multiplayer_ResetAll();
        Run_GameGuid = {};
    }

    std::unique_ptr<NetConnection> Endpoint() { return platform::Net_CreateConnection("127.0.0.1", port); }
    std::string HostText() const { return "127.0.0.1:" + std::to_string(port); }

    // The session the endpoint finds on the test's port.
    NetSessionInfo Find(NetConnection& c)
    {
        NetSessionInfo info;
        EXPECT_TRUE(WaitForSession([&] {
            auto found = c.FindSessions(Run_GameGuid);
            if (found.empty())
                return false;
            info = found[0];
            return true;
        }));
        return info;
    }

    // A session of two endpoints: the host and a member that joined it, listed there.
    void HostAndMember(std::unique_ptr<NetConnection>& host, std::unique_ptr<NetConnection>& member, uint32_t& hostId,
                       uint32_t& memberId)
    {
        host = Endpoint();
        member = Endpoint();
        ASSERT_TRUE(host->CreateSession(Run_GameGuid, "two", 0, "h", hostId));
        ASSERT_TRUE(member->JoinSession(Run_GameGuid, Find(*member), "m", memberId));
        ASSERT_TRUE(WaitForSession([&] { return host->RemotePlayers().size() == 1; }));
    }

    uint16_t port = 0;
};

TEST_F(SessionLifeTest, MaximumZeroHasNoLimitAndAMaximumIsHeldExactly)
{
    struct Case {
        int32_t maximum;
        int32_t joining;   // members that try to join
        int32_t admitted;  // of them, those let in
    };
    // Both above the 64 players a session once held.
    for (const Case& c : {Case{0, 80, 80}, Case{70, 70, 69}}) {
        SCOPED_TRACE(c.maximum);
        MPlay_End();
        ASSERT_TRUE(MPlay_InitTCPIP(HostText()));
        ASSERT_TRUE(MPlay_CreateSession("crowd", c.maximum, "host"));
        std::vector<std::unique_ptr<NetConnection>> members;
        auto first = Endpoint();
        const NetSessionInfo session = Find(*first);
        members.push_back(std::move(first));
        while (static_cast<int32_t>(members.size()) < c.joining)
            members.push_back(Endpoint());
        int32_t admitted = 0;
        for (size_t k = 0; k < members.size(); ++k) {
            uint32_t id = 0;
            if (members[k]->JoinSession(Run_GameGuid, session, "p" + std::to_string(k), id))
                ++admitted;
        }
        EXPECT_EQ(admitted, c.admitted);
        EXPECT_TRUE(WaitForSession([&] { return MPlay_FindPlayers() == 1 + c.admitted; })) << MPlay_FindPlayers();
        if (c.maximum > 0) {
            EXPECT_TRUE(Endpoint()->FindSessions(Run_GameGuid).empty()) << "a full session is not offered";
        }
        members.clear();
    }
}

TEST_F(SessionLifeTest, MessagesLongerThanAPacketArriveWholeBothWaysAndTheLinkGoesOn)
{
    std::unique_ptr<NetConnection> host, member;
    uint32_t hostId = 0, memberId = 0;
    HostAndMember(host, member, hostId, memberId);
    if (HasFatalFailure())
        return;

    const auto down = FilledBytes(platform::kNetMaxMessageBytes, 1), up = FilledBytes(platform::kNetMaxMessageBytes, 2),
               after = FilledBytes(10, 3);
    ASSERT_TRUE(host->Send(memberId, down.data(), down.size(), true));
    ASSERT_TRUE(host->Send(memberId, after.data(), after.size(), true));
    ASSERT_TRUE(member->Send(hostId, up.data(), up.size(), true));
    ASSERT_TRUE(member->Send(hostId, after.data(), after.size(), true));
    for (auto [receiver, first] : {std::pair{member.get(), &down}, std::pair{host.get(), &up}}) {
        // A lambda may not name a structured binding in every compiler the tests are built with.
        NetConnection* side = receiver;
        NetMessage in;
        ASSERT_TRUE(WaitForSession([&] { return side->Receive(in); }));
        EXPECT_EQ(in.data.size(), first->size());
        EXPECT_TRUE(in.data == *first);
        ASSERT_TRUE(WaitForSession([&] { return side->Receive(in); })) << "the message after the long one";
        EXPECT_TRUE(in.data == after);
    }
    std::vector<uint8_t> tooLong(platform::kNetMaxMessageBytes + 1);
    EXPECT_FALSE(host->Send(memberId, tooLong.data(), tooLong.size(), true));
    EXPECT_TRUE(member->InSession());
}

// A guaranteed message counts as delivered once its receiver confirmed it, and the sender
// keeps it until then: sent without a pump between them (so no confirmation comes in), the
// sends past the bound answer false; once the confirmations are in, sends go through again,
// and every message that answered true arrives once, in order.
TEST_F(SessionLifeTest, GuaranteedSendsAreKeptUntilConfirmedAndASendPastTheBoundFails)
{
    std::unique_ptr<NetConnection> host, member;
    uint32_t hostId = 0, memberId = 0;
    HostAndMember(host, member, hostId, memberId);
    if (HasFatalFailure())
        return;

    constexpr uint32_t kBound = 4096;
    for (uint32_t k = 0; k < kBound; ++k) {
        const auto bytes = Numbered(k);
        ASSERT_TRUE(member->Send(hostId, bytes.data(), bytes.size(), true)) << k;
    }
    const auto past = Numbered(kBound);
    EXPECT_FALSE(member->Send(hostId, past.data(), past.size(), true)) << "nothing confirmed yet";
    // A plain send keeps nothing, and still goes.
    const std::vector<uint8_t> plain{'p', 'l', 'a', 'i', 'n'};
    EXPECT_TRUE(member->Send(hostId, plain.data(), plain.size(), false));

    std::vector<uint32_t> got;
    NetMessage in;
    const auto take = [&] {
        while (host->Receive(in))
            if (in.data.size() == 4)
                got.push_back(NumberOf(in.data));
    };
    ASSERT_TRUE(WaitForSession([&] {
        take();
        return member->Send(hostId, past.data(), past.size(), true);
    }));
    ASSERT_TRUE(WaitForSession([&] {
        take();
        return !got.empty() && got.back() == kBound;
    }));
    ASSERT_EQ(got.size(), kBound + 1);
    for (uint32_t k = 0; k <= kBound; ++k)
        ASSERT_EQ(got[k], k);
}

TEST_F(SessionLifeTest, WithoutMigrationTheSessionEndsWithItsHostAndTheStatusSaysSo)
{
    auto host = Endpoint();
    uint32_t hostId = 0;
    ASSERT_TRUE(host->CreateSession(Run_GameGuid, "short", 0, "h", hostId));
    ASSERT_TRUE(MPlay_InitTCPIP(HostText()));
    ASSERT_TRUE(WaitForSession([] { return MPlay_FindSessions() == 1; }));
    ASSERT_TRUE(MPlay_JoinSession(0, "m"));
    ASSERT_EQ(MPlay_SessionStatus, 2);
    host->CloseSession();
    ASSERT_TRUE(WaitForSession([] {
        Multiplayer_Poll();
        return MPlay_SessionStatus == 0;
    }));
    EXPECT_EQ(MPlay_FindPlayers(), 0);
    EXPECT_FALSE(MPlay_SendToId(hostId, 1, Value_Real(1)));
    // Nothing of the lost session is left in the way of a new one.
    ASSERT_TRUE(MPlay_CreateSession("next", 0, "m"));
    EXPECT_EQ(MPlay_SessionStatus, 1);
}

// A host's last words, messages and a shared value sent just before it ends the session,
// reach the game although the poll that takes them in also hears the goodbye after them:
// once the status says the session is over they are still counted, received and read.
TEST_F(SessionLifeTest, TheHostsLastWordsBeforeItLeavesAreTakenAfterTheSessionEnds)
{
    auto host = Endpoint();
    uint32_t hostId = 0;
    ASSERT_TRUE(host->CreateSession(Run_GameGuid, "short", 0, "h", hostId));
    ASSERT_TRUE(MPlay_InitTCPIP(HostText()));
    ASSERT_TRUE(WaitForSession([] { return MPlay_FindSessions() == 1; }));
    ASSERT_TRUE(MPlay_JoinSession(0, "m"));
    ASSERT_TRUE(WaitForSession([&] { return host->RemotePlayers().size() == 1; }));
    for (int32_t k : {1, 2, 3}) {
        auto last = Encoded(k, Value_String("last " + std::to_string(k)));
        ASSERT_TRUE(host->Send(platform::kNetAllPlayers, last.data(), last.size(), true));
    }
    TMess shared;
    shared.ismessage = false;
    shared.messid = 6;
    shared.val = Value_String("kept");
    auto update = MPlay_EncodeMessage(shared);
    ASSERT_TRUE(host->Send(platform::kNetAllPlayers, update.data(), update.size(), true));
    // The host's goodbye waits for the member of this process, which takes in the messages
    // and the goodbye after them together.
    host->CloseSession();
    ASSERT_TRUE(WaitForSession([] {
        Multiplayer_Poll();
        return MPlay_SessionStatus == 0;
    }));
    EXPECT_EQ(MPlay_MessageCount(0), 3);
    ASSERT_TRUE(MPlay_ReceiveFromId(0));
    EXPECT_EQ(MPlay_MessageValue().str, "last 1");
    EXPECT_EQ(MPlay_MessagePlayerId(), hostId);
    ASSERT_TRUE(MPlay_ReceiveFromId(static_cast<int32_t>(hostId)));
    EXPECT_EQ(MPlay_MessageValue().str, "last 2");
    EXPECT_EQ(MPlay_ReadData(6).str, "kept");
    EXPECT_FALSE(MPlay_SendToId(hostId, 1, Value_Real(1))) << "nothing is sent without a session";
    // Once the game itself ends the session, as after any session it ended, nothing is taken.
    MPlay_EndSession();
    EXPECT_EQ(MPlay_MessageCount(0), 0);
    EXPECT_FALSE(MPlay_ReceiveFromId(0));
    EXPECT_EQ(MPlay_ReadData(6).kind, kValueReal);
}

// Alice hosts a session that migrates, bob, carol and dave join, and each of the three sends
// the next one numbered messages, guaranteed, to one player and to everyone, right before
// alice leaves (so that they are on the links to her as she goes) and while the others
// reconnect to bob. Carol's and dave's messages to each other pass through bob, who may
// still be waiting for the one they are for. Each message sent arrives once, in order.
TEST_F(SessionLifeTest, WhatWasOnItsWayThroughALeavingHostArrivesOnceInOrder)
{
    auto alice = Endpoint();
    alice->SetHostMigration(true);
    uint32_t aliceId = 0;
    ASSERT_TRUE(alice->CreateSession(Run_GameGuid, "relay", 0, "alice", aliceId));
    const char* const names[] = {"bob", "carol", "dave"};
    std::unique_ptr<NetConnection> members[3];
    uint32_t ids[3] = {};
    for (int k = 0; k < 3; ++k) {
        members[k] = Endpoint();
        ASSERT_TRUE(members[k]->JoinSession(Run_GameGuid, Find(*members[k]), names[k], ids[k]));
    }
    ASSERT_TRUE(WaitForSession([&] {
        for (auto& m : members)
            if (m->RemotePlayers().size() != 3)
                return false;
        return true;
    }));

    // Per sender (0..2) and receiver (0..2), the numbers sent, and those taken.
    std::vector<uint32_t> sent[3][3], got[3][3];
    uint32_t next = 1;
    const auto sendRound = [&] {
        for (int k = 0; k < 3; ++k) {
            const int to = (k + 1) % 3;
            const auto one = Numbered(next);
            if (members[k]->Send(ids[to], one.data(), one.size(), true))
                sent[k][to].push_back(next);
            ++next;
            const auto all = Numbered(next);
            if (members[k]->Send(platform::kNetAllPlayers, all.data(), all.size(), true))
                for (int r = 0; r < 3; ++r)
                    if (r != k)
                        sent[k][r].push_back(next);
            ++next;
        }
    };
    const auto take = [&] {
        for (int r = 0; r < 3; ++r) {
            NetMessage in;
            while (members[r]->Receive(in)) {
                for (int k = 0; k < 3; ++k)
                    if (in.from == ids[k] && in.data.size() == 4)
                        got[k][r].push_back(NumberOf(in.data));
            }
        }
    };
    for (int round = 0; round < 20; ++round)
        sendRound();
    // No pump between the sends and the goodbye: they are all on their way to alice.
    alice->CloseSession();
    for (int round = 0; round < 20; ++round) {
        sendRound();
        platform::Net_Pump();
        take();
    }
    ASSERT_TRUE(WaitForSession([&] { return members[0]->Hosting(); }));
    ASSERT_TRUE(WaitForSession([&] {
        take();
        for (int k = 0; k < 3; ++k)
            for (int r = 0; r < 3; ++r)
                if (got[k][r].size() < sent[k][r].size())
                    return false;
        return true;
    })) << "not everything arrived";
    for (int k = 0; k < 3; ++k)
        for (int r = 0; r < 3; ++r) {
            SCOPED_TRACE(std::string(names[k]) + " to " + names[r]);
            EXPECT_EQ(sent[k][r].size(), k == r ? 0u : r == (k + 1) % 3 ? 80u : 40u) << "every send answered true";
            EXPECT_EQ(got[k][r], sent[k][r]);
        }
    EXPECT_TRUE(members[1]->InSession());
    EXPECT_TRUE(members[2]->InSession());
}

// Alice hosts a session that migrates; bob, then carol, join (the library is carol), and
// alice leaves: bob, who joined first, hosts it on the same port, carol reconnects to him
// with her id, both keep each other listed, the shared data carry over, they go on
// exchanging messages, and a newcomer finds the session and joins it.
TEST_F(SessionLifeTest, AMigratingSessionOutlivesItsHost)
{
    auto alice = Endpoint();
    alice->SetHostMigration(true);
    uint32_t aliceId = 0, bobId = 0;
    ASSERT_TRUE(alice->CreateSession(Run_GameGuid, "lasting", 0, "alice", aliceId));
    auto bob = Endpoint();
    ASSERT_TRUE(bob->JoinSession(Run_GameGuid, Find(*bob), "bob", bobId));
    ASSERT_TRUE(MPlay_InitTCPIP(HostText()));
    ASSERT_TRUE(WaitForSession([] { return MPlay_FindSessions() == 1; }));
    ASSERT_TRUE(MPlay_JoinSession(0, "carol"));
    const uint32_t carolId = MPlay_LocalPlayerId;
    ASSERT_TRUE(WaitForSession([&] { return bob->RemotePlayers().size() == 2; }));
    TMess shared;
    shared.ismessage = false;
    shared.messid = 3;
    shared.val = Value_String("kept");
    const auto sharedBytes = MPlay_EncodeMessage(shared);
    ASSERT_TRUE(alice->Send(platform::kNetAllPlayers, sharedBytes.data(), sharedBytes.size(), true));
    ASSERT_TRUE(WaitForSession([] { return MPlay_ReadData(3).str == "kept"; }));

    alice->CloseSession();
    ASSERT_TRUE(WaitForSession([&] { return bob->Hosting(); }));
    EXPECT_EQ(Names(*bob), std::vector<std::string>{"carol"});
    auto ping = Encoded(1, Value_String("ping"));
    // Carol's send goes through once she is back.
    ASSERT_TRUE(WaitForSession([] {
        Multiplayer_Poll();
        return MPlay_SendToNameGuaranteed("bob", 1, Value_String("ping"));
    }));
    EXPECT_EQ(MPlay_SessionStatus, 2);
    EXPECT_EQ(MPlay_LocalPlayerId, carolId);
    ASSERT_EQ(MPlay_FindPlayers(), 2);
    EXPECT_EQ(MPlay_PlayerName(1), "bob");
    EXPECT_EQ(MPlay_PlayerId(1), bobId);
    NetMessage in;
    // Alice's shared value reached bob too, before she left.
    ASSERT_TRUE(WaitForSession([&] { return bob->Receive(in); }));
    EXPECT_EQ(in.from, aliceId);
    EXPECT_TRUE(in.data == sharedBytes);
    ASSERT_TRUE(WaitForSession([&] { return bob->Receive(in); }));
    EXPECT_EQ(in.from, carolId);
    EXPECT_TRUE(in.data == ping);
    auto pong = Encoded(2, Value_String("pong"));
    ASSERT_TRUE(bob->Send(carolId, pong.data(), pong.size(), true));
    ASSERT_TRUE(WaitForSession([] { return MPlay_ReceiveFromName("bob"); }));
    EXPECT_EQ(MPlay_MessageValue().str, "pong");
    EXPECT_EQ(MPlay_ReadData(3).str, "kept");

    auto dave = Endpoint();
    uint32_t daveId = 0;
    ASSERT_TRUE(dave->JoinSession(Run_GameGuid, Find(*dave), "dave", daveId));
    EXPECT_GT(daveId, carolId);
    EXPECT_EQ(Names(*dave), (std::vector<std::string>{"bob", "carol"}));
    ASSERT_TRUE(WaitForSession([] { return MPlay_FindPlayers() == 3; }));

    // The new host leaves in turn: carol, next in joining, hosts.
    bob->CloseSession();
    ASSERT_TRUE(WaitForSession([] {
        Multiplayer_Poll();
        return MPlay_SessionStatus == 1;
    }));
    ASSERT_TRUE(WaitForSession([&] { return dave->Send(carolId, ping.data(), ping.size(), true); }));
    ASSERT_TRUE(WaitForSession([] { return MPlay_ReceiveFromName("dave"); }));
    EXPECT_EQ(MPlay_FindPlayers(), 2);
}

// A member that floods the host of a migrating session is cut off: its session is over, it
// does not take the end of its link for the host's loss and host a session of its own, and
// the session goes on without it.
TEST_F(SessionLifeTest, AMemberTheHostCutsOffKnowsItsSessionIsOverAndDoesNotMigrate)
{
    auto host = Endpoint();
    host->SetHostMigration(true);
    uint32_t hostId = 0;
    ASSERT_TRUE(host->CreateSession(Run_GameGuid, "guarded", 0, "h", hostId));
    ASSERT_TRUE(MPlay_InitTCPIP(HostText()));
    MPlay_SetSessionMode(true);
    ASSERT_TRUE(WaitForSession([] { return MPlay_FindSessions() == 1; }));
    ASSERT_TRUE(MPlay_JoinSession(0, "flooder"));
    ASSERT_TRUE(WaitForSession([&] { return host->RemotePlayers().size() == 1; }));

    // Each poll sends far more than a round of the host takes in, until the session ends.
    const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (MPlay_SessionStatus == 2 && std::chrono::steady_clock::now() < bound) {
        for (int k = 0; k < 4 * platform::kNetEventsPerRound; ++k)
            (void)MPlay_SendToId(hostId, 1, Value_Real(k));
        Multiplayer_Poll();
    }
    EXPECT_EQ(MPlay_SessionStatus, 0);
    // Its link's end is heard on both sides: still no session of its own.
    ASSERT_TRUE(WaitForSession([&] {
        Multiplayer_Poll();
        return host->RemotePlayers().empty();
    }));
    EXPECT_EQ(MPlay_SessionStatus, 0);
    EXPECT_EQ(MPlay_FindPlayers(), 0);
    EXPECT_TRUE(host->Hosting());
    EXPECT_TRUE(host->InSession());
}

}  // namespace
