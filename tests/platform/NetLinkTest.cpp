// A session's host against a member that does what ours never do: comes back from the same
// address and port without a goodbye, or sends a packet far beyond any message. The member
// is a bare ENet host speaking the session's packets, in this process, serviced between
// the host's pumps. Every wait is for an event, bounded generously.
#include <arpa/inet.h>
#include <enet/enet.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "platform/Net.h"
#include "tests/support/FreePort.h"

namespace {

using platform::NetConnection;

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

class BareMember {
public:
    // Bound to `localPort` on the loopback address.
    explicit BareMember(uint16_t localPort)
    {
        ENetAddress local;
        local.host = ENET_HOST_ANY;
        local.port = localPort;
        m_host = enet_host_create(&local, 1, 2, 0, 0);
        // A program started anew: ENet's seed of its connection ids comes from the clock's
        // second and where the host lies in memory, alike for two hosts made in a row here.
        if (m_host)
            m_host->randomSeed = std::random_device()();
    }
    ~BareMember() { Vanish(); }
    bool Open() const { return m_host != nullptr; }

    // Services the host and this member until `done`, or fails after a minute.
    bool Until(const std::function<bool()>& done)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < until) {
            platform::Net_Pump();
            ENetEvent e;
            while (m_host && enet_host_service(m_host, &e, 1) > 0) {
                if (e.type == ENET_EVENT_TYPE_CONNECT)
                    m_connected = true;
                else if (e.type == ENET_EVENT_TYPE_DISCONNECT)
                    m_connected = false;
                else if (e.type == ENET_EVENT_TYPE_RECEIVE) {
                    const uint8_t* p = e.packet->data;
                    if (e.packet->dataLength >= 5 && p[0] == 2)
                        m_id = static_cast<uint32_t>(p[1] | p[2] << 8 | p[3] << 16 | p[4] << 24);
                    else if (e.packet->dataLength >= 1 && p[0] == 7)
                        ++m_data;
                    enet_packet_destroy(e.packet);
                }
            }
            if (done())
                return true;
        }
        return false;
    }

    // Joins the session on the loopback `port`; the player id, 0 when it was not let in.
    uint32_t Join(uint16_t port, const platform::NetGuid& application, const platform::NetGuid& instance)
    {
        ENetAddress address;
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        m_peer = enet_host_connect(m_host, &address, 2, 0);
        if (!m_peer)
            return 0;
        // It never gives up on the host by itself: only the host can end the link.
        enet_peer_timeout(m_peer, 0, 600000, 600000);
        if (!Until([&] { return m_connected; }))
            return 0;
        std::vector<uint8_t> join{1};
        join.insert(join.end(), application.begin(), application.end());
        join.insert(join.end(), instance.begin(), instance.end());
        join.push_back('x');
        Send(join);
        m_id = 0;
        Until([&] { return m_id != 0; });
        return m_id;
    }

    // Connects to the host on the loopback `port` and says nothing; false when the link
    // does not stand.
    bool Connect(uint16_t port)
    {
        ENetAddress address;
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        m_peer = enet_host_connect(m_host, &address, 2, 0);
        if (!m_peer)
            return false;
        enet_peer_timeout(m_peer, 0, 600000, 600000);
        return Until([&] { return m_connected; });
    }
    bool Connected() const { return m_connected; }
    // Messages the host passed down to it, and the datagrams it read.
    int32_t DataTaken() const { return m_data; }
    uint32_t Datagrams() const { return m_host->totalReceivedPackets; }

    // Queues a message for player `to` as the session's data, not guaranteed; sent at Flush.
    void SendData(uint32_t to, uint8_t value)
    {
        std::vector<uint8_t> bytes{6};
        PutU32(bytes, to);
        // Sequence 0: a plain message, which nobody confirms.
        bytes.insert(bytes.end(), 8, 0);
        bytes.push_back(value);
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), 0);
        if (enet_peer_send(m_peer, 1, packet) != 0)
            enet_packet_destroy(packet);
    }
    void Flush() { enet_host_flush(m_host); }

    void Send(const std::vector<uint8_t>& bytes)
    {
        ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
        if (enet_peer_send(m_peer, 0, packet) != 0)
            enet_packet_destroy(packet);
        enet_host_flush(m_host);
    }

    // Gone without a word, as a program that was killed.
    void Vanish()
    {
        if (m_host)
            enet_host_destroy(m_host);
        m_host = nullptr;
        m_peer = nullptr;
        m_connected = false;
    }

