// Sessions on ENet. A session is a star: the host's ENet host listens on the session
// port, every member is one ENet peer of it, and every message between members passes
// through the host, which stamps the sender from the peer it came in on, so no member can
// speak for another. Searches are our own datagrams on the same port, answered by the
// host before ENet sees them.
//
// Packets inside a session (integers little-endian):
//   member -> host  join     1, application guid (16), session guid (16), player name
//   host -> member  welcome  2, the member's player id (4)
//   host -> member  refused  3
//   host -> member  added    4, player id (4), player name
//   host -> member  removed  5, player id (4)
//   member -> host  data     6, receiver id (4), message
//   host -> member  data     7, sender id (4), receiver id (4), message
// Search datagrams: "BVNETASK" + application guid; the answer "BVNETSES" + application
// guid + session guid + session name.
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <random>
#include <thread>

#include "platform/Net.h"

namespace platform {
namespace {

enum : uint8_t {
    kPacketJoin = 1,
    kPacketWelcome = 2,
    kPacketRefused = 3,
    kPacketAdded = 4,
    kPacketRemoved = 5,
    kPacketDataUp = 6,
    kPacketDataDown = 7,
};

enum : uint8_t {
    kChannelGuaranteed = 0,
    kChannelPlain = 1,
    kChannelCount = 2,
};

constexpr char kSearchAsk[8] = {'B', 'V', 'N', 'E', 'T', 'A', 'S', 'K'};
constexpr char kSearchAnswer[8] = {'B', 'V', 'N', 'E', 'T', 'S', 'E', 'S'};
constexpr size_t kSearchAskBytes = 8 + 16;
constexpr size_t kSearchAnswerHead = 8 + 16 + 16;

// A search of a whole network waits this long; probes are repeated in case one is lost.
constexpr auto kSearchWait = std::chrono::milliseconds(1000);
constexpr auto kSearchRepeat = std::chrono::milliseconds(250);
constexpr auto kJoinWait = std::chrono::milliseconds(3000);
constexpr auto kGoodbyeWait = std::chrono::milliseconds(500);
// Messages taken in and not yet received; a peer that floods us loses the rest.
constexpr size_t kIncomingLimit = 4096;
// Room for the largest message with its packet head.
constexpr size_t kPacketLimit = kNetMaxMessageBytes + 16;

bool g_started = false;

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<uint8_t>(v >> (8 * k)));
}

uint32_t GetU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool ValidPlayerId(uint32_t id) { return id >= 1 && id <= kNetMaxPlayerId; }

std::string CutName(const std::string& name) { return name.substr(0, std::min(name.size(), kNetMaxNameBytes)); }

void SendPacket(ENetPeer* peer, const std::vector<uint8_t>& bytes, bool guaranteed)
{
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), guaranteed ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet)
        return;
    // On failure ENet leaves the packet to us.
    if (enet_peer_send(peer, guaranteed ? kChannelGuaranteed : kChannelPlain, packet) != 0)
        enet_packet_destroy(packet);
}

class EnetConnection;
std::vector<EnetConnection*>& Endpoints()
{
    // Never freed: it holds no resources of its own, only the live endpoints, which
    // remove themselves.
    static auto* endpoints = new std::vector<EnetConnection*>();
    return *endpoints;
}

int Intercept(ENetHost* host, ENetEvent* event);

struct RRemote {
    uint32_t id = 0;
    std::string name;
    ENetPeer* peer = nullptr;  // the host's peer of this player; none on a member
};

class EnetConnection final : public NetConnection {
public:
    EnetConnection(std::string host, uint16_t port) : m_hostText(std::move(host)), m_port(port ? port : kNetDefaultPort)
    {
        Endpoints().push_back(this);
    }
    ~EnetConnection() override
    {
        CloseSession();
        auto& list = Endpoints();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }

    std::vector<NetSessionInfo> FindSessions(const NetGuid& application) override;
    bool CreateSession(const NetGuid& application, const std::string& name, int32_t maxPlayers,
                       const std::string& playerName, uint32_t& playerId) override;
    bool JoinSession(const NetGuid& application, const NetSessionInfo& session, const std::string& playerName,
                     uint32_t& playerId) override;
    void CloseSession() override;
    bool InSession() const override { return m_host && (m_hosting || m_joined); }
    std::vector<NetPlayer> RemotePlayers() override;
    bool Send(uint32_t to, const uint8_t* data, size_t size, bool guaranteed) override;
    bool Receive(NetMessage& message) override;

