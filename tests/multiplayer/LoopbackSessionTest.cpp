// Sessions in one process over the loopback network: the multiplayer library on one side,
// an endpoint of the network layer on the other, meeting through a search on a port of
// their own. Every wait is bounded.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <random>
#include <thread>

#include "core/Trace.h"
#include "multiplayer/Multiplayer.h"
#include "platform/Net.h"
#include "platform/QuitRequest.h"
#include "tests/support/FreePort.h"
#include "tests/support/TempDir.h"
#include "world/RunState.h"

namespace {

using platform::NetConnection;
using platform::NetMessage;

// Runs the network and then asks done, about once a millisecond, until it holds or the time is up.
// The pump comes first because arrivals are taken in there. done may have side effects, such as
// receiving a message: the loop stops at its first true, so one success takes one message.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 3000)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < until) {
        platform::Net_Pump();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Gives the bytes the library itself would send, so an endpoint can play the part of another game.
// With ismessage false they are a shared data update, and messid is then the index of the value.
std::vector<uint8_t> Encoded(bool ismessage, int32_t messid, const RValue& value)
{
    TMess m;
    m.ismessage = ismessage;
    m.messid = messid;
    m.val = value;
    return MPlay_EncodeMessage(m);
}

// The next message the endpoint takes in, decoded, with its sender.
bool ReceiveDecoded(NetConnection& c, TMess& out)
{
    NetMessage in;
    if (!WaitFor([&] { return c.Receive(in); }))
        return false;
    // The sender comes from the network layer and not from the encoded bytes, so it is filled in
    // apart from the decoding.
    out.player = in.from;
    return MPlay_DecodeMessage(in.data.data(), in.data.size(), out);
}

// Gives each test a library in its initial state, a free port and a random game id. The library
// keeps its state in globals, so it is reset on both sides of a test; endpoints are objects owned
// by the test or, for bob, by the fixture.
class LoopbackSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Multiplayer_ResetAll();
        port = bvtest::FreeUdpPort();
        ASSERT_NE(port, 0);
        // Searches match on the game id, so a random one keeps sessions of other runs on the same
        // machine out of the results.
        std::random_device random;
        for (uint8_t& b : Run_GameGuid)
            b = static_cast<uint8_t>(random());
    }
    void TearDown() override
    {
        // bob is a member and is destroyed after this, so his connection outlives the library's.
        Multiplayer_ResetAll();
        Run_GameGuid = {};
    }

    std::string HostText() const { return "127.0.0.1:" + std::to_string(port); }
    // Only creates the connection: it is in no session until CreateSession or JoinSession is
    // called on it. The caller owns it. The host is a parameter so that a search can go to a
    // broadcast address.
    std::unique_ptr<NetConnection> Endpoint(const std::string& host = "127.0.0.1")
    {
        return platform::Net_CreateConnection(host, port);
    }

    // The library hosts "arena" as alice; bob, an endpoint, finds it and joins.
    void HostWithBob(int32_t maxPlayers = 0)
    {
        // The order matters: the session must exist before bob searches, and the join takes the
        // entry his search returned. The last wait makes sure the library also lists bob before a
        // test sends to him by name or id.
        ASSERT_TRUE(MPlay_InitTCPIP(HostText()));
        ASSERT_TRUE(MPlay_CreateSession("arena", maxPlayers, "alice"));
        bob = Endpoint();
        ASSERT_TRUE(bob);
        auto found = bob->FindSessions(Run_GameGuid);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].name, "arena");
        ASSERT_TRUE(bob->JoinSession(Run_GameGuid, found[0], "bob", bobId));
        ASSERT_TRUE(WaitFor([] { return MPlay_FindPlayers() == 2; }));
    }

    uint16_t port = 0;
    std::unique_ptr<NetConnection> bob;
    uint32_t bobId = 0;
};

