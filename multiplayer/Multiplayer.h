#pragma once
// Multiplayer: a connection, a session of this game created or joined on the local
// network, its players, messages to one player or to all, and an array of values kept
// equal on every player. Game code polls everything: every receive, count, clear and
// read of shared data first takes in what the network has delivered. Sessions are
// recognised by the game's GUID, so only copies of the same game find each other.
//
// Only TCP/IP connects; IPX, modem and serial links do not exist here and fail.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Value.h"
#include "multiplayer/MessageCodec.h"
#include "multiplayer/MessageQueue.h"

namespace platform {
class NetConnection;
}

// The sessions found by the last search, with where each answered from.
struct TSessions {
    int32_t number = 0;
    std::vector<std::array<uint8_t, 16>> guid;
    std::vector<std::string> name;
    std::vector<uint32_t> address;
    std::vector<uint16_t> port;
};

// The players listed by the last listing, the local player first.
struct TPlayers {
    int32_t number = 0;
    std::vector<uint32_t> id;
    std::vector<std::string> name;
};

// Shared values, index 0 .. kSharedDataLast; new entries are the real 0.
constexpr int32_t kSharedDataLast = 1000000;

// The multiplayer state in one object, its values those of the start of the program;
// a reset closes the connection, then assigns a fresh one.
struct RMultiplayerState {
    // 0 none, 1 IPX, 2 TCP/IP, 3 modem, 4 serial.
    int32_t MPlay_ConnectStatus = 0;
    // 0 none, 1 session created (host), 2 session joined. It follows the session as the
    // network is polled: 0 once the session is lost, 1 for a member that took it over.
    int32_t MPlay_SessionStatus = 0;
    // The last session was ended by the network (its host gone), not by the game: what it
    // delivered can still be taken until the game makes, joins or ends a session.
    bool sessionLost = false;
    // The player made by the last create or join.
    uint32_t MPlay_LocalPlayerId = 0;
    std::string MPlay_LocalPlayerName;
    // New sessions migrate the host: they outlive it, the remaining player that joined
    // first taking over.
    bool MPlay_SessionMode = false;
    // Shared-data updates are sent guaranteed.
    bool MPlay_SharedGuaranteed = true;
    TSessions MPlay_Sessions;
    TPlayers MPlay_Players;
    TMess MPlay_LastMessage;
    TMessageQueue MPlay_MessageQueue;
    std::vector<RValue> MPlay_SharedValues;
    // The connection, made by an init and closed only by MPlay_End: a plain pointer, so
    // that nothing is closed by a destructor at exit.
    platform::NetConnection* MPlay_DirectPlay = nullptr;
};
inline RMultiplayerState g_multiplayer;

inline int32_t& MPlay_ConnectStatus = g_multiplayer.MPlay_ConnectStatus;
inline int32_t& MPlay_SessionStatus = g_multiplayer.MPlay_SessionStatus;
inline uint32_t& MPlay_LocalPlayerId = g_multiplayer.MPlay_LocalPlayerId;
inline std::string& MPlay_LocalPlayerName = g_multiplayer.MPlay_LocalPlayerName;
inline bool& MPlay_SessionMode = g_multiplayer.MPlay_SessionMode;
inline bool& MPlay_SharedGuaranteed = g_multiplayer.MPlay_SharedGuaranteed;
inline TSessions& MPlay_Sessions = g_multiplayer.MPlay_Sessions;
inline TPlayers& MPlay_Players = g_multiplayer.MPlay_Players;
inline TMess& MPlay_LastMessage = g_multiplayer.MPlay_LastMessage;
inline TMessageQueue& MPlay_MessageQueue = g_multiplayer.MPlay_MessageQueue;
inline std::vector<RValue>& MPlay_SharedValues = g_multiplayer.MPlay_SharedValues;

// Reads "host" or "host:port" (the port text is at most 99 characters, a decimal number
// 0 .. 65535; 0 or none is the default port). False when the port is not such a number.
[[nodiscard]] bool MPlay_ParseHostText(const std::string& text, std::string& host, uint16_t& port);

[[nodiscard]] bool MPlay_InitIPX();
[[nodiscard]] bool MPlay_InitTCPIP(const std::string& host);
[[nodiscard]] bool MPlay_InitModem(const std::string& modem, const std::string& phone);
[[nodiscard]] bool MPlay_InitSerial(int32_t port, int32_t baudRate, int32_t stopBits, int32_t parity, int32_t flowControl);
// Ends the session and closes the connection; nothing when not connected.
void MPlay_End();

void MPlay_SetSessionMode(bool migrateHost);
[[nodiscard]] bool MPlay_CreateSession(const std::string& name, int32_t maxPlayers, const std::string& playerName);
int32_t MPlay_FindSessions();
std::string MPlay_SessionName(int32_t index);
[[nodiscard]] bool MPlay_JoinSession(int32_t index, const std::string& playerName);
void MPlay_EndSession();

int32_t MPlay_FindPlayers();
std::string MPlay_PlayerName(int32_t index);
uint32_t MPlay_PlayerId(int32_t index);

[[nodiscard]] bool MPlay_WriteData(int32_t index, const RValue& value);
RValue MPlay_ReadData(int32_t index);
void MPlay_SetDataMode(bool guaranteed);

// `player` 0: every player but this one.
[[nodiscard]] bool MPlay_SendToId(uint32_t player, int32_t messid, const RValue& value);
[[nodiscard]] bool MPlay_SendToIdGuaranteed(uint32_t player, int32_t messid, const RValue& value);
[[nodiscard]] bool MPlay_SendToName(const std::string& player, int32_t messid, const RValue& value);
[[nodiscard]] bool MPlay_SendToNameGuaranteed(const std::string& player, int32_t messid, const RValue& value);
// Takes the first waiting message from that sender (0: anyone) into MPlay_LastMessage.
// Messages, like shared values, are read, counted and cleared while the connection is open,
// also after their session has ended (the host's last words before it left); by name only
// while the player is listed.
[[nodiscard]] bool MPlay_ReceiveFromId(int32_t player);
[[nodiscard]] bool MPlay_ReceiveFromName(const std::string& player);
int32_t MPlay_MessageId();
RValue MPlay_MessageValue();
uint32_t MPlay_MessagePlayerId();
// The sender's name in a fresh player list; "(unknown)" when it is not there.
std::string MPlay_MessagePlayerName();
int32_t MPlay_MessageCount(int32_t player);
void MPlay_MessageClear(int32_t player);

// The dotted address of this machine on the network; "" when unknown.
std::string MPlay_LocalIPAddress();

// Takes in what the connection holds, and what it can still take in within the step's
// round of the network: messages into the queue, shared-data updates into the shared
// values; bytes that are not a message are dropped. It returns however fast a peer sends.
void DPlay_ReceiveAll();

// Keeps the network going between the game's own calls: starts a new round of the network
// (answers searches, keeps the connections alive, takes in a bounded number of messages)
// and moves what came into the queue and the shared values, where they wait for the game.
// The loop calls it once per step.
void Multiplayer_Poll();

// Back to the start of the program: the connection closed, the queue, the lists, the
// last message and the shared values emptied, the modes at their start values.
void Multiplayer_ResetAll();
