// Sessions on ENet. A session is a star: the host's ENet host listens on the session
// port, every member is one ENet peer of it, and every message between members passes
// through the host, which stamps the sender from the peer it came in on, so no member can
// speak for another. Searches are our own datagrams on the same port, answered by the
// host before ENet sees them.
//
// A session that migrates its host outlives it: when the link to the host ends, every
// member picks the same successor, the remaining player with the lowest id (ids are given
// out in the order players join, and kept). The successor opens an ENet host on the
// session port and keeps the others listed while they reconnect; each of them connects to
// the successor's address (as the old host saw it) and asks back in under its own id.
// Whoever has not come back when the wait is over is dropped. What is sent while the
// others reconnect waits, in order, until the link it must take stands: a member holds its
// messages until the new host has welcomed it, and the new host holds what goes to a
// player until that player has taken its welcome (a member that did not hear its welcome in
// time connects again, and what was sent on the link it gave up would be lost).
//
// Guaranteed messages are delivered end to end (platform/NetDelivery.h): what was on the
// way through a host that left or died is sent again by its sender, in order, once the new
// host stands, and the receivers drop what they already have.
//
// A peer that connects is no player yet. It must ask to join (or to come back) soon; one that
// joins is welcomed, and becomes a player, listed and announced to the others, only once its
// link has taken the welcome. A peer that never answers (a flood of joins, say) thus costs
// the session no more than its own welcome, and is gone when its link times out. What an
// endpoint takes in is bounded per round (from one Net_Pump to the next), so that a flood
// slows the session, never the game's step; a player whose messages keep the rounds full is
// cut off.
//
// The packets and search datagrams are those of platform/NetPacket.h: every packet sent is
// built by its encoders, and a peer's bytes are read only through its decoders.
#include <enet/enet.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <random>

#include "platform/Net.h"
#include "platform/NetDelivery.h"
#include "platform/NetPacket.h"
#include "platform/QuitRequest.h"

namespace platform {
namespace {

enum : uint8_t {
    kChannelGuaranteed = 0,
    kChannelPlain = 1,
    kChannelCount = 2,
};

using Clock = std::chrono::steady_clock;

// A link whose guaranteed packets go unanswered this long (milliseconds) ends. ENet sends a
// lost packet again after twice the wait each time, and would give the link up after the
// sixth try once the minimum has passed; a link whose datagrams were lost for a few seconds
// (a flood beside it fills the host's socket until the flooder is cut off) gets one try
// more, the maximum then being what ends it.
constexpr enet_uint32 kLinkTimeoutMinimum = 5000;
constexpr enet_uint32 kLinkTimeoutMaximum = 10000;
constexpr enet_uint32 kLinkTimeoutTries = 64;
// What a host asks of the system for its socket's incoming datagrams, so that those of every
// peer that arrive between two pumps wait there rather than be lost; it may get less.
constexpr int kSocketReceiveBytes = 8 * 1024 * 1024;
// A search of a whole network waits this long; probes are repeated in case one is lost.
constexpr auto kSearchWait = std::chrono::milliseconds(1000);
constexpr auto kSearchRepeat = std::chrono::milliseconds(250);
// A join waits for the host's answer as long as the link to it lives: ENet ends a link to a
// host that does not answer within the link's time-out, and a host on a busy machine may
// well take seconds. This bound is only for a host that keeps the link and never answers.
// A member that gave up sooner could stay listed on the host until its link timed out.
constexpr auto kJoinWait = std::chrono::milliseconds(kLinkTimeoutMaximum + 5000);
// How long a migrating session waits for its new host, and the new host for the others.
constexpr auto kMigrationWait = std::chrono::milliseconds(8000);
// Goodbyes leave after what was sent before them, and a closing endpoint waits for the
// others to take them, so that the last messages of a session reach everyone; a peer that
// does not answer in this time learns of the end by its link timing out. Well below the
// migration wait: a leaving host holds the session's port until then, and its successor
// must have the port within that wait.
constexpr auto kGoodbyeWait = std::chrono::milliseconds(4000);
static_assert(kGoodbyeWait * 2 <= kMigrationWait);
// Once the system has asked the program to end, goodbyes get only a moment.
constexpr auto kQuitGoodbyeWait = std::chrono::milliseconds(500);
// A member that reconnects and is not welcomed back this soon connects again: its first
// try may have reached the old host on its way out, or the port before the new host had it.
constexpr auto kRejoinRetry = std::chrono::milliseconds(1000);
// The peers an ENet host can have.
constexpr int32_t kEnetPeerLimit = ENET_PROTOCOL_MAXIMUM_PEER_ID;
// Messages taken in and not yet received; a peer that floods us loses the rest.
constexpr size_t kIncomingLimit = 4096;
constexpr size_t kIncomingBytesLimit = 64 * 1024 * 1024;
// Room for the largest message with its packet head. A peer that sends more loses its
// link; ENet itself takes in packets up to its own default limit, far above this, so
// that a long packet is never left unanswered on a link that then looks alive.
constexpr size_t kPacketLimit = kNetMaxMessageBytes + 32;
// A peer that connected must ask to join and take its welcome within this time.
constexpr auto kArrivalWait = std::chrono::milliseconds(kLinkTimeoutMaximum);
// What ENet may keep of one peer's packets not yet taken in.
constexpr size_t kWaitingDataLimit = 4 * kNetMaxMessageBytes;

bool g_started = false;

bool ValidPlayerId(uint32_t id) { return id >= 1 && id <= kNetMaxPlayerId; }

std::string CutName(const std::string& name) { return name.substr(0, std::min(name.size(), kNetMaxNameBytes)); }

void SendBytes(ENetPeer* peer, const std::vector<uint8_t>& bytes, bool guaranteed)
{
    if (!peer)
        return;
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), guaranteed ? ENET_PACKET_FLAG_RELIABLE : 0);
    if (!packet)
        return;
    // On failure ENet leaves the packet to us.
    if (enet_peer_send(peer, guaranteed ? kChannelGuaranteed : kChannelPlain, packet) != 0)
        enet_packet_destroy(packet);
}

void SendPacket(ENetPeer* peer, const NetPacket& packet, bool guaranteed)
{
    if (peer)
        SendBytes(peer, NetPacket_Encode(packet), guaranteed);
}

NetPacket AddedPacket(uint32_t id, uint32_t address, const std::string& name)
{
    NetPacket packet;
    packet.kind = NetPacketKind::Added;
    packet.player = id;
    packet.address = address;
    packet.name = name;
    return packet;
}