TEST_F(LoopbackSessionTest, CreateFindJoinAndListPlayers)
{
    HostWithBob();
    // Connection status 2 stands after MPlay_InitTCPIP. Session status is 1 for the side that
    // created the session, 2 for one that joined, and 0 without a session.
    EXPECT_EQ(MPlay_ConnectStatus, 2);
    EXPECT_EQ(MPlay_SessionStatus, 1);
    // Id 0 means everyone in the send and receive calls, so no player may have it. The upper bound
    // keeps an id positive when it is cast to int32_t, as the receive and count calls need.
    for (uint32_t id : {MPlay_LocalPlayerId, bobId}) {
        EXPECT_GE(id, 1u);
        EXPECT_LE(id, 0x7FFFFFFFu);
    }
    EXPECT_NE(MPlay_LocalPlayerId, bobId);
    // The local player first, then the others.
    EXPECT_EQ(MPlay_PlayerName(0), "alice");
    EXPECT_EQ(MPlay_PlayerId(0), MPlay_LocalPlayerId);
    EXPECT_EQ(MPlay_PlayerName(1), "bob");
    EXPECT_EQ(MPlay_PlayerId(1), bobId);
    // An index outside the list, on either side, gives an empty name or id 0 and is no error.
    EXPECT_EQ(MPlay_PlayerName(2), "");
    EXPECT_EQ(MPlay_PlayerId(-1), 0u);
    // An endpoint's list leaves out its own player, so bob sees one entry where the library counts
    // two.
    auto others = bob->RemotePlayers();
    ASSERT_EQ(others.size(), 1u);
    EXPECT_EQ(others[0].id, MPlay_LocalPlayerId);
    EXPECT_EQ(others[0].name, "alice");
}

TEST_F(LoopbackSessionTest, MessagesByIdAndByNameBothWays)
{
    HostWithBob();
    TMess got;
    ASSERT_TRUE(MPlay_SendToId(bobId, 5, Value_String("hello")));
    ASSERT_TRUE(ReceiveDecoded(*bob, got));
    EXPECT_EQ(got.player, MPlay_LocalPlayerId);
    EXPECT_EQ(got.messid, 5);
    EXPECT_EQ(got.val.str, "hello");

    ASSERT_TRUE(MPlay_SendToNameGuaranteed("bob", 6, Value_Real(2.5)));
    ASSERT_TRUE(ReceiveDecoded(*bob, got));
    EXPECT_EQ(got.messid, 6);
    EXPECT_TRUE(Value_IsReal(got.val));
    EXPECT_EQ(got.val.val, 2.5);

    // The empty text checks that the kind of a value travels with it: without that, a string of
    // length zero could come out as a number.
    auto up = Encoded(true, 7, Value_String(""));
    ASSERT_TRUE(bob->Send(MPlay_LocalPlayerId, up.data(), up.size(), true));
    // Messages wait in the library's queue until they are received. The count takes a sender: 0
    // counts them all, an id only that player's, and -1 matches nobody.
    ASSERT_TRUE(WaitFor([] { return MPlay_MessageCount(0) == 1; }));
    EXPECT_EQ(MPlay_MessageCount(static_cast<int32_t>(bobId)), 1);
    EXPECT_EQ(MPlay_MessageCount(-1), 0);
    ASSERT_TRUE(MPlay_ReceiveFromName("bob"));
    EXPECT_EQ(MPlay_MessageId(), 7);
    EXPECT_TRUE(Value_IsString(MPlay_MessageValue())) << "an empty string stays a string";
    EXPECT_EQ(MPlay_MessagePlayerId(), bobId);
    EXPECT_EQ(MPlay_MessagePlayerName(), "bob");

    // Nothing more from bob: the last message stays as it was.
    EXPECT_FALSE(MPlay_ReceiveFromId(static_cast<int32_t>(bobId)));
    EXPECT_EQ(MPlay_MessageId(), 7);
}

TEST_F(LoopbackSessionTest, SendsToOneselfToEveryoneAndToNobody)
{
    HostWithBob();
    EXPECT_FALSE(MPlay_SendToName("nobody", 1, Value_Real(1)));
    EXPECT_FALSE(MPlay_SendToId(bobId + 100, 1, Value_Real(1)));
    EXPECT_FALSE(MPlay_SendToName("Bob", 1, Value_Real(1))) << "names match with their case";

    // There is no wait between this send and the receive: a message to oneself can be taken at
    // once.
    ASSERT_TRUE(MPlay_SendToName("alice", 2, Value_Real(22)));
    ASSERT_TRUE(MPlay_ReceiveFromId(static_cast<int32_t>(MPlay_LocalPlayerId)));
    EXPECT_EQ(MPlay_MessageId(), 2);

    // To every player but the sender.
    ASSERT_TRUE(MPlay_SendToIdGuaranteed(0, 3, Value_Real(33)));
    TMess got;
    ASSERT_TRUE(ReceiveDecoded(*bob, got));
    EXPECT_EQ(got.messid, 3);
    auto all = Encoded(true, 4, Value_Real(44));
    ASSERT_TRUE(bob->Send(platform::kNetAllPlayers, all.data(), all.size(), false));
    ASSERT_TRUE(WaitFor([] { return MPlay_MessageCount(0) == 1; }));
    // As a sender, 0 means anyone. The count after this would still show message 3 if the library
    // had queued its own send to everyone.
    ASSERT_TRUE(MPlay_ReceiveFromId(0));
    EXPECT_EQ(MPlay_MessageId(), 4);
    EXPECT_EQ(MPlay_MessageCount(0), 0) << "the host's send to all did not come back to it";
    NetMessage none;
    EXPECT_FALSE(bob->Receive(none)) << "bob's send to all did not come back to bob";
}

