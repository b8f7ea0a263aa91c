#pragma once
// The network floor for multiplayer games: one connection object per endpoint that finds
// sessions of a game on the local network, creates or joins one, keeps the list of its
// players and carries opaque messages between them, guaranteed or not. The layer knows
// nothing of what a message holds; the multiplayer library encodes and decodes it.
//
// Everything is polled: Net_Pump services every endpoint of the process (answers
// searches, keeps connections alive, takes in messages and player changes), and the
// routines that wait (a search, a join) keep pumping while they wait, so endpoints of one
// process can meet each other.
//
// Each Net_Pump starts a round, and an endpoint takes in at most kNetEventsPerRound of the
// network's events and kNetBytesPerRound of their bytes, and reads about kNetDatagramsPerRound
// datagrams off its socket, until the next one (at least one event), whoever else pumps it
// meanwhile; the rest waits. A game pumps once a step, so a flood slows the session, never
// the step. A host cuts off a player that floods it, judged by the clock, not by the host's
// steps: through kNetFloodSeconds seconds in a row, its datagrams came faster than
// kNetFloodDatagramsPerSecond, or more than kNetFloodBacklogBytes of its messages waited for
// the host's rounds. It leaves the player list as if it had gone, and is told that its
// session is over.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

using NetGuid = std::array<uint8_t, 16>;

// The port sessions and searches use when the game names none.
constexpr uint16_t kNetDefaultPort = 52800;
// The largest message the layer carries (ENet brings a long one in fragments); longer
// ones are refused when sent, and a peer that sends one loses its link.
constexpr size_t kNetMaxMessageBytes = 1024 * 1024;
// Player and session names longer than this are cut when sent.
constexpr size_t kNetMaxNameBytes = 32000;
// A session holds at most this many players, whatever its own limit: the host and one
// per peer an ENet host can have (4095).
constexpr int32_t kNetMaxSessionPlayers = 4096;
// What one endpoint takes in between two pumps of the process, and how long a player may
// keep that full before a host cuts it off.
constexpr int32_t kNetEventsPerRound = 1024;
constexpr size_t kNetBytesPerRound = 4 * 1024 * 1024;
constexpr int32_t kNetDatagramsPerRound = 4096;
// What no honest game sends for long: a player that keeps this up is cut off.
constexpr int32_t kNetFloodDatagramsPerSecond = 30 * kNetDatagramsPerRound / 4;
constexpr size_t kNetFloodBacklogBytes = 2 * kNetMaxMessageBytes;
constexpr int32_t kNetFloodSeconds = 2;
// Player ids the layer gives out and accepts: 1 .. 2^31 - 1. 0 means every player.
constexpr uint32_t kNetAllPlayers = 0;
constexpr uint32_t kNetMaxPlayerId = 0x7FFFFFFF;

// One session found by a search.
struct NetSessionInfo {
    NetGuid instance{};  // the session's own id, fresh at every creation
    std::string name;
    uint32_t address = 0;  // IPv4, network byte order, as it answered
    uint16_t port = 0;
};

struct NetPlayer {
    uint32_t id = 0;
    std::string name;
};

// One message taken in: the sender's and the receiver's ids and the bytes as sent.
struct NetMessage {
    uint32_t from = 0;
    uint32_t to = 0;
    std::vector<uint8_t> data;
};

// One endpoint: at most one open session at a time, as its host or as a member.
class NetConnection {
public:
    virtual ~NetConnection() = default;

    // The sessions of the game `application` that accept players, found by asking the
    // connection's host (or everyone on the network when its host text is empty, or a
    // broadcast address) on the connection's port and waiting for their answers. A
    // request of the system to end the program ends the wait with what was found.
    virtual std::vector<NetSessionInfo> FindSessions(const NetGuid& application) = 0;

    // Whether the sessions this endpoint creates from now on outlive their host: when the
    // host goes, the remaining player that joined first becomes the host on the session's
    // port and the others reconnect to it, keeping their ids and the player list.
    virtual void SetHostMigration(bool migrate) = 0;
    // Opens a session of `application` that this endpoint hosts, on the connection's
    // port; `maxPlayers` 0 is no limit. Makes the local player; false when the port is
    // taken or a session is open. The session ends when its host closes it or goes,
    // unless it migrates.
    [[nodiscard]] virtual bool CreateSession(const NetGuid& application, const std::string& name, int32_t maxPlayers,
                                             const std::string& playerName, uint32_t& playerId) = 0;
    // Joins a session found by FindSessions and makes the local player there; false when
    // the host cannot be reached, refuses or does not answer while its link lives, or the
    // system asks the program to end.
    [[nodiscard]] virtual bool JoinSession(const NetGuid& application, const NetSessionInfo& session,
                                           const std::string& playerName, uint32_t& playerId) = 0;
    // Leaves the open session (a host ends it for everyone, unless it migrates); nothing
    // when none is open. Waits a few seconds at most for the others to take the goodbye and
    // what was sent before it (half a second once the system asks the program to end).
    // What was taken in stays to be received.
    virtual void CloseSession() = 0;
    // False once the session is closed or lost: its host went without a successor, the
    // link to it could not deliver, or the host cut this player off (which no migration
    // outlives). A session that is migrating is still open.
    [[nodiscard]] virtual bool InSession() const = 0;
    // This endpoint hosts the open session: it created it, or took it over.
    [[nodiscard]] virtual bool Hosting() const = 0;

    // The other players of the open session as this endpoint knows them, in the order
    // they joined.
    virtual std::vector<NetPlayer> RemotePlayers() = 0;

    // Sends `data` from the local player to player `to` (kNetAllPlayers: every player
    // but the sender); false when no session is open, the player is unknown, or the
    // message is too long. While the session migrates, what cannot reach its player yet is
    // held and sent, in order, once the link to that player stands; false when there is
    // no more room to hold it. A player that never comes back takes its held messages along.
    // A guaranteed message is kept until the players it went to confirm it and is sent again
    // after the host moved, so it arrives once and in order even when the host leaves or
    // dies with it on the way; false when there is no more room to keep it, or, on a host,
    // when a player it goes to has not confirmed as many as a player may owe
    // (platform/NetDelivery.h); a player that stays so is cut off.
    [[nodiscard]] virtual bool Send(uint32_t to, const uint8_t* data, size_t size, bool guaranteed) = 0;
    // Takes the oldest message waiting for the local player; false when none waits. When
    // none waits it pumps this endpoint first, within what is left of the round.
    [[nodiscard]] virtual bool Receive(NetMessage& message) = 0;
};

// A connection that finds and opens sessions through `host` (a name or dotted address,
// empty for the whole local network) on `port` (0: kNetDefaultPort). Opens no socket
// yet; nullptr when the network layer cannot start.
std::unique_ptr<NetConnection> Net_CreateConnection(const std::string& host, uint16_t port);

// Services every endpoint of the process once, without waiting, and starts a new round.
void Net_Pump();

// The dotted IPv4 address of the first interface that is up and not a loopback one;
// "" when there is none.
std::string Net_LocalAddress();

}  // namespace platform