// A message on its way: up to the host (`from` unused) or down from it; `sequence` is its
// sender's number for it, 0 for a plain one.
NetPacket DataPacket(NetPacketKind kind, uint32_t from, uint32_t to, uint64_t sequence, const uint8_t* data, size_t size)
{
    NetPacket packet;
    packet.kind = kind;
    packet.from = from;
    packet.to = to;
    packet.sequence = sequence;
    packet.message = data;
    packet.messageSize = size;
    return packet;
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
    uint32_t address = 0;      // IPv4 as the host sees it; 0 for the host itself
    ENetPeer* peer = nullptr;  // the host's peer of this player; none on a member, nor
                               // for a player a new host still waits for
    // The link to it carries messages: it was welcomed on `peer` and took the welcome.
    // Until then what goes to it is held (by the delivery), in order, as the packets to send.
    bool standing = false;
    // The host's judgement of its pace: the second being judged, the datagrams it read of this
    // player in it, and the seconds in a row that were a flood.
    Clock::time_point judgedSince{};
    int64_t datagrams = 0;
    int32_t floodSeconds = 0;
};

// A peer of the host that is no player yet: it connected, and perhaps joined and was
// welcomed as `player`, whose peer it is.
struct RArrival {
    ENetPeer* peer = nullptr;
    Clock::time_point due{};  // dropped when it has not taken its welcome by then
    bool welcomed = false;
    RRemote player;
};

NetPacket ConfirmPacket(NetPacketKind kind, uint32_t player, uint64_t sequence)
{
    NetPacket packet;
    packet.kind = kind;
    packet.player = player;
    packet.sequence = sequence;
    return packet;
}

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
    void SetHostMigration(bool migrate) override { m_migrateNext = migrate; }
    bool CreateSession(const NetGuid& application, const std::string& name, int32_t maxPlayers,
                       const std::string& playerName, uint32_t& playerId) override;
    bool JoinSession(const NetGuid& application, const NetSessionInfo& session, const std::string& playerName,
                     uint32_t& playerId) override;
    void CloseSession() override;
    bool InSession() const override { return m_hosting || m_joined; }
    bool Hosting() const override { return m_hosting; }
    std::vector<NetPlayer> RemotePlayers() override;
    bool Send(uint32_t to, const uint8_t* data, size_t size, bool guaranteed) override;
    bool Receive(NetMessage& message) override;

    void Pump();
    // Ends the round: a host cuts off whoever flooded it too long, and the bound is new.
    void NewRound();
    // A datagram that reached the host's socket, counted for the round and its peer.
    void CountDatagram(ENetHost* host);
    // A search datagram that reached the host's socket; true when it was one.
    bool AnswerSearch(ENetHost* host);

private:
    bool Listen();
    int32_t PeerSlots() const
    {
        // One slot more than the members, so that a refusal can still be heard.
        return m_maxPlayers > 0 ? std::min(m_maxPlayers, kEnetPeerLimit) : kEnetPeerLimit;
    }
    void HostEvent(const ENetEvent& e);
    // `guaranteed`: it came guaranteed, and is passed on so.
    void HostPacket(ENetPeer* peer, const uint8_t* p, size_t n, bool guaranteed);
    void HostJoin(ENetPeer* peer, const NetPacket& join);
    void HostRejoin(ENetPeer* peer, const NetPacket& rejoin);
    void Refuse(ENetPeer* peer);
    // Tells `peer` every player and then its welcome, so its list is whole once it has joined.
    void Welcome(ENetPeer* peer, uint32_t id);
    void ReplaceFormerPeer(ENetPeer* peer);
    // Drops a player and tells the others; `peer`, when given, is cut off without a goodbye.
    void RemovePlayer(uint32_t id, ENetPeer* peer);
    // Drops a player that flooded us, or does not confirm what it takes, tells it so, and then
    // ends its link.
    void CutOff(uint32_t id);
    // Whether the second of `r` that ends now was a flood.
    bool Flooded(const RRemote& r, Clock::time_point now) const;
    void MemberEvent(const ENetEvent& e);
    void MemberPacket(const uint8_t* p, size_t n);
    // The link to the host has ended: the session migrates or is over.
    void HostLost();
    void Migrate();
    bool ConnectToHost();
    void EndLostSession();
    void EndMigrationWait();
    void Deliver(uint32_t from, uint32_t to, const uint8_t* data, size_t size);
    // Passes a message to every player it is for but `from`. A plain one is held for whoever
    // is not standing yet; false, and nothing sent, when there is no room to hold it. A
    // numbered one is never held: its sender keeps it, and is asked to send it again.
    bool Forward(uint32_t from, uint32_t to, uint64_t sequence, const uint8_t* data, size_t size, bool guaranteed);
    // Passes one packet of a message from `from` on to `r`, as Forward does for each player.
    void PassOn(RRemote& r, uint32_t from, uint64_t sequence, const std::vector<uint8_t>& packet, bool guaranteed);
    // Asks the senders of what a host could not pass on to send it again, once its receiver stands.
    void AskAgain();
    // A member asked to send `player` again all that player has not confirmed.
    void SendAgain(uint32_t player);
    // The host's own guaranteed message: kept until confirmed, sent now to whoever stands.
    bool SendDown(uint32_t to, const uint8_t* data, size_t size);
    bool SendUp(uint32_t to, const uint8_t* data, size_t size, bool guaranteed);
    // The players a message to `to` is for, but `from`.
    std::vector<uint32_t> Receivers(uint32_t from, uint32_t to) const;
    // Every player that took its welcome since the last pump gets what was held for it.
    void SendHeldToStanding();
    // A member welcomed back sends again what it kept, in order.
    void SendKeptUp();
    void ForgetHeld();
    // A guaranteed message from `from` numbered `sequence` reached this player: whether it
    // is new here.
    bool TakeSequenced(uint32_t from, uint64_t sequence) { return m_delivery.Take(from, sequence); }
    // The confirmations due, to whoever a link to stands; and what is confirmed let go of.
    void Confirm();
    RRemote* FindRemote(uint32_t id);
    // Peers that connected and are no players yet: joined ones become players once their
    // welcome was taken; the others are dropped when they are due.
    void SettleArrivals();
    // The joined peer heard its welcome: it is a player now.
    void AdmitArrival(size_t k);
    RArrival* FindArrival(ENetPeer* peer);
    void ForgetArrival(ENetPeer* peer);
    // A change of the player list, to every player and every peer welcomed and not yet one.
    void Announce(const std::vector<uint8_t>& packet);
    bool SessionFull() const
    {
        size_t joined = 0;
        for (const RArrival& a : m_arrivals)
            joined += a.welcomed ? 1 : 0;
        int32_t players = 1 + static_cast<int32_t>(m_remotes.size() + joined);
        return players >= kNetMaxSessionPlayers || (m_maxPlayers > 0 && players >= m_maxPlayers);
    }

    std::string m_hostText;
    uint16_t m_port;
    bool m_migrateNext = false;

    ENetHost* m_host = nullptr;
    bool m_hosting = false;
    NetGuid m_application{};
    NetGuid m_instance{};
    std::string m_sessionName;
    int32_t m_maxPlayers = 0;
    uint32_t m_nextId = 1;
    bool m_migrates = false;
    uint16_t m_sessionPort = 0;

    ENetPeer* m_server = nullptr;  // a member's link to its host
    uint32_t m_serverAddress = 0;  // where that host is
    uint32_t m_hostId = 0;
    bool m_joined = false;     // in the session as a member (also while it migrates)
    bool m_connected = false;  // welcomed on the current link to the host
    bool m_refused = false;
    bool m_migrating = false;  // the host has gone; a member reconnects, a new host waits
    Clock::time_point m_migrationEnd{};
    Clock::time_point m_reconnectAt{};  // when a migrating member connects again

    uint32_t m_localId = 0;
    std::string m_localName;
    std::vector<RRemote> m_remotes;
    std::vector<RRemote> m_arriving;  // the list a member is told before its welcome
    std::vector<RArrival> m_arrivals;
    // Peers of players we cut off, told so, whose links we end ourselves if they have not by then.
    struct RCutOff {
        ENetPeer* peer = nullptr;
        enet_uint32 connectId = 0;
        Clock::time_point due{};
    };
    std::vector<RCutOff> m_cutOff;  // the host's peers that are no players yet
    // What this player keeps until it is confirmed, holds for others, and took.
    NetDelivery m_delivery;
    std::deque<NetMessage> m_incoming;
    size_t m_incomingBytes = 0;
    int32_t m_roundEvents = 0;  // taken in this round, and their bytes
    size_t m_roundBytes = 0;
    int32_t m_roundDatagrams = 0;  // read off the socket this round, over all and per peer
    std::vector<int32_t> m_peerDatagrams;
};