TEST_F(LoopbackSessionTest, SharedDataTravelsBothWays)
{
    HostWithBob();
    // The index is refused before anything is stored: the next write, at index 10, leaves exactly
    // 11 values.
    EXPECT_FALSE(MPlay_WriteData(kSharedDataLast + 1, Value_Real(1)));
    ASSERT_TRUE(MPlay_WriteData(10, Value_String("ten")));
    // Writing index 10 into an empty list makes it 10 + 1 = 11 long, and the skipped places 0 to 9
    // are filled with the number 0.
    ASSERT_EQ(MPlay_SharedValues.size(), 11u);
    for (size_t k = 0; k < 10; ++k)
        EXPECT_TRUE(Value_IsReal(MPlay_SharedValues[k]) && MPlay_SharedValues[k].val == 0) << k;
    TMess got;
    ASSERT_TRUE(ReceiveDecoded(*bob, got));
    EXPECT_FALSE(got.ismessage);
    EXPECT_EQ(got.messid, 10);
    EXPECT_EQ(got.val.str, "ten");

    // The other data mode must not change what arrives: bob still gets the update with its index.
    MPlay_SetDataMode(false);
    ASSERT_TRUE(MPlay_WriteData(2, Value_Real(8)));
    ASSERT_TRUE(ReceiveDecoded(*bob, got));
    EXPECT_EQ(got.messid, 2);

    auto update = Encoded(false, 3, Value_Real(4.5));
    auto outOfRange = Encoded(false, kSharedDataLast + 1, Value_Real(9));
    // The bad index goes first, so once 4.5 can be read the bad update has had its turn too, and
    // the size check below means something. Index 3 lies within the 11 values, so the good update
    // does not grow the list.
    ASSERT_TRUE(bob->Send(MPlay_LocalPlayerId, outOfRange.data(), outOfRange.size(), true));
    ASSERT_TRUE(bob->Send(MPlay_LocalPlayerId, update.data(), update.size(), true));
    ASSERT_TRUE(WaitFor([] { return MPlay_ReadData(3).val == 4.5; }));
    EXPECT_EQ(MPlay_SharedValues.size(), 11u) << "an index out of range is ignored";
    EXPECT_EQ(MPlay_ReadData(10).str, "ten");
    EXPECT_EQ(MPlay_MessageCount(0), 0) << "updates are not messages";
}

TEST_F(LoopbackSessionTest, TheLongestStringsArriveWholeAndLongerOnesAreCut)
{
    HostWithBob();
    // 300 characters over the limit, in a repeating alphabet, so that a text cut or joined at the
    // wrong place differs from the expected one and not only in its length.
    std::string text(kMessageMaxText + 300, 'a');
    for (size_t k = 0; k < text.size(); ++k)
        text[k] = static_cast<char>('a' + k % 26);
    TMess got;
    ASSERT_TRUE(MPlay_SendToIdGuaranteed(bobId, 1, Value_String(text)));
    ASSERT_TRUE(ReceiveDecoded(*bob, got));
    EXPECT_EQ(got.val.str, text.substr(0, kMessageMaxText));

    // The encoder cuts the text as well, so the over-long string gives a message of exactly
    // kMessageMaxBytes, the largest the library has to take in.
    auto longest = Encoded(true, 2, Value_String(text));
    ASSERT_EQ(longest.size(), kMessageMaxBytes);
    ASSERT_TRUE(bob->Send(MPlay_LocalPlayerId, longest.data(), longest.size(), true));
    ASSERT_TRUE(WaitFor([] { return MPlay_ReceiveFromId(0); }));
    EXPECT_EQ(MPlay_MessageValue().str, text.substr(0, kMessageMaxText));

    // One byte over the network layer's own limit: the endpoint refuses it at the send, and
    // nothing has to arrive for the check.
    std::vector<uint8_t> tooLong(platform::kNetMaxMessageBytes + 1, 0);
    EXPECT_FALSE(bob->Send(MPlay_LocalPlayerId, tooLong.data(), tooLong.size(), true));
}