private:
    ENetHost* m_host = nullptr;
    ENetPeer* m_peer = nullptr;
    bool m_connected = false;
    uint32_t m_id = 0;
    int32_t m_data = 0;
};

class NetLinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        port = bvtest::FreeUdpPort();
        ASSERT_NE(port, 0);
        std::random_device random;
        for (uint8_t& b : guid)
            b = static_cast<uint8_t>(random());
        host = platform::Net_CreateConnection("127.0.0.1", port);
        ASSERT_TRUE(host);
        uint32_t id = 0;
        ASSERT_TRUE(host->CreateSession(guid, "links", 0, "host", id));
        auto searcher = platform::Net_CreateConnection("127.0.0.1", port);
        auto found = searcher->FindSessions(guid);
        ASSERT_EQ(found.size(), 1u);
        instance = found[0].instance;
    }

    // A member of ours that joined the session as `name`; none when it could not.
    std::unique_ptr<NetConnection> Join(const std::string& name, uint32_t& id)
    {
        auto member = platform::Net_CreateConnection("127.0.0.1", port);
        const std::vector<platform::NetSessionInfo> found =
            member ? member->FindSessions(guid) : std::vector<platform::NetSessionInfo>{};
        if (found.size() != 1 || !member->JoinSession(guid, found[0], name, id))
            return nullptr;
        return member;
    }
    // Whether the host lists player `id`.
    bool Listed(uint32_t id)
    {
        for (const platform::NetPlayer& p : host->RemotePlayers())
            if (p.id == id)
                return true;
        return false;
    }

    uint16_t port = 0;
    platform::NetGuid guid{};
    platform::NetGuid instance{};
    std::unique_ptr<NetConnection> host;
};

TEST_F(NetLinkTest, APeerBackFromTheSameAddressAndPortReplacesItsOldPlayer)
{
    const uint16_t memberPort = bvtest::FreeUdpPort();
    ASSERT_NE(memberPort, 0);
    auto other = platform::Net_CreateConnection("127.0.0.1", port);
    uint32_t otherId = 0;
    ASSERT_TRUE(other->JoinSession(guid, {instance, "links", htonl(INADDR_LOOPBACK), port}, "other", otherId));
    uint32_t last = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        BareMember member(memberPort);
        ASSERT_TRUE(member.Open());
        const uint32_t id = member.Join(port, guid, instance);
        ASSERT_NE(id, 0u);
        EXPECT_NE(id, last);
        last = id;
        auto players = host->RemotePlayers();
        ASSERT_EQ(players.size(), 2u) << "the old player made room for the new one";
        EXPECT_EQ(players[0].id, otherId);
        EXPECT_EQ(players[1].id, id);
        // The others see the old player leave.
        ASSERT_TRUE(member.Until([&] { return other->RemotePlayers().size() == 2; }));
        EXPECT_EQ(other->RemotePlayers()[1].id, id);
        member.Vanish();
    }
}

TEST_F(NetLinkTest, APacketNoMessageFitsEndsTheLinkAndThePlayerLeaves)
{
    BareMember member(0);
    ASSERT_TRUE(member.Open());
    ASSERT_NE(member.Join(port, guid, instance), 0u);
    ASSERT_EQ(host->RemotePlayers().size(), 1u);
    std::vector<uint8_t> huge{6};
    PutU32(huge, 0);
    huge.resize(platform::kNetMaxMessageBytes + 4096, 'z');
    member.Send(huge);
    EXPECT_TRUE(member.Until([&] { return host->RemotePlayers().empty(); }));
}