    void Pump();
    // A search datagram that reached the host's socket; true when it was one.
    bool AnswerSearch(ENetHost* host);

private:
    void HostEvent(const ENetEvent& e);
    // `guaranteed`: it came guaranteed, and is passed on so.
    void HostPacket(ENetPeer* peer, const uint8_t* p, size_t n, bool guaranteed);
    void HostJoin(ENetPeer* peer, const uint8_t* p, size_t n);
    void MemberEvent(const ENetEvent& e);
    void MemberPacket(const uint8_t* p, size_t n);
    void Deliver(uint32_t from, uint32_t to, const uint8_t* data, size_t size);
    void Forward(ENetPeer* peer, uint32_t from, uint32_t to, const uint8_t* data, size_t size, bool guaranteed);
    RRemote* FindRemote(uint32_t id);
    bool SessionFull() const
    {
        int32_t players = 1 + static_cast<int32_t>(m_remotes.size());
        return players >= kNetMaxSessionPlayers || (m_maxPlayers > 0 && players >= m_maxPlayers);
    }

    std::string m_hostText;
    uint16_t m_port;

    ENetHost* m_host = nullptr;
    bool m_hosting = false;
    NetGuid m_application{};
    NetGuid m_instance{};
    std::string m_sessionName;
    int32_t m_maxPlayers = 0;
    uint32_t m_nextId = 1;

    ENetPeer* m_server = nullptr;  // a member's connection to its host
    bool m_joined = false;
    bool m_refused = false;

    uint32_t m_localId = 0;
    std::string m_localName;
    std::vector<RRemote> m_remotes;
    std::deque<NetMessage> m_incoming;
};

int Intercept(ENetHost* host, ENetEvent*)
{
    for (EnetConnection* c : Endpoints())
        if (c->AnswerSearch(host))
            return 1;
    return 0;
}

RRemote* EnetConnection::FindRemote(uint32_t id)
{
    for (RRemote& r : m_remotes)
        if (r.id == id)
            return &r;
    return nullptr;
}

bool EnetConnection::AnswerSearch(ENetHost* host)
{
    if (host != m_host)
        return false;
    const uint8_t* p = host->receivedData;
    size_t n = host->receivedDataLength;
    if (n < sizeof kSearchAsk || std::memcmp(p, kSearchAsk, sizeof kSearchAsk) != 0)
        return false;
    // It was a search even when it is not for us: ENet would only take it for noise.
    if (!m_hosting || n != kSearchAskBytes || std::memcmp(p + 8, m_application.data(), 16) != 0 || SessionFull())
        return true;
    std::vector<uint8_t> answer(kSearchAnswer, kSearchAnswer + sizeof kSearchAnswer);
    answer.insert(answer.end(), m_application.begin(), m_application.end());
    answer.insert(answer.end(), m_instance.begin(), m_instance.end());
    answer.insert(answer.end(), m_sessionName.begin(), m_sessionName.end());
    ENetBuffer buffer;
    buffer.data = answer.data();
    buffer.dataLength = answer.size();
    // A lost answer is asked for again by the searcher.
    (void)enet_socket_send(host->socket, &host->receivedAddress, &buffer, 1);
    return true;
}