TEST_F(LoopbackSessionTest, TheSearchIsTraced)
{
    bvtest::TempDir dir;
    // The path is set before tracing is turned on, and both are put back before the file is read,
    // so that later tests do not write into this log.
    Trace_SetLogPath(dir.File("Trace.log"));
    Run_TraceOn = true;
    auto host = Endpoint();
    uint32_t id = 0;
    ASSERT_TRUE(host->CreateSession(Run_GameGuid, "traced", 0, "hank", id));
    ASSERT_TRUE(MPlay_InitTCPIP(HostText()));
    EXPECT_EQ(MPlay_FindSessions(), 1);
    Run_TraceOn = false;
    Trace_SetLogPath("");
    // The comparison is exact, so the two differently spelled prefixes are part of the expected
    // text. The timeout line follows even when a session was found, since the search runs for its
    // full time.
    EXPECT_EQ(bvtest::ReadTextFile(dir.File("Trace.log")),
              "EnumSessonsCallback - found traced\nEnumSessionsCallback - Timeout\n");
}

TEST_F(LoopbackSessionTest, DamagedMessagesAreDroppedAndTheNextOneArrives)
{
    HostWithBob();
    // These bytes are sent as they stand, without Encoded, so that the library's decoder has to
    // turn down messages its own encoder did not make.
    const std::vector<uint8_t> damaged[] = {
        {1, 5, 0, 0, 0, 1, 50, 0, 0, 0, 'a'},
        {1},
        {1, 5, 0, 0, 0, 0, 1, 2, 3},
    };
    for (const auto& d : damaged)
        ASSERT_TRUE(bob->Send(MPlay_LocalPlayerId, d.data(), d.size(), true));
    // The good message is sent last. When it is counted, the three before it have been handled, so
    // a count of 1 and not 4 shows that they were dropped.
    auto good = Encoded(true, 8, Value_String("after"));
    ASSERT_TRUE(bob->Send(MPlay_LocalPlayerId, good.data(), good.size(), true));
    ASSERT_TRUE(WaitFor([] { return MPlay_MessageCount(0) > 0; }));
    EXPECT_EQ(MPlay_MessageCount(0), 1);
    ASSERT_TRUE(MPlay_ReceiveFromId(0));
    EXPECT_EQ(MPlay_MessageValue().str, "after");
}

TEST_F(LoopbackSessionTest, JoinsAnEndpointsSessionAndLeavesIt)
{
    // The roles are turned round here: an endpoint hosts, and the library searches and joins as
    // carol.
    auto host = Endpoint();
    uint32_t hostId = 0;
    ASSERT_TRUE(host->CreateSession(Run_GameGuid, "lobby", 0, "hank", hostId));
    ASSERT_TRUE(MPlay_InitTCPIP(HostText()));
    ASSERT_EQ(MPlay_FindSessions(), 1);
    EXPECT_EQ(MPlay_SessionName(0), "lobby");
    EXPECT_EQ(MPlay_SessionName(1), "");
    // The search found one session, so index 1 is out of range. The refusal must leave the library
    // free to join index 0 next.
    EXPECT_FALSE(MPlay_JoinSession(1, "carol"));
    ASSERT_TRUE(MPlay_JoinSession(0, "carol"));
    EXPECT_EQ(MPlay_SessionStatus, 2);
    EXPECT_FALSE(MPlay_CreateSession("again", 0, "carol")) << "one session at a time";
    ASSERT_EQ(MPlay_FindPlayers(), 2);
    EXPECT_EQ(MPlay_PlayerName(1), "hank");
    EXPECT_EQ(MPlay_PlayerId(1), hostId);
    // The host learns of carol only when its own side is pumped, so its list is waited for and not
    // read at once.
    ASSERT_TRUE(WaitFor([&] { return host->RemotePlayers().size() == 1; }));

    auto all = Encoded(true, 1, Value_Real(1));
    ASSERT_TRUE(host->Send(platform::kNetAllPlayers, all.data(), all.size(), true));
    ASSERT_TRUE(WaitFor([] { return MPlay_ReceiveFromId(0); }));
    EXPECT_EQ(MPlay_MessagePlayerName(), "hank");

    MPlay_EndSession();
    EXPECT_EQ(MPlay_SessionStatus, 0);
    EXPECT_EQ(MPlay_FindPlayers(), 0);
    EXPECT_TRUE(WaitFor([&] { return host->RemotePlayers().empty(); })) << "the host saw carol leave";
    // hostId was valid a moment ago, but without a session there is nobody to send to.
    EXPECT_FALSE(MPlay_SendToId(hostId, 1, Value_Real(1)));
}