TEST_F(NetLinkTest, APeerThatConnectsAndNeverAsksToJoinIsCutOff)
{
    // It answers everything the host sends, so only the host can end the link.
    BareMember member(0);
    ASSERT_TRUE(member.Open());
    ASSERT_TRUE(member.Connect(port));
    EXPECT_TRUE(member.Until([&] { return !member.Connected(); }));
    EXPECT_TRUE(host->RemotePlayers().empty());
}

TEST_F(NetLinkTest, AReceiveHandsOverNoMoreThanARoundTookInWhileAPlayerKeepsSending)
{
    BareMember member(0);
    ASSERT_TRUE(member.Open());
    ASSERT_NE(member.Join(port, guid, instance), 0u);
    ASSERT_TRUE(member.Until([&] { return host->RemotePlayers().size() == 1; }));
    // More than a round can take waits, and one more comes for every message taken.
    for (int32_t k = 0; k < 2 * platform::kNetEventsPerRound; ++k)
        member.SendData(1, 0);
    member.Flush();
    platform::NetMessage in;
    ASSERT_TRUE(member.Until([&] { return host->Receive(in); }));
    int32_t taken = 1;
    while (taken <= 4 * platform::kNetEventsPerRound && host->Receive(in)) {
        ++taken;
        member.SendData(1, 0);
        member.Flush();
    }
    EXPECT_LE(taken, platform::kNetEventsPerRound);
}

TEST_F(NetLinkTest, APlayerThatKeepsTheRoundsFullIsCutOffAndAnotherPlayersGuaranteedMessagesArrive)
{
    BareMember flooder(0);
    ASSERT_TRUE(flooder.Open());
    const uint32_t flooderId = flooder.Join(port, guid, instance);
    ASSERT_NE(flooderId, 0u);
    uint32_t bobId = 0;
    auto bob = Join("bob", bobId);
    ASSERT_TRUE(bob);
    auto listed = [&](uint32_t id) { return Listed(id); };
    ASSERT_TRUE(flooder.Until([&] { return listed(flooderId) && listed(bobId); }));

    // Bob sends a guaranteed message each step while the flooder sends two rounds' worth.
    constexpr uint8_t kBobSends = 40;
    uint8_t sent = 0;
    std::vector<uint8_t> fromBob;
    auto take = [&] {
        platform::NetMessage in;
        while (host->Receive(in))
            if (in.from == bobId && in.data.size() == 1)
                fromBob.push_back(in.data[0]);
    };
    const bool cutOff = flooder.Until([&] {
        for (int32_t k = 0; k < 2 * platform::kNetEventsPerRound; ++k)
            flooder.SendData(1, 0);
        flooder.Flush();
        if (sent < kBobSends) {
            ++sent;
            EXPECT_TRUE(bob->Send(1, &sent, 1, true));
        }
        take();
        return !listed(flooderId);
    });
    ASSERT_TRUE(cutOff);
    // Told, it is no longer in the session; bob still is, and all he sent arrives in order.
    EXPECT_TRUE(flooder.Until([&] { return !flooder.Connected(); }));
    while (sent < kBobSends) {
        ++sent;
        ASSERT_TRUE(bob->Send(1, &sent, 1, true));
    }
    EXPECT_TRUE(flooder.Until([&] {
        take();
        return fromBob.size() >= kBobSends;
    }));
    std::vector<uint8_t> expected;
    for (uint8_t k = 1; k <= kBobSends; ++k)
        expected.push_back(k);
    EXPECT_EQ(fromBob, expected);
    EXPECT_TRUE(bob->InSession());
    EXPECT_TRUE(listed(bobId));
}