std::vector<NetSessionInfo> EnetConnection::FindSessions(const NetGuid& application)
{
    std::vector<NetSessionInfo> found;
    ENetAddress target;
    target.port = m_port;
    if (m_hostText.empty())
        target.host = ENET_HOST_BROADCAST;
    else if (enet_address_set_host(&target, m_hostText.c_str()) != 0)
        return found;
    ENetSocket socket = enet_socket_create(ENET_SOCKET_TYPE_DATAGRAM);
    if (socket == ENET_SOCKET_NULL)
        return found;
    (void)enet_socket_set_option(socket, ENET_SOCKOPT_NONBLOCK, 1);
    (void)enet_socket_set_option(socket, ENET_SOCKOPT_BROADCAST, 1);

    std::vector<uint8_t> ask(kSearchAsk, kSearchAsk + sizeof kSearchAsk);
    ask.insert(ask.end(), application.begin(), application.end());
    ENetBuffer askBuffer;
    askBuffer.data = ask.data();
    askBuffer.dataLength = ask.size();
    std::vector<uint8_t> in(65536);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto nextAsk = start;
    bool done = false;
    while (!done && Clock::now() - start < kSearchWait) {
        if (Clock::now() >= nextAsk) {
            (void)enet_socket_send(socket, &target, &askBuffer, 1);
            nextAsk += kSearchRepeat;
        }
        Net_Pump();
        for (;;) {
            ENetAddress from;
            ENetBuffer buffer;
            buffer.data = in.data();
            buffer.dataLength = in.size();
            int n = enet_socket_receive(socket, &from, &buffer, 1);
            if (n <= 0)
                break;
            size_t size = static_cast<size_t>(n);
            const uint8_t* p = in.data();
            if (size < kSearchAnswerHead || std::memcmp(p, kSearchAnswer, 8) != 0 ||
                std::memcmp(p + 8, application.data(), 16) != 0 || size - kSearchAnswerHead > kNetMaxNameBytes)
                continue;
            NetSessionInfo info;
            std::memcpy(info.instance.data(), p + 24, 16);
            info.name.assign(reinterpret_cast<const char*>(p + kSearchAnswerHead), size - kSearchAnswerHead);
            info.address = from.host;
            info.port = from.port;
            bool known = std::any_of(found.begin(), found.end(), [&](const NetSessionInfo& s) {
                return s.instance == info.instance && s.address == info.address && s.port == info.port;
            });
            if (!known)
                found.push_back(std::move(info));
            // One host answers for its port at most once: a search of one host is done.
            if (from.host == target.host && from.port == target.port)
                done = true;
        }
        if (!done) {
            enet_uint32 wait = ENET_SOCKET_WAIT_RECEIVE;
            (void)enet_socket_wait(socket, &wait, 2);
        }
    }
    enet_socket_destroy(socket);
    return found;
}

bool EnetConnection::CreateSession(const NetGuid& application, const std::string& name, int32_t maxPlayers,
                                   const std::string& playerName, uint32_t& playerId)
{
    if (m_host)
        return false;
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = m_port;
    m_host = enet_host_create(&address, kNetMaxSessionPlayers, kChannelCount, 0, 0);
    if (!m_host)
        return false;
    m_host->intercept = Intercept;
    m_host->maximumPacketSize = kPacketLimit;
    m_hosting = true;
    m_application = application;
    std::random_device random;
    for (uint8_t& b : m_instance)
        b = static_cast<uint8_t>(random());
    m_sessionName = CutName(name);
    m_maxPlayers = std::max(0, maxPlayers);
    m_localId = 1;
    m_nextId = 2;
    m_remotes.clear();
    // The host's name travels to each member as it joins.
    m_localName = CutName(playerName);
    playerId = m_localId;
    return true;
}

bool EnetConnection::JoinSession(const NetGuid& application, const NetSessionInfo& session,
                                 const std::string& playerName, uint32_t& playerId)
{
    if (m_host)
        return false;
    m_host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (!m_host)
        return false;
    m_host->maximumPacketSize = kPacketLimit;
    ENetAddress address;
    address.host = session.address;
    address.port = session.port;
    m_server = enet_host_connect(m_host, &address, kChannelCount, 0);
    if (!m_server) {
        CloseSession();
        return false;
    }
    m_application = application;
    m_instance = session.instance;
    m_sessionName = session.name;
    m_localName = CutName(playerName);
    m_joined = false;
    m_refused = false;
    m_remotes.clear();
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    while (m_server && !m_joined && !m_refused && Clock::now() - start < kJoinWait) {
        Net_Pump();
        if (!m_joined)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!m_joined) {
        CloseSession();
        return false;
    }
    playerId = m_localId;
    return true;
}