TEST_F(LoopbackSessionTest, OnlySessionsOfThisGameWithRoomAreFound)
{
    // The limit counts the host too: alice and bob fill a session of 2, and a third player is not
    // offered it.
    HostWithBob(2);
    auto third = Endpoint();
    EXPECT_TRUE(third->FindSessions(Run_GameGuid).empty()) << "a full session is not offered";
    // MPlay_End drops the connection as well as the session, so the library must be initialised
    // again before it can create the open one.
    MPlay_End();
    ASSERT_TRUE(MPlay_InitTCPIP(HostText()));
    ASSERT_TRUE(MPlay_CreateSession("open", 0, "alice"));
    platform::NetGuid other = Run_GameGuid;
    // One changed bit is enough to make it another game.
    other[0] ^= 1;
    EXPECT_TRUE(third->FindSessions(other).empty()) << "another game's session";
    EXPECT_EQ(third->FindSessions(Run_GameGuid).size(), 1u);
}

TEST_F(LoopbackSessionTest, ABroadcastSearchFindsTheSession)
{
    ASSERT_TRUE(MPlay_InitTCPIP(HostText()));
    ASSERT_TRUE(MPlay_CreateSession("everywhere", 0, "alice"));
    // This is the broadcast address of the loopback block, so the search stays on the machine. The
    // join below must work from the entry found, though the endpoint itself was created with an
    // address that belongs to no single host.
    auto searcher = Endpoint("127.255.255.255");
    auto found = searcher->FindSessions(Run_GameGuid);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "everywhere");
    uint32_t id = 0;
    EXPECT_TRUE(searcher->JoinSession(Run_GameGuid, found[0], "bob", id));
}

TEST_F(LoopbackSessionTest, ATakenPortFailsTheCreation)
{
    auto first = Endpoint();
    uint32_t id = 0;
    ASSERT_TRUE(first->CreateSession(Run_GameGuid, "first", 0, "x", id));
    // Initialising succeeds although the port is taken: the port is claimed only when the session
    // is created, so that is where the failure shows.
    ASSERT_TRUE(MPlay_InitTCPIP(HostText()));
    EXPECT_FALSE(MPlay_CreateSession("second", 0, "alice"));
    EXPECT_EQ(MPlay_SessionStatus, 0);
}

TEST_F(LoopbackSessionTest, TheQueueAndSharedValuesOutliveTheConnection)
{
    HostWithBob();
    auto up = Encoded(true, 9, Value_Real(9));
    ASSERT_TRUE(bob->Send(MPlay_LocalPlayerId, up.data(), up.size(), true));
    ASSERT_TRUE(WaitFor([] { return MPlay_MessageCount(0) == 1; }));
    ASSERT_TRUE(MPlay_WriteData(4, Value_Real(16)));
    MPlay_End();
    EXPECT_EQ(MPlay_ConnectStatus, 0);
    EXPECT_EQ(MPlay_SessionStatus, 0);
    // The message is still held here; only the count reads 0 while there is no session. The new
    // session below brings it back as 1.
    EXPECT_EQ(MPlay_MessageCount(0), 0) << "no counting without a session";
    ASSERT_TRUE(MPlay_InitTCPIP(HostText()));
    ASSERT_TRUE(MPlay_CreateSession("again", 0, "alice"));
    EXPECT_EQ(MPlay_MessageCount(0), 1);
    EXPECT_EQ(MPlay_ReadData(4).val, 16);
}