// What a game sends in one step leaves at the next pump, in as few datagrams as the messages
// fill, not in a datagram each.
TEST_F(NetLinkTest, TheMessagesOfOneStepLeaveTogether)
{
    BareMember member(0);
    ASSERT_TRUE(member.Open());
    const uint32_t id = member.Join(port, guid, instance);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(member.Until([&] { return host->RemotePlayers().size() == 1; }));
    const uint32_t before = member.Datagrams();
    constexpr int32_t kMessages = 200;
    const std::vector<uint8_t> message(8, 1);
    for (int32_t k = 0; k < kMessages; ++k)
        ASSERT_TRUE(host->Send(id, message.data(), message.size(), k % 2 == 0));
    ASSERT_TRUE(member.Until([&] { return member.DataTaken() == kMessages; }));
    // 200 messages of 30 bytes or so with their heads fill about five datagrams; pings and
    // acknowledgements come beside them.
    EXPECT_LT(member.Datagrams() - before, 20u);
}

// A number as a message of four bytes, and back.
std::vector<uint8_t> Numbered(uint32_t k) { return {uint8_t(k), uint8_t(k >> 8), uint8_t(k >> 16), uint8_t(k >> 24)}; }

uint32_t NumberOf(const std::vector<uint8_t>& data)
{
    return data.size() != 4
               ? 0xFFFFFFFF
               : uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
}

TEST_F(NetLinkTest, AMemberThatTakesEverythingAndNeverConfirmsIsCutOffAndTheOthersGuaranteedMessagesGoOn)
{
    // Its link answers all the host sends, but it confirms no message.
    BareMember silent(0);
    ASSERT_TRUE(silent.Open());
    const uint32_t silentId = silent.Join(port, guid, instance);
    ASSERT_NE(silentId, 0u);
    uint32_t bobId = 0;
    auto bob = Join("bob", bobId);
    ASSERT_TRUE(bob);
    auto listed = [&](uint32_t id) { return Listed(id); };
    ASSERT_TRUE(silent.Until([&] { return listed(silentId) && listed(bobId); }));

    // The host and bob send everyone guaranteed messages, as shared-data writes go, far more
    // than either can keep for a player that never confirms; what does not go now goes later.
    constexpr uint32_t kCount = 3 * platform::kNetKeptLimit;
    uint32_t hostSent = 0, bobSent = 0;
    std::vector<uint32_t> hostGot, bobGot;
    const auto send = [](NetConnection& c, uint32_t& sent) {
        for (int k = 0; k < 64 && sent < kCount; ++k) {
            const std::vector<uint8_t> bytes = Numbered(sent);
            if (!c.Send(platform::kNetAllPlayers, bytes.data(), bytes.size(), true))
                return;
            ++sent;
        }
    };
    const auto take = [](NetConnection& c, std::vector<uint32_t>& got) {
        platform::NetMessage in;
        while (c.Receive(in))
            got.push_back(NumberOf(in.data));
    };
    const bool flowed = silent.Until([&] {
        send(*host, hostSent);
        send(*bob, bobSent);
        take(*host, hostGot);
        take(*bob, bobGot);
        return hostGot.size() >= kCount && bobGot.size() >= kCount;
    });
    EXPECT_TRUE(flowed) << "the host sent " << hostSent << ", bob " << bobSent;
    EXPECT_FALSE(listed(silentId)) << "cut off";
    EXPECT_TRUE(silent.Until([&] { return !silent.Connected(); }));
    EXPECT_TRUE(listed(bobId));
    ASSERT_EQ(hostGot.size(), bobSent);
    ASSERT_EQ(bobGot.size(), hostSent);
    for (uint32_t k = 0; k < hostGot.size(); ++k)
        ASSERT_EQ(hostGot[k], k) << "from bob, in order";
    for (uint32_t k = 0; k < bobGot.size(); ++k)
        ASSERT_EQ(bobGot[k], k) << "from the host, in order";
}

}  // namespace