int Intercept(ENetHost* host, ENetEvent*)
{
    for (EnetConnection* c : Endpoints())
        c->CountDatagram(host);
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
    if (!host || host != m_host)
        return false;
    const uint8_t* p = host->receivedData;
    size_t n = host->receivedDataLength;
    if (!NetSearch_IsAsk(p, n))
        return false;
    // It was a search even when it is not for us: ENet would only take it for noise.
    NetGuid asked{};
    if (!m_hosting || !NetSearch_DecodeAsk(p, n, asked) || asked != m_application || SessionFull())
        return true;
    std::vector<uint8_t> answer = NetSearch_EncodeAnswer({m_application, m_instance, m_sessionName});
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

    std::vector<uint8_t> ask = NetSearch_EncodeAsk(application);
    ENetBuffer askBuffer;
    askBuffer.data = ask.data();
    askBuffer.dataLength = ask.size();
    std::vector<uint8_t> in(65536);

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto nextAsk = start;
    bool done = false;
    // A request of the system to end the program ends the search with what it found.
    while (!done && !Quit_Requested() && Clock::now() - start < kSearchWait) {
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
            NetSearchAnswer answer;
            if (!NetSearch_DecodeAnswer(in.data(), static_cast<size_t>(n), answer) || answer.application != application)
                continue;
            NetSessionInfo info;
            info.instance = answer.instance;
            info.name = std::move(answer.name);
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

bool EnetConnection::Listen()
{
    ENetAddress address;
    address.host = ENET_HOST_ANY;
    address.port = m_sessionPort;
    m_host = enet_host_create(&address, static_cast<size_t>(PeerSlots()), kChannelCount, 0, 0);
    if (!m_host)
        return false;
    m_host->intercept = Intercept;
    // What ENet keeps of one peer's packets that the rounds have not taken yet: room for the
    // longest message and more, and no more, however fast the peer sends.
    m_host->maximumWaitingData = kWaitingDataLimit;
    (void)enet_socket_set_option(m_host->socket, ENET_SOCKOPT_RCVBUF, kSocketReceiveBytes);
    return true;
}

bool EnetConnection::CreateSession(const NetGuid& application, const std::string& name, int32_t maxPlayers,
                                   const std::string& playerName, uint32_t& playerId)
{
    if (m_host || InSession())
        return false;
    m_maxPlayers = std::max(0, maxPlayers);
    m_sessionPort = m_port;
    if (!Listen())
        return false;
    m_hosting = true;
    m_migrates = m_migrateNext;
    m_migrating = false;
    m_application = application;
    std::random_device random;
    for (uint8_t& b : m_instance)
        b = static_cast<uint8_t>(random());
    m_sessionName = CutName(name);
    m_localId = 1;
    m_hostId = m_localId;
    m_nextId = 2;
    ForgetHeld();
    m_arrivals.clear();
    m_cutOff.clear();
    m_remotes.clear();
    // The host's name travels to each member as it joins.
    m_localName = CutName(playerName);
    playerId = m_localId;
    return true;
}

bool EnetConnection::JoinSession(const NetGuid& application, const NetSessionInfo& session,
                                 const std::string& playerName, uint32_t& playerId)
{
    if (m_host || InSession())
        return false;
    m_host = enet_host_create(nullptr, 1, kChannelCount, 0, 0);
    if (!m_host)
        return false;
    // ENet seeds its connection ids from the clock's second and the host's place in
    // memory; a host that sees the same id from the same place takes it for a repeat.
    m_host->randomSeed = std::random_device()();
    m_application = application;
    m_instance = session.instance;
    m_sessionName = session.name;
    m_sessionPort = session.port;
    m_serverAddress = session.address;
    m_localName = CutName(playerName);
    m_localId = 0;
    m_joined = false;
    m_connected = false;
    m_refused = false;
    m_migrating = false;
    ForgetHeld();
    m_arrivals.clear();
    m_cutOff.clear();
    m_remotes.clear();
    m_arriving.clear();
    if (!ConnectToHost()) {
        CloseSession();
        return false;
    }
    // The link ends (m_server goes) when the host stops answering; a request of the system
    // to end the program gives the join up.
    const auto start = Clock::now();
    while (m_server && !m_joined && !m_refused && !Quit_Requested() && Clock::now() - start < kJoinWait) {
        Net_Pump();
        if (!m_joined)
            (void)Quit_SleepMicroseconds(1000);
    }
    if (!m_joined) {
        CloseSession();
        return false;
    }
    playerId = m_localId;
    return true;
}

bool EnetConnection::ConnectToHost()
{
    ENetAddress address;
    address.host = m_serverAddress;
    address.port = m_sessionPort;
    m_connected = false;
    m_server = enet_host_connect(m_host, &address, kChannelCount, 0);
    if (!m_server)
        return false;
    m_reconnectAt = Clock::now() + kRejoinRetry;
    enet_peer_timeout(m_server, kLinkTimeoutTries, kLinkTimeoutMinimum, kLinkTimeoutMaximum);
    return true;
}

void EnetConnection::CloseSession()
{
    if (m_host) {
        // Goodbyes go out after everything already sent: a goodbye that overtook a message
        // would make the other side throw the message away. We wait for them to be heard,
        // and with them what was sent before; whoever misses one drops us when we stop
        // answering.
        for (size_t k = 0; k < m_host->peerCount; ++k) {
            ENetPeer* peer = &m_host->peers[k];
            if (peer->state != ENET_PEER_STATE_DISCONNECTED)
                enet_peer_disconnect_later(peer, 0);
        }
        const auto start = Clock::now();
        for (;;) {
            bool open = false;
            for (size_t k = 0; k < m_host->peerCount && !open; ++k)
                open = m_host->peers[k].state != ENET_PEER_STATE_DISCONNECTED;
            if (!open || Clock::now() - start >= (Quit_Requested() ? kQuitGoodbyeWait : kGoodbyeWait))
                break;
            // The others of this process answer too, or a goodbye to one of them would wait in vain.
            for (EnetConnection* c : Endpoints())
                if (c != this) {
                    c->NewRound();
                    c->Pump();
                }
            ENetEvent e;
            if (enet_host_service(m_host, &e, 1) > 0) {
                if (e.type == ENET_EVENT_TYPE_RECEIVE)
                    enet_packet_destroy(e.packet);
                // A member of a migrating session that reconnects to the session's port
                // before its new host holds it reached us instead: turned away at once, it
                // tries again, rather than waiting on a link that is about to go silent.
                if (e.type == ENET_EVENT_TYPE_CONNECT)
                    enet_peer_disconnect_now(e.peer, 0);
            }
        }
        enet_host_destroy(m_host);
    }
    m_host = nullptr;
    m_server = nullptr;
    m_hosting = false;
    m_joined = false;
    m_connected = false;
    m_migrating = false;
    m_localId = 0;
    ForgetHeld();
    m_arrivals.clear();
    m_cutOff.clear();
    m_remotes.clear();
    m_arriving.clear();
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
    RRemote* target = to == kNetAllPlayers ? nullptr : FindRemote(to);
    if (to != kNetAllPlayers && !target)
        return false;
    bool sent = false;
    if (!m_hosting)
        sent = SendUp(to, data, size, guaranteed);
    else if (guaranteed)
        sent = SendDown(to, data, size);
    else
        sent = Forward(m_localId, to, 0, data, size, false);
    // It leaves with the others of this step at the next pump, in as few datagrams as they
    // fill, or with the goodbyes when the game ends first.
    return sent;
}

std::vector<uint32_t> EnetConnection::Receivers(uint32_t from, uint32_t to) const
{
    std::vector<uint32_t> receivers;
    for (const RRemote& r : m_remotes)
        if (r.id != from && (to == kNetAllPlayers || r.id == to))
            receivers.push_back(r.id);
    return receivers;
}

bool EnetConnection::SendUp(uint32_t to, const uint8_t* data, size_t size, bool guaranteed)
{
    // Not welcomed on this link yet: the session migrates, and the message waits for the
    // new host. A guaranteed one is kept until its receivers confirm it in any case.
    if ((!m_connected && !m_migrating) || ((guaranteed || !m_connected) && !m_delivery.Room(1, size)))
        return false;
    uint64_t sequence = 0;
    if (guaranteed) {
        const std::vector<uint32_t> receivers = Receivers(m_localId, to);
        if (receivers.empty())
            return true;
        sequence = m_delivery.Keep(to, receivers, data, size);
    } else if (!m_connected) {
        m_delivery.KeepPlain(to, data, size);
    }
    if (m_connected)
        SendPacket(m_server, DataPacket(NetPacketKind::DataUp, 0, to, sequence, data, size), guaranteed);
    return true;
}

bool EnetConnection::SendDown(uint32_t to, const uint8_t* data, size_t size)
{
    const std::vector<uint32_t> receivers = Receivers(m_localId, to);
    if (receivers.empty())
        return true;
    if (!m_delivery.Room(1, size))
        return false;
    // A player that confirms nothing takes no more of this host's room than its own bound.
    for (uint32_t id : receivers)
        if (!m_delivery.PlayerRoom(id, 1))
            return false;
    const uint64_t sequence = m_delivery.Keep(to, receivers, data, size);
    // Whoever does not stand yet gets it with the rest it is owed once it does.
    const std::vector<uint8_t> bytes = NetPacket_Encode(DataPacket(NetPacketKind::DataDown, m_localId, to, sequence, data, size));
    for (RRemote& r : m_remotes)
        if (r.standing && (to == kNetAllPlayers || r.id == to)) {
            SendBytes(r.peer, bytes, true);
            m_delivery.Passed(r.id, m_localId, sequence);
        }
    return true;
}

void EnetConnection::SendKeptUp()
{
    // Sent guaranteed, the plain ones too: they arrive whole and in the order they were sent.
    // A receiver that has a guaranteed one already drops it.
    for (const NetKeptMessage& m : m_delivery.Kept())
        SendPacket(m_server, DataPacket(NetPacketKind::DataUp, 0, m.to, m.sequence, m.data.data(), m.data.size()), true);
    m_delivery.DropPlain();
}

void EnetConnection::Confirm()
{
    // Nothing kept, nothing to settle: who left is forgotten the next time something is.
    if (m_delivery.KeptCount() > 0) {
        std::vector<uint32_t> players;
        players.reserve(m_remotes.size());
        for (const RRemote& r : m_remotes)
            players.push_back(r.id);
        m_delivery.Settle(players);
    }
    m_delivery.SendConfirmations([&](uint32_t from, uint64_t sequence) {
        if (!m_hosting) {
            // Not before the welcome on this link: the host would take it for no player's.
            if (!m_connected)
                return false;
            SendPacket(m_server, ConfirmPacket(NetPacketKind::ConfirmUp, from, sequence), true);
            return true;
        }
        RRemote* sender = FindRemote(from);
        if (sender && !sender->standing)
            return false;
        if (sender)
            SendPacket(sender->peer, ConfirmPacket(NetPacketKind::ConfirmDown, m_localId, sequence), true);
        return true;
    });
}

bool EnetConnection::Receive(NetMessage& message)
{
    // What was taken in is handed over first: a reader that takes everything ends once the
    // round's intake is spent, however fast a peer sends.
    if (m_incoming.empty())
        Pump();
    if (m_incoming.empty())
        return false;
    message = std::move(m_incoming.front());
    m_incoming.pop_front();
    m_incomingBytes -= message.data.size();
    return true;
}

void EnetConnection::Deliver(uint32_t from, uint32_t to, const uint8_t* data, size_t size)
{
    if (m_incoming.size() >= kIncomingLimit || m_incomingBytes + size > kIncomingBytesLimit)
        return;
    NetMessage m;
    m.from = from;
    m.to = to;
    m.data.assign(data, data + size);
    m_incomingBytes += size;
    m_incoming.push_back(std::move(m));
}

bool EnetConnection::Forward(uint32_t from, uint32_t to, uint64_t sequence, const uint8_t* data, size_t size,
                             bool guaranteed)
{
    size_t waiting = 0;
    for (const RRemote& r : m_remotes)
        if (r.id != from && (to == kNetAllPlayers || r.id == to) && !r.standing)
            ++waiting;
    if (sequence == 0 && waiting > 0 && !m_delivery.Room(waiting, size + 16))
        return false;
    const std::vector<uint8_t> bytes = NetPacket_Encode(DataPacket(NetPacketKind::DataDown, from, to, sequence, data, size));
    for (RRemote& r : m_remotes)
        if (r.id != from && (to == kNetAllPlayers || r.id == to))
            PassOn(r, from, sequence, bytes, guaranteed);
    return true;
}

void EnetConnection::PassOn(RRemote& r, uint32_t from, uint64_t sequence, const std::vector<uint8_t>& packet,
                            bool guaranteed)
{
    if (sequence == 0) {
        if (r.standing)
            SendBytes(r.peer, packet, guaranteed);
        else
            m_delivery.Hold(r.id, packet);
        return;
    }
    // Past one that could not go, none goes until the sender sends again: the receiver would
    // confirm a higher number, and with it the one it never had.
    if (r.standing && !m_delivery.Missing(from, r.id)) {
        SendBytes(r.peer, packet, true);
        m_delivery.Passed(r.id, from, sequence);
    } else {
        m_delivery.Missed(from, r.id);
    }
}

void EnetConnection::AskAgain()
{
    const auto stands = [&](uint32_t id) {
        const RRemote* r = FindRemote(id);
        return r && r->standing;
    };
    for (const auto& [from, to] : m_delivery.AskAgain(stands))
        SendPacket(FindRemote(from)->peer, ConfirmPacket(NetPacketKind::AgainDown, to, 0), true);
}

void EnetConnection::SendAgain(uint32_t player)
{
    // The host passes on again from this word on, so it goes even when nothing is owed.
    SendPacket(m_server, ConfirmPacket(NetPacketKind::AgainUp, player, 0), true);
    for (const NetKeptMessage* m : m_delivery.OwedTo(player)) {
        NetPacket again = DataPacket(NetPacketKind::DataAgain, 0, m->to, m->sequence, m->data.data(), m->data.size());
        again.player = player;
        SendPacket(m_server, again, true);
    }
}

void EnetConnection::ForgetHeld() { m_delivery.Reset(); }

void EnetConnection::SendHeldToStanding()
{
    for (RRemote& r : m_remotes) {
        if (r.standing || !r.peer || r.peer->state != ENET_PEER_STATE_CONNECTED)
            continue;
        // The welcome and the list before it are the only packets it was sent: once none of
        // them waits to be sent or taken, the player has heard its welcome.
        if (!enet_list_empty(&r.peer->outgoingCommands) || !enet_list_empty(&r.peer->sentReliableCommands))
            continue;
        r.standing = true;
        // First what this host sent and the player has not confirmed, then what others did.
        for (const NetKeptMessage* m : m_delivery.OwedTo(r.id)) {
            SendPacket(
                r.peer,
                DataPacket(NetPacketKind::DataDown, m_localId, m->to, m->sequence, m->data.data(), m->data.size()),
                true);
            m_delivery.Passed(r.id, m_localId, m->sequence);
        }
        for (const std::vector<uint8_t>& packet : m_delivery.Release(r.id))
            SendBytes(r.peer, packet, true);
    }
}

void EnetConnection::Pump()
{
    if (m_migrating && Clock::now() >= m_migrationEnd)
        EndMigrationWait();
    if (m_migrating && !m_hosting && m_host && m_server && !m_connected && Clock::now() >= m_reconnectAt) {
        // Cut off without a goodbye: whoever took the old try in drops it when the new
        // one comes from the same place.
        enet_peer_reset(m_server);
        m_server = nullptr;
        if (!ConnectToHost())
            EndLostSession();
    }
    // A new host whose port is still held by the old one tries again.
    if (m_hosting && !m_host && InSession() && !Listen())
        return;
    if (!m_host)
        return;
    // The socket first, whatever waits to be handed out: ENet hands out what it took in before
    // it reads again, so behind a flooder's backlog the acknowledgements and pings of every
    // other link would wait on the socket until it overflowed, and those links would die. A
    // service without an event reads and answers, and hands nothing out.
    for (int32_t read = -1; m_roundDatagrams > read && m_roundDatagrams < kNetDatagramsPerRound;) {
        read = m_roundDatagrams;
        if (enet_host_service(m_host, nullptr, 0) < 0)
            break;
    }
    ENetEvent e;
    // A host that fails to service is left as it is; its session ends by time-out. A service
    // that read datagrams and made no event of them (ENet throws much of a flood away) may
    // have left more on the socket: the round reads on up to its bound, and past it only hands
    // out what was read.
    for (;;) {
        if (m_roundEvents >= kNetEventsPerRound || m_roundBytes >= kNetBytesPerRound || !m_host)
            break;
        const int32_t read = m_roundDatagrams;
        const int got =
            read < kNetDatagramsPerRound ? enet_host_service(m_host, &e, 0) : enet_host_check_events(m_host, &e);
        if (got <= 0) {
            if (m_host && m_roundDatagrams > read)
                continue;
            break;
        }
        ++m_roundEvents;
        if (e.type == ENET_EVENT_TYPE_RECEIVE)
            m_roundBytes += e.packet->dataLength;
        const bool hosting = m_hosting;
        ENetHost* serviced = m_host;
        if (hosting)
            HostEvent(e);
        else
            MemberEvent(e);
        // A member that took the session over has a new ENet host; the packet is still
        // the old one's to free, and ENet packets are freed alike whoever took them in.
        if (e.type == ENET_EVENT_TYPE_RECEIVE)
            enet_packet_destroy(e.packet);
        if (serviced != m_host)
            break;
    }
    if (m_host && m_hosting) {
        const auto now = Clock::now();
        for (const RCutOff& c : m_cutOff)
            if (now >= c.due && c.peer->state != ENET_PEER_STATE_DISCONNECTED && c.peer->connectID == c.connectId)
                enet_peer_disconnect_now(c.peer, 0);
        m_cutOff.erase(std::remove_if(m_cutOff.begin(), m_cutOff.end(), [&](const RCutOff& c) { return now >= c.due; }),
                       m_cutOff.end());
        SettleArrivals();
        SendHeldToStanding();
        AskAgain();
        // A player whose link takes what we pass on but that does not confirm it would hold
        // up every sender that keeps messages for it.
        for (uint32_t id : m_delivery.Overdue(Clock::now()))
            if (const RRemote* r = FindRemote(id); r && r->peer)
                CutOff(id);
    }
    if (m_host && InSession())
        Confirm();
    if (m_host)
        enet_host_flush(m_host);
}

void EnetConnection::NewRound()
{
    const auto now = Clock::now();
    std::vector<uint32_t> flooding;
    for (RRemote& r : m_remotes) {
        if (m_host && r.peer && static_cast<size_t>(r.peer - m_host->peers) < m_peerDatagrams.size())
            r.datagrams += m_peerDatagrams[static_cast<size_t>(r.peer - m_host->peers)];
        if (!m_hosting || !r.peer) {
            r.judgedSince = now;
            r.datagrams = 0;
            r.floodSeconds = 0;
            continue;
        }
        if (r.judgedSince == Clock::time_point{})
            r.judgedSince = now;
        // Judged by the second on the clock, not by the host's steps: a host that steps
        // slowly takes less in a round, and must not take an honest player for a flood.
        if (now - r.judgedSince < std::chrono::seconds(1))
            continue;
        r.floodSeconds = Flooded(r, now) ? r.floodSeconds + 1 : 0;
        r.judgedSince = now;
        r.datagrams = 0;
        if (r.floodSeconds >= kNetFloodSeconds)
            flooding.push_back(r.id);
    }
    for (uint32_t id : flooding)
        CutOff(id);
    m_roundEvents = 0;
    m_roundBytes = 0;
    m_roundDatagrams = 0;
    std::fill(m_peerDatagrams.begin(), m_peerDatagrams.end(), 0);
}

bool EnetConnection::Flooded(const RRemote& r, Clock::time_point now) const
{
    // More datagrams than any game sends, or more of its messages waiting for our rounds than
    // they take in: ENet holds a player's packets only up to its own bound and refuses the
    // rest unanswered, so a flood that stays is one that keeps coming.
    const double seconds = std::chrono::duration<double>(now - r.judgedSince).count();
    return static_cast<double>(r.datagrams) >= kNetFloodDatagramsPerSecond * seconds ||
           r.peer->totalWaitingData >= kNetFloodBacklogBytes;
}

void EnetConnection::CutOff(uint32_t id)
{
    ENetPeer* peer = FindRemote(id)->peer;
    RemovePlayer(id, nullptr);
    // Told, and the player ends the link itself: an end from here could reach it before the
    // notice was handed out (ENet drops what waits on a link that ends), and it would take the
    // end for its host's loss. One that does not end it is let go after the goodbye wait.
    NetPacket removed;
    removed.kind = NetPacketKind::Removed;
    removed.player = id;
    SendPacket(peer, removed, true);
    m_cutOff.push_back({peer, peer->connectID, Clock::now() + kGoodbyeWait});
}

void EnetConnection::CountDatagram(ENetHost* host)
{
    if (!host || host != m_host)
        return;
    ++m_roundDatagrams;
    // The peer it names in its head, when it comes from where that peer is: a flood that
    // ENet would throw away after reading it still counts against its sender.
    if (host->receivedDataLength < sizeof(enet_uint16))
        return;
    enet_uint16 head = 0;
    std::memcpy(&head, host->receivedData, sizeof head);
    const size_t index = ENET_NET_TO_HOST_16(head) & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
    if (index >= host->peerCount)
        return;
    const ENetPeer& peer = host->peers[index];
    if (peer.address.host != host->receivedAddress.host || peer.address.port != host->receivedAddress.port)
        return;
    if (m_peerDatagrams.size() != host->peerCount)
        m_peerDatagrams.assign(host->peerCount, 0);
    // Counted, and still read: a datagram carries the acknowledgements and pings that keep its
    // link alive with what it sends, and a link that went silent here would outlive its
    // cut-off at the other end and flood on, unknowing.
    ++m_peerDatagrams[index];
}

void EnetConnection::HostEvent(const ENetEvent& e)
{
    switch (e.type) {
    case ENET_EVENT_TYPE_CONNECT:
        enet_peer_timeout(e.peer, kLinkTimeoutTries, kLinkTimeoutMinimum, kLinkTimeoutMaximum);
        ReplaceFormerPeer(e.peer);
        ForgetArrival(e.peer);
        m_arrivals.push_back({e.peer, Clock::now() + kArrivalWait, false, {}});
        break;
    case ENET_EVENT_TYPE_RECEIVE:
        if (e.packet->dataLength > kPacketLimit) {
            // More than any player sends: the link cannot carry this session.
            auto sender = std::find_if(m_remotes.begin(), m_remotes.end(), [&](const RRemote& r) { return r.peer == e.peer; });
            enet_peer_disconnect_now(e.peer, 0);
            ForgetArrival(e.peer);
            if (sender != m_remotes.end())
                RemovePlayer(sender->id, nullptr);
            break;
        }
        HostPacket(e.peer, e.packet->data, e.packet->dataLength, (e.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0);
        break;
    case ENET_EVENT_TYPE_DISCONNECT: {
        ForgetArrival(e.peer);
        auto gone = std::find_if(m_remotes.begin(), m_remotes.end(), [&](const RRemote& r) { return r.peer == e.peer; });
        if (gone != m_remotes.end())
            RemovePlayer(gone->id, nullptr);
        break;
    }
    default:
        break;
    }
}

void EnetConnection::ReplaceFormerPeer(ENetPeer* peer)
{
    // A peer that comes back from where an old one of ours is went without a goodbye: the
    // old one is gone (its player with it), and the newcomer may take its place. While a
    // new host waits for the others, a member that heard no welcome connects again: its
    // player stays listed, waiting to be asked back in on the new link.
    for (size_t k = 0; k < m_host->peerCount; ++k) {
        ENetPeer* old = &m_host->peers[k];
        if (old == peer || old->state == ENET_PEER_STATE_DISCONNECTED || old->address.host != peer->address.host ||
            old->address.port != peer->address.port)
            continue;
        ForgetArrival(old);
        auto player = std::find_if(m_remotes.begin(), m_remotes.end(), [&](const RRemote& r) { return r.peer == old; });
        if (player != m_remotes.end() && !m_migrating)
            RemovePlayer(player->id, old);
        else {
            if (player != m_remotes.end()) {
                player->peer = nullptr;
                player->standing = false;
                // What was passed on over the link it gave up may be lost: every sender sends
                // it again once the player stands, as this host does with its own.
                std::vector<uint32_t> senders;
                for (const RRemote& other : m_remotes)
                    senders.push_back(other.id);
                m_delivery.LinkLost(player->id, senders);
            }
            enet_peer_reset(old);
        }
    }
}

void EnetConnection::RemovePlayer(uint32_t id, ENetPeer* peer)
{
    if (peer)
        enet_peer_reset(peer);
    m_delivery.Forget(id);
    m_remotes.erase(std::remove_if(m_remotes.begin(), m_remotes.end(), [&](const RRemote& r) { return r.id == id; }),
                    m_remotes.end());
    NetPacket removed;
    removed.kind = NetPacketKind::Removed;
    removed.player = id;
    Announce(NetPacket_Encode(removed));
}

void EnetConnection::Announce(const std::vector<uint8_t>& packet)
{
    for (RRemote& r : m_remotes)
        SendBytes(r.peer, packet, true);
    for (RArrival& a : m_arrivals)
        if (a.welcomed)
            SendBytes(a.peer, packet, true);
}

void EnetConnection::HostPacket(ENetPeer* peer, const uint8_t* p, size_t n, bool guaranteed)
{
    if (n == 0)
        return;
    NetPacket packet;
    const bool whole = NetPacket_Decode(p, n, packet);
    if (RArrival* arrival = FindArrival(peer); arrival && arrival->welcomed) {
        // Whatever a joined peer says comes after it heard its welcome.
        AdmitArrival(static_cast<size_t>(arrival - m_arrivals.data()));
    }
    auto sender = std::find_if(m_remotes.begin(), m_remotes.end(), [&](const RRemote& r) { return r.peer == peer; });
    if (sender == m_remotes.end()) {
        // A peer that is no player yet may only ask to join or to come back, once; an ask
        // that does not read as one is refused, as an ask for another session is.
        const auto kind = static_cast<NetPacketKind>(p[0]);
        RArrival* arrival = FindArrival(peer);
        if ((kind != NetPacketKind::Join && kind != NetPacketKind::Rejoin) || !arrival || arrival->welcomed)
            return;
        if (!whole)
            Refuse(peer);
        else if (kind == NetPacketKind::Join)
            HostJoin(peer, packet);
        else
            HostRejoin(peer, packet);
        return;
    }
    // Only data and confirmations come from a player; the sender is the peer it came in on.
    if (!whole)
        return;
    const uint32_t from = sender->id;
    if (packet.kind == NetPacketKind::ConfirmUp) {
        m_delivery.ConfirmedBy(from, packet.player, packet.sequence);
        if (packet.player == m_localId)
            m_delivery.Confirmed(from, packet.sequence);
        else if (RRemote* confirmed = FindRemote(packet.player); confirmed && confirmed->standing)
            // One that does not stand yet sends again what it kept, and hears it confirmed then.
            SendPacket(confirmed->peer, ConfirmPacket(NetPacketKind::ConfirmDown, from, packet.sequence), true);
        return;
    }
    if (packet.kind == NetPacketKind::AgainUp) {
        m_delivery.SendsAgain(from, packet.player);
        return;
    }
    if (packet.kind == NetPacketKind::DataAgain) {
        if (RRemote* receiver = FindRemote(packet.player); receiver && receiver->id != from && packet.sequence != 0)
            PassOn(*receiver, from, packet.sequence,
                   NetPacket_Encode(DataPacket(NetPacketKind::DataDown, from, packet.to, packet.sequence,
                                               packet.message, packet.messageSize)),
                   true);
        return;
    }
    if (packet.kind != NetPacketKind::DataUp)
        return;
    const uint32_t to = packet.to;
    const uint8_t* data = packet.message;
    const size_t size = packet.messageSize;
    // What a sender sends again after a host moved is passed on too: only the player it is
    // for knows whether it has it.
    if ((to == kNetAllPlayers || to == m_localId) && TakeSequenced(from, packet.sequence))
        Deliver(from, to, data, size);
    // A plain one for a player that cannot take it yet waits with the rest held for that
    // player, or is dropped when the new host holds all it can; a numbered one is sent
    // again by its sender when asked.
    (void)Forward(from, to, packet.sequence, data, size, guaranteed);
}

void EnetConnection::Refuse(ENetPeer* peer)
{
    NetPacket refused;
    refused.kind = NetPacketKind::Refused;
    SendPacket(peer, refused, true);
    enet_peer_disconnect_later(peer, 0);
}

void EnetConnection::Welcome(ENetPeer* peer, uint32_t id)
{
    SendPacket(peer, AddedPacket(m_localId, 0, m_localName), true);
    for (const RRemote& r : m_remotes)
        if (r.id != id)
            SendPacket(peer, AddedPacket(r.id, r.address, r.name), true);
    NetPacket welcome;
    welcome.kind = NetPacketKind::Welcome;
    welcome.player = id;
    welcome.host = m_localId;
    welcome.migrates = m_migrates;
    welcome.maxPlayers = static_cast<uint32_t>(m_maxPlayers);
    SendPacket(peer, welcome, true);
}

void EnetConnection::HostJoin(ENetPeer* peer, const NetPacket& join)
{
    const bool ours = join.application == m_application && join.instance == m_instance;
    if (!ours || SessionFull() || m_nextId > kNetMaxPlayerId) {
        Refuse(peer);
        return;
    }
    RArrival* arrival = FindArrival(peer);
    if (!arrival)
        return;
    RRemote& joining = arrival->player;
    joining.id = m_nextId++;
    joining.name = join.name;
    joining.address = peer->address.host;
    joining.peer = peer;
    // A joining member never gives its link up: what follows the welcome on it arrives.
    joining.standing = true;
    arrival->welcomed = true;
    Welcome(peer, joining.id);
}

RArrival* EnetConnection::FindArrival(ENetPeer* peer)
{
    for (RArrival& a : m_arrivals)
        if (a.peer == peer)
            return &a;
    return nullptr;
}

void EnetConnection::ForgetArrival(ENetPeer* peer)
{
    m_arrivals.erase(std::remove_if(m_arrivals.begin(), m_arrivals.end(), [&](const RArrival& a) { return a.peer == peer; }),
                     m_arrivals.end());
}

void EnetConnection::AdmitArrival(size_t k)
{
    RRemote joining = std::move(m_arrivals[k].player);
    m_arrivals.erase(m_arrivals.begin() + static_cast<std::ptrdiff_t>(k));
    // Also to whoever was welcomed meanwhile: the list in its welcome lacked this player.
    Announce(NetPacket_Encode(AddedPacket(joining.id, joining.address, joining.name)));
    m_remotes.push_back(std::move(joining));
}

void EnetConnection::SettleArrivals()
{
    const auto now = Clock::now();
    for (size_t k = 0; k < m_arrivals.size();) {
        RArrival& a = m_arrivals[k];
        const bool heard = a.welcomed && a.peer->state == ENET_PEER_STATE_CONNECTED &&
                           enet_list_empty(&a.peer->outgoingCommands) && enet_list_empty(&a.peer->sentReliableCommands);
        if (heard) {
            AdmitArrival(k);
        } else if (now >= a.due) {
            // It never asked to join, or never took its welcome: cut off, its slot free.
            enet_peer_disconnect_now(a.peer, 0);
            m_arrivals.erase(m_arrivals.begin() + static_cast<std::ptrdiff_t>(k));
        } else {
            ++k;
        }
    }
}

void EnetConnection::HostRejoin(ENetPeer* peer, const NetPacket& rejoin)
{
    // Only a player the new host waits for comes back, from where the old host saw it.
    RRemote* back = nullptr;
    if (rejoin.application == m_application && rejoin.instance == m_instance)
        back = FindRemote(rejoin.player);
    if (!back || back->peer || (back->address != 0 && back->address != peer->address.host)) {
        Refuse(peer);
        return;
    }
    ForgetArrival(peer);
    back->peer = peer;
    back->address = peer->address.host;
    Welcome(peer, back->id);
}

void EnetConnection::MemberEvent(const ENetEvent& e)
{
    switch (e.type) {
    case ENET_EVENT_TYPE_CONNECT: {
        if (e.peer != m_server) {
            enet_peer_reset(e.peer);
            break;
        }
        NetPacket packet;
        packet.kind = m_migrating ? NetPacketKind::Rejoin : NetPacketKind::Join;
        packet.application = m_application;
        packet.instance = m_instance;
        packet.player = m_localId;
        packet.name = m_localName;
        m_arriving.clear();
        SendPacket(e.peer, packet, true);
        break;
    }
    case ENET_EVENT_TYPE_RECEIVE:
        if (e.peer != m_server)
            break;
        if (e.packet->dataLength > kPacketLimit) {
            // More than a host ever sends: the link cannot carry this session.
            EndLostSession();
            break;
        }
        MemberPacket(e.packet->data, e.packet->dataLength);
        break;
    case ENET_EVENT_TYPE_DISCONNECT:
        if (e.peer == m_server) {
            m_server = nullptr;
            HostLost();
        }
        break;
    default:
        break;
    }
}

void EnetConnection::HostLost()
{
    m_connected = false;
    if (!m_joined || !m_migrates) {
        EndLostSession();
        return;
    }
    if (!m_migrating) {
        // The host itself is gone: find its successor.
        m_remotes.erase(std::remove_if(m_remotes.begin(), m_remotes.end(), [&](const RRemote& r) { return r.id == m_hostId; }),
                        m_remotes.end());
        Migrate();
        return;
    }
    // The successor did not answer yet: try again while there is time.
    if (Clock::now() >= m_migrationEnd || !ConnectToHost())
        EndLostSession();
}

void EnetConnection::Migrate()
{
    m_migrating = true;
    m_migrationEnd = Clock::now() + kMigrationWait;
    uint32_t successor = m_localId;
    for (const RRemote& r : m_remotes)
        successor = std::min(successor, r.id);
    m_hostId = successor;
    if (successor == m_localId) {
        // This player hosts from now on, on the session's port, once the old host has let
        // go of it; the others keep their places while they come back.
        enet_host_destroy(m_host);
        m_host = nullptr;
        m_server = nullptr;
        m_joined = false;
        m_hosting = true;
        m_nextId = m_localId + 1;
        for (RRemote& r : m_remotes) {
            r.peer = nullptr;
            r.standing = false;
            m_nextId = std::max(m_nextId, r.id + 1);
        }
        // What this player sent plainly while it waited for another successor now leaves
        // from here; what it sent guaranteed goes to each player it is owed to once that
        // player stands.
        for (const NetKeptMessage& m : m_delivery.TakePlain())
            (void)Forward(m_localId, m.to, 0, m.data.data(), m.data.size(), true);
        (void)Listen();
        return;
    }
    RRemote* next = FindRemote(successor);
    if (next && next->address != 0)
        m_serverAddress = next->address;
    if (!ConnectToHost())
        EndLostSession();
}

void EnetConnection::EndLostSession()
{
    // The host hears the goodbye, if it still listens; what was taken in stays to be read.
    if (m_server)
        enet_peer_disconnect_now(m_server, 0);
    if (m_host)
        enet_host_destroy(m_host);
    m_host = nullptr;
    m_server = nullptr;
    m_joined = false;
    m_connected = false;
    m_migrating = false;
    ForgetHeld();
    m_arrivals.clear();
    m_cutOff.clear();
    m_remotes.clear();
    m_arriving.clear();
}

void EnetConnection::EndMigrationWait()
{
    m_migrating = false;
    if (!m_hosting) {
        if (!m_connected)
            EndLostSession();
        return;
    }
    if (!m_host) {
        // The session's port never came free: the session is over.
        m_hosting = false;
        ForgetHeld();
        m_arrivals.clear();
        m_cutOff.clear();
        m_remotes.clear();
        return;
    }
    std::vector<uint32_t> missing;
    for (const RRemote& r : m_remotes)
        if (!r.peer)
            missing.push_back(r.id);
    for (uint32_t id : missing)
        RemovePlayer(id, nullptr);
}

void EnetConnection::MemberPacket(const uint8_t* p, size_t n)
{
    // What does not read as a whole packet is dropped: the host never sends it.
    NetPacket packet;
    if (!NetPacket_Decode(p, n, packet))
        return;
    std::vector<RRemote>& list = m_connected ? m_remotes : m_arriving;
    switch (packet.kind) {
    case NetPacketKind::Welcome: {
        const uint32_t id = packet.player;
        const bool known = std::any_of(m_arriving.begin(), m_arriving.end(), [&](const RRemote& r) { return r.id == id; });
        if (m_connected || !ValidPlayerId(id) || known || (m_migrating && id != m_localId))
            break;
        m_localId = id;
        m_hostId = packet.host;
        m_migrates = packet.migrates;
        m_maxPlayers = static_cast<int32_t>(std::min<uint32_t>(packet.maxPlayers, kNetMaxSessionPlayers));
        m_remotes = std::move(m_arriving);
        m_arriving.clear();
        m_joined = true;
        m_connected = true;
        m_migrating = false;
        SendKeptUp();
        break;
    }
    case NetPacketKind::Refused:
        if (!m_connected) {
            m_refused = true;
            if (m_migrating)
                EndLostSession();
        }
        break;
    case NetPacketKind::Added: {
        const uint32_t id = packet.player;
        if (!ValidPlayerId(id) || (m_connected && id == m_localId) || list.size() >= static_cast<size_t>(kNetMaxSessionPlayers))
            break;
        auto known = std::find_if(list.begin(), list.end(), [&](const RRemote& r) { return r.id == id; });
        if (known != list.end()) {
            known->name = std::move(packet.name);
            known->address = packet.address;
        } else {
            RRemote added;
            added.id = id;
            added.name = std::move(packet.name);
            added.address = packet.address;
            list.push_back(std::move(added));
        }
        break;
    }
    case NetPacketKind::Removed: {
        const uint32_t id = packet.player;
        if (m_connected && id == m_localId) {
            // The host cut us off: the session is over for us, whether or not it migrates.
            EndLostSession();
            break;
        }
        list.erase(std::remove_if(list.begin(), list.end(), [&](const RRemote& r) { return r.id == id; }), list.end());
        break;
    }
    case NetPacketKind::DataDown:
        if (!m_connected || !ValidPlayerId(packet.from) || (packet.to != kNetAllPlayers && packet.to != m_localId))
            break;
        if (TakeSequenced(packet.from, packet.sequence))
            Deliver(packet.from, packet.to, packet.message, packet.messageSize);
        break;
    case NetPacketKind::ConfirmDown:
        if (m_connected)
            m_delivery.Confirmed(packet.player, packet.sequence);
        break;
    case NetPacketKind::AgainDown:
        if (m_connected)
            SendAgain(packet.player);
        break;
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
    for (EnetConnection* c : Endpoints()) {
        c->NewRound();
        c->Pump();
    }
}

}  // namespace platform