// The system's request to end the program stands while this lives, as the signal handler
// leaves it.
class RQuitRequested {
public:
    RQuitRequested() { platform::Quit_Flag.store(true); }
    ~RQuitRequested() { platform::Quit_Clear(); }
    // Not copyable, because the destructor of a copy would withdraw the request while the original
    // still stands for it.
    RQuitRequested(const RQuitRequested&) = delete;
    RQuitRequested& operator=(const RQuitRequested&) = delete;
};

// The waits of the network hear the system's request to end the program: a search gives up
// before any session answers and a join before the host lets the player in, so that a game
// that is asked to end while it looks for a session ends at once. Once the request is gone,
// the same search and join work.
TEST_F(LoopbackSessionTest, ASearchAndAJoinGiveUpWhenTheSystemAsksTheProgramToEnd)
{
    auto host = Endpoint();
    uint32_t hostId = 0;
    ASSERT_TRUE(host->CreateSession(Run_GameGuid, "lobby", 0, "hank", hostId));
    auto guest = Endpoint();
    // Searched before the request is made, so that the join below has a real session to go to and
    // fails because of the request alone.
    auto found = guest->FindSessions(Run_GameGuid);
    ASSERT_EQ(found.size(), 1u);
    uint32_t id = 0;
    {
        // Lives to the end of this block, so the checks after it run with the request withdrawn.
        // MPlay_InitTCPIP does not wait for anyone and still succeeds under it.
        const RQuitRequested asked;
        EXPECT_TRUE(guest->FindSessions(Run_GameGuid).empty());
        EXPECT_FALSE(guest->JoinSession(Run_GameGuid, found[0], "gina", id));
        EXPECT_FALSE(guest->InSession());
        ASSERT_TRUE(MPlay_InitTCPIP(HostText()));
        EXPECT_EQ(MPlay_FindSessions(), 0);
    }
    // The join given up halfway must not leave a player behind at the host; the same found entry
    // is then good for a second try.
    EXPECT_TRUE(host->RemotePlayers().empty());
    ASSERT_TRUE(guest->JoinSession(Run_GameGuid, found[0], "gina", id));
    EXPECT_TRUE(WaitFor([&] { return host->RemotePlayers().size() == 1; }));
    EXPECT_EQ(MPlay_FindSessions(), 1);
}

TEST(LocalAddressTest, IsAnInterfaceAddressNotALoopbackOne)
{
    std::string address = MPlay_LocalIPAddress();
    if (address.empty())
        GTEST_SKIP() << "no network interface but the loopback one";
    unsigned a, b, c, d;
    // Catches anything after the fourth number: with trailing text sscanf would return 5, so a
    // result of 4 means exactly four numbers.
    char tail;
    ASSERT_EQ(std::sscanf(address.c_str(), "%u.%u.%u.%u%c", &a, &b, &c, &d, &tail), 4) << address;
    EXPECT_NE(a, 127u) << address;
    for (unsigned part : {a, b, c, d})
        EXPECT_LE(part, 255u);
}

TEST_F(LoopbackSessionTest, AGamesReceiveLoopEndsWhileAPlayerKeepsSending)
{
    HostWithBob();
    const std::vector<uint8_t> bytes = Encoded(true, 1, Value_String(""));
    ASSERT_TRUE(bob->Send(MPlay_LocalPlayerId, bytes.data(), bytes.size(), true));
    ASSERT_TRUE(WaitFor([] { return MPlay_MessageCount(0) > 0; }));
    // A step's loop over what came: bob answers every message taken with another.
    Multiplayer_Poll();
    int32_t taken = 0;
    // If each receive took in new arrivals, bob's answers would keep this loop going for ever. The
    // bound of four rounds only lets the test end and fail in that case.
    while (taken <= 4 * platform::kNetEventsPerRound && MPlay_ReceiveFromId(0)) {
        ++taken;
        ASSERT_TRUE(bob->Send(MPlay_LocalPlayerId, bytes.data(), bytes.size(), true));
    }
    // That is the message already queued before the loop and at most one round of new ones.
    EXPECT_LE(taken, platform::kNetEventsPerRound + 1);
    // Shows that the loop did not end early through messages thrown out of the queue.
    EXPECT_EQ(MPlay_MessageQueue.Dropped(), 0);
}

}  // namespace