void EnetConnection::CloseSession()
{
    if (!m_host)
        return;
    // Goodbyes go out after everything already sent: a goodbye that overtook a message
    // would make the other side throw the message away. We wait, briefly, for them to
    // be heard; whoever misses one drops us when we stop answering.
    for (size_t k = 0; k < m_host->peerCount; ++k) {
        ENetPeer* peer = &m_host->peers[k];
        if (peer->state != ENET_PEER_STATE_DISCONNECTED)
            enet_peer_disconnect_later(peer, 0);
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (;;) {
        bool open = false;
        for (size_t k = 0; k < m_host->peerCount && !open; ++k)
            open = m_host->peers[k].state != ENET_PEER_STATE_DISCONNECTED;
        if (!open || Clock::now() - start >= kGoodbyeWait)
            break;
        // The others of this process answer too, or a goodbye to one of them would wait in vain.
        for (EnetConnection* c : Endpoints())
            if (c != this)
                c->Pump();
        ENetEvent e;
        if (enet_host_service(m_host, &e, 1) > 0 && e.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(e.packet);
    }
    enet_host_destroy(m_host);
    m_host = nullptr;
    m_server = nullptr;
    m_hosting = false;
    m_joined = false;
    m_localId = 0;
    m_remotes.clear();
}

std::vector<NetPlayer> EnetConnection::RemotePlayers()
{
    Pump();
    std::vector<NetPlayer> players;
    if (!InSession())
        return players;
    for (const RRemote& r : m_remotes)
        players.push_back({r.id, r.name});
    return players;
}

bool EnetConnection::Send(uint32_t to, const uint8_t* data, size_t size, bool guaranteed)
{
    if (!InSession() || size > kNetMaxMessageBytes)
        return false;
    if (to == m_localId) {
        Deliver(m_localId, m_localId, data, size);
        return true;
    }
    if (to != kNetAllPlayers && !FindRemote(to))
        return false;
    if (m_hosting) {
        for (RRemote& r : m_remotes)
            if (to == kNetAllPlayers || r.id == to)
                Forward(r.peer, m_localId, to, data, size, guaranteed);
    } else {
        std::vector<uint8_t> packet{kPacketDataUp};
        PutU32(packet, to);
        packet.insert(packet.end(), data, data + size);
        SendPacket(m_server, packet, guaranteed);
    }
    // Sent now, not at the next pump: the game may be about to end.
    enet_host_flush(m_host);
    return true;
}

bool EnetConnection::Receive(NetMessage& message)
{
    Pump();
    if (m_incoming.empty())
        return false;
    message = std::move(m_incoming.front());
    m_incoming.pop_front();
    return true;
}

void EnetConnection::Deliver(uint32_t from, uint32_t to, const uint8_t* data, size_t size)
{
    if (m_incoming.size() >= kIncomingLimit)
        return;
    NetMessage m;
    m.from = from;
    m.to = to;
    m.data.assign(data, data + size);
    m_incoming.push_back(std::move(m));
}

void EnetConnection::Forward(ENetPeer* peer, uint32_t from, uint32_t to, const uint8_t* data, size_t size,
                             bool guaranteed)
{
    std::vector<uint8_t> packet{kPacketDataDown};
    PutU32(packet, from);
    PutU32(packet, to);
    packet.insert(packet.end(), data, data + size);
    SendPacket(peer, packet, guaranteed);
}

void EnetConnection::Pump()
{
    if (!m_host)
        return;
    ENetEvent e;
    // A host that fails to service is left as it is; its session ends by time-out.
    while (m_host && enet_host_service(m_host, &e, 0) > 0) {
        if (m_hosting)
            HostEvent(e);
        else
            MemberEvent(e);
        if (e.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(e.packet);
    }
    if (m_host)
        enet_host_flush(m_host);
}

void EnetConnection::HostEvent(const ENetEvent& e)
{
    switch (e.type) {
    case ENET_EVENT_TYPE_CONNECT:
        e.peer->data = nullptr;  // not a player until it asks to join
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        HostPacket(e.peer, e.packet->data, e.packet->dataLength, (e.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0);
        break;
    case ENET_EVENT_TYPE_DISCONNECT: {
        auto gone = std::find_if(m_remotes.begin(), m_remotes.end(), [&](const RRemote& r) { return r.peer == e.peer; });
        if (gone == m_remotes.end())
            break;
        uint32_t id = gone->id;
        m_remotes.erase(gone);
        std::vector<uint8_t> packet{kPacketRemoved};
        PutU32(packet, id);
        for (RRemote& r : m_remotes)
            SendPacket(r.peer, packet, true);
        break;
    }
    default:
        break;
    }
}

void EnetConnection::HostPacket(ENetPeer* peer, const uint8_t* p, size_t n, bool guaranteed)
{
    if (n == 0)
        return;
    auto sender = std::find_if(m_remotes.begin(), m_remotes.end(), [&](const RRemote& r) { return r.peer == peer; });
    if (sender == m_remotes.end()) {
        if (p[0] == kPacketJoin)
            HostJoin(peer, p, n);
        return;
    }
    // Only data comes from a player; the sender is the peer it came in on.
    if (p[0] != kPacketDataUp || n < 5 || n - 5 > kNetMaxMessageBytes)
        return;
    const uint32_t from = sender->id;
    const uint32_t to = GetU32(p + 1);
    const uint8_t* data = p + 5;
    const size_t size = n - 5;
    if (to == kNetAllPlayers || to == m_localId)
        Deliver(from, to, data, size);
    for (RRemote& r : m_remotes)
        if (r.id != from && (to == kNetAllPlayers || r.id == to))
            Forward(r.peer, from, to, data, size, guaranteed);
}

void EnetConnection::HostJoin(ENetPeer* peer, const uint8_t* p, size_t n)
{
    const size_t head = 1 + 16 + 16;
    bool ok = n >= head && n - head <= kNetMaxNameBytes && std::memcmp(p + 1, m_application.data(), 16) == 0 &&
              std::memcmp(p + 17, m_instance.data(), 16) == 0 && !SessionFull() && m_nextId <= kNetMaxPlayerId;
    if (!ok) {
        SendPacket(peer, {kPacketRefused}, true);
        enet_peer_disconnect_later(peer, 0);
        return;
    }
    RRemote joining;
    joining.id = m_nextId++;
    joining.name.assign(reinterpret_cast<const char*>(p + head), n - head);
    joining.peer = peer;

    // The newcomer learns everyone before its welcome, so its list is whole once it has joined.
    auto added = [](uint32_t id, const std::string& name) {
        std::vector<uint8_t> packet{kPacketAdded};
        PutU32(packet, id);
        packet.insert(packet.end(), name.begin(), name.end());
        return packet;
    };
    SendPacket(peer, added(m_localId, m_localName), true);
    for (const RRemote& r : m_remotes)
        SendPacket(peer, added(r.id, r.name), true);
    std::vector<uint8_t> welcome{kPacketWelcome};
    PutU32(welcome, joining.id);
    SendPacket(peer, welcome, true);
    std::vector<uint8_t> announce = added(joining.id, joining.name);
    for (RRemote& r : m_remotes)
        SendPacket(r.peer, announce, true);
    m_remotes.push_back(std::move(joining));
}

void EnetConnection::MemberEvent(const ENetEvent& e)
{
    switch (e.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        std::vector<uint8_t> packet{kPacketJoin};
        packet.insert(packet.end(), m_application.begin(), m_application.end());
        packet.insert(packet.end(), m_instance.begin(), m_instance.end());
        packet.insert(packet.end(), m_localName.begin(), m_localName.end());
        SendPacket(e.peer, packet, true);
        break;
    }
    case ENET_EVENT_TYPE_RECEIVE:
        MemberPacket(e.packet->data, e.packet->dataLength);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        // The host is gone, and with it the session; what was taken in stays to be read.
        m_server = nullptr;
        m_joined = false;
        m_remotes.clear();
        break;
    default:
        break;
    }
}

void EnetConnection::MemberPacket(const uint8_t* p, size_t n)
{
    if (n == 0)
        return;
    switch (p[0]) {
    case kPacketWelcome:
        if (n == 5 && !m_joined && ValidPlayerId(GetU32(p + 1)) && !FindRemote(GetU32(p + 1))) {
            m_localId = GetU32(p + 1);
            m_joined = true;
        }
        break;
    case kPacketRefused:
        if (!m_joined)
            m_refused = true;
        break;
    case kPacketAdded: {
        if (n < 5 || n - 5 > kNetMaxNameBytes)
            break;
        uint32_t id = GetU32(p + 1);
        if (!ValidPlayerId(id) || (m_joined && id == m_localId) || m_remotes.size() >= static_cast<size_t>(kNetMaxSessionPlayers))
            break;
        std::string name(reinterpret_cast<const char*>(p + 5), n - 5);
        if (RRemote* known = FindRemote(id))
            known->name = std::move(name);
        else
            m_remotes.push_back({id, std::move(name), nullptr});
        break;
    }
    case kPacketRemoved:
        if (n == 5) {
            uint32_t id = GetU32(p + 1);
            m_remotes.erase(std::remove_if(m_remotes.begin(), m_remotes.end(), [&](const RRemote& r) { return r.id == id; }),
                            m_remotes.end());
        }
        break;
    case kPacketDataDown: {
        if (!m_joined || n < 9 || n - 9 > kNetMaxMessageBytes)
            break;
        uint32_t from = GetU32(p + 1);
        uint32_t to = GetU32(p + 5);
        if (!ValidPlayerId(from) || (to != kNetAllPlayers && to != m_localId))
            break;
        Deliver(from, to, p + 9, n - 9);
        break;
    }
    default:
        break;
    }
}

}  // namespace

std::unique_ptr<NetConnection> Net_CreateConnection(const std::string& host, uint16_t port)
{
    if (!g_started) {
        if (enet_initialize() != 0)
            return nullptr;
        g_started = true;
    }
    return std::make_unique<EnetConnection>(host, port);
}

void Net_Pump()
{
    // Pumping one endpoint never makes or ends another, so the list holds still.
    for (EnetConnection* c : Endpoints())
        c->Pump();
}

}  // namespace platform
