/*
 * Carries the game's multiplayer calls over one connection and keeps their state in g_multiplayer.
 * An init makes the connection, a create or join opens a session on it, and the sends encode a
 * TMess and hand its bytes over. Coming the other way, DPlay_ReceiveAll sorts what arrived into
 * the message queue or the shared values, from which the receive and read calls answer. Sending
 * and receiving first ask InSession or CanTakeDelivered, which bring the session status up to date
 * and may thereby end a lost session.
 */
#include "multiplayer/Multiplayer.h"

#include <cstring>

#include "core/Trace.h"
#include "platform/Net.h"
#include "world/RunState.h"

namespace {

enum : int32_t {
    kConnectNone = 0,
    kConnectTCPIP = 2,
};

enum : int32_t {
    kSessionNone = 0,
    kSessionHost = 1,
    kSessionMember = 2,
};

// Only this many characters after the colon are looked at.
constexpr size_t kPortTextLimit = 99;

// Bound to the member itself, so it stays valid when Multiplayer_ResetAll assigns a fresh state
// into the same object.
platform::NetConnection*& MPlay_DirectPlay = g_multiplayer.MPlay_DirectPlay;

bool Connected() { return MPlay_ConnectStatus > kConnectNone && MPlay_DirectPlay; }

// The status follows the session: it ends when the link to the host ends without a
// successor, and a member that took a migrating session over is its host.
void FollowSession()
{
    if (!Connected() || MPlay_SessionStatus == kSessionNone)
        return;
    if (!MPlay_DirectPlay->InSession()) {
        // Let go of what the lost session still holds, so another can be made.
        MPlay_DirectPlay->CloseSession();
        MPlay_SessionStatus = kSessionNone;
        g_multiplayer.sessionLost = true;
    } else
        MPlay_SessionStatus = MPlay_DirectPlay->Hosting() ? kSessionHost : kSessionMember;
}

// Not a plain query: it can close a lost session and set sessionLost before it answers.
bool InSession()
{
    FollowSession();
    return Connected() && MPlay_SessionStatus > kSessionNone;
}

// What a session delivered is the game's to take in the session, and also once the network
// has ended it: a host's last messages come in just before its goodbye, often in the same
// poll, and the poll that hears the goodbye ends the session before game code runs. A
// session the game ended itself leaves nothing to take.
bool CanTakeDelivered() { return InSession() || (Connected() && g_multiplayer.sessionLost); }

// Makes the index usable, so index 10 on an empty array gives 11 entries. Callers check the range
// first, because a negative index would become a huge size here. The array is not shrunk again
// until a reset.
void GrowShared(int32_t index)
{
    if (static_cast<size_t>(index) >= MPlay_SharedValues.size())
        MPlay_SharedValues.resize(static_cast<size_t>(index) + 1);
}

// The one way out for messages and shared-data updates alike; the result is the connection's own
// answer.
bool Send(uint32_t player, const TMess& message, bool guaranteed)
{
    if (!InSession())
        return false;
    std::vector<uint8_t> bytes = MPlay_EncodeMessage(message);
    return MPlay_DirectPlay->Send(player, bytes.data(), bytes.size(), guaranteed);
}

bool SendMessage(uint32_t player, int32_t messid, const RValue& value, bool guaranteed)
{
    TMess m;
    m.player = player;
    // Tells the receiver to queue this message; with false, messid would be taken as a shared-data
    // index.
    m.ismessage = true;
    m.messid = messid;
    m.val = value;
    return Send(player, m, guaranteed);
}

// The id of the first listed player with exactly this name (case matters).
bool PlayerIdByName(const std::string& name, uint32_t& id)
{
    MPlay_FindPlayers();
    for (int32_t i = 0; i < MPlay_Players.number; ++i) {
        if (MPlay_Players.name[static_cast<size_t>(i)] == name) {
            id = MPlay_Players.id[static_cast<size_t>(i)];
            return true;
        }
    }
    return false;
}

// Looks the name up in a fresh list, so it replaces MPlay_Players as a side effect. When two
// players share a name, the one listed first gets the message.
bool SendByName(const std::string& name, int32_t messid, const RValue& value, bool guaranteed)
{
    uint32_t id = 0;
    if (!InSession() || !PlayerIdByName(name, id))
        return false;
    return SendMessage(id, messid, value, guaranteed);
}

}  // namespace

// Splits at the first colon and writes host and port only on success. "abc:0080" gives port 80 and
// "abc:-0" port 0, while "abc:", "abc:-1" and "abc:70000" fail.
bool MPlay_ParseHostText(const std::string& text, std::string& host, uint16_t& port)
{
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        host = text;
        port = 0;
        return true;
    }
    const std::string digits = text.substr(colon + 1, kPortTextLimit);
    size_t k = 0;
    bool negative = false;
    if (k < digits.size() && (digits[k] == '+' || digits[k] == '-'))
        negative = digits[k++] == '-';
    if (k == digits.size())
        return false;
    int64_t value = 0;
    for (; k < digits.size(); ++k) {
        if (digits[k] < '0' || digits[k] > '9')
            return false;
        // Stops adding digits once the value is past the limit, so it peaks at 655359 and a long
        // run of digits cannot overflow. The loop still goes on, to reject a later character that
        // is not a digit.
        if (value <= 65535)
            value = value * 10 + (digits[k] - '0');
    }
    if (negative && value != 0)
        return false;
    if (value > 65535)
        return false;
    host = text.substr(0, colon);
    port = static_cast<uint16_t>(value);
    return true;
}

bool MPlay_InitIPX() { return false; }
bool MPlay_InitModem(const std::string&, const std::string&) { return false; }
bool MPlay_InitSerial(int32_t, int32_t, int32_t, int32_t, int32_t) { return false; }

// Refuses while a connection is open, so MPlay_End has to come before a second init. The status
// and pointer change only once the new connection exists.
bool MPlay_InitTCPIP(const std::string& text)
{
    if (MPlay_ConnectStatus > kConnectNone)
        return false;
    std::string host;
    uint16_t port = 0;
    if (!MPlay_ParseHostText(text, host, port))
        return false;
    std::unique_ptr<platform::NetConnection> connection = platform::Net_CreateConnection(host, port);
    if (!connection)
        return false;
    delete MPlay_DirectPlay;
    // Ownership passes from the unique_ptr to the plain pointer in the state; from here MPlay_End
    // has to delete it.
    MPlay_DirectPlay = connection.release();
    MPlay_ConnectStatus = kConnectTCPIP;
    return true;
}

void MPlay_End()
{
    if (MPlay_ConnectStatus == kConnectNone)
        return;
    // Must come before the delete, as closing the session goes through the connection. The queue,
    // the lists and the shared values are left as they are.
    MPlay_EndSession();
    delete MPlay_DirectPlay;
    MPlay_DirectPlay = nullptr;
    MPlay_ConnectStatus = kConnectNone;
}

void MPlay_SetSessionMode(bool migrateHost) { MPlay_SessionMode = migrateHost; }

bool MPlay_CreateSession(const std::string& name, int32_t maxPlayers, const std::string& playerName)
{
    // Brings the status up to date first, so a session the network has already ended does not
    // block a new one.
    FollowSession();
    if (!Connected() || MPlay_SessionStatus != kSessionNone)
        return false;
    uint32_t id = 0;
    // The mode is handed over only here; changing it later does not reach a session already
    // running.
    MPlay_DirectPlay->SetHostMigration(MPlay_SessionMode);
    // A negative maximum is passed on as 0.
    if (!MPlay_DirectPlay->CreateSession(Run_GameGuid, name, maxPlayers > 0 ? maxPlayers : 0, playerName, id))
        return false;
    MPlay_LocalPlayerId = id;
    MPlay_LocalPlayerName = playerName;
    MPlay_SessionStatus = kSessionHost;
    g_multiplayer.sessionLost = false;
    return true;
}

// Replaces the list of the last search, so indices from an earlier one no longer hold. Without a
// connection it returns 0 and leaves the old list in place.
int32_t MPlay_FindSessions()
{
    if (!Connected())
        return 0;
    MPlay_Sessions = TSessions();
    for (const platform::NetSessionInfo& s : MPlay_DirectPlay->FindSessions(Run_GameGuid)) {
        MPlay_Sessions.guid.push_back(s.instance);
        MPlay_Sessions.name.push_back(s.name);
        MPlay_Sessions.address.push_back(s.address);
        MPlay_Sessions.port.push_back(s.port);
        ++MPlay_Sessions.number;
        Trace_Write("EnumSessonsCallback - found " + s.name);
    }
    Trace_Write("EnumSessionsCallback - Timeout");
    return MPlay_Sessions.number;
}

std::string MPlay_SessionName(int32_t index)
{
    if (!Connected() || index < 0 || index >= MPlay_Sessions.number)
        return "";
    return MPlay_Sessions.name[static_cast<size_t>(index)];
}

// The index refers to the last MPlay_FindSessions, whose parallel lists are put back together into
// one session record. The local player and the status are set only when the join succeeds.
bool MPlay_JoinSession(int32_t index, const std::string& playerName)
{
    FollowSession();
    if (!Connected() || MPlay_SessionStatus != kSessionNone || index < 0 || index >= MPlay_Sessions.number)
        return false;
    const size_t k = static_cast<size_t>(index);
    platform::NetSessionInfo session;
    session.instance = MPlay_Sessions.guid[k];
    session.name = MPlay_Sessions.name[k];
    session.address = MPlay_Sessions.address[k];
    session.port = MPlay_Sessions.port[k];
    uint32_t id = 0;
    if (!MPlay_DirectPlay->JoinSession(Run_GameGuid, session, playerName, id))
        return false;
    MPlay_LocalPlayerId = id;
    MPlay_LocalPlayerName = playerName;
    MPlay_SessionStatus = kSessionMember;
    g_multiplayer.sessionLost = false;
    return true;
}

void MPlay_EndSession()
{
    const bool inSession = InSession();
    // Comes after InSession, which may itself set the flag on finding the session lost. It is
    // cleared even when no session is left, so ending a session also gives up what a lost one
    // delivered.
    g_multiplayer.sessionLost = false;
    if (!inSession)
        return;
    MPlay_DirectPlay->CloseSession();
    MPlay_SessionStatus = kSessionNone;
}

int32_t MPlay_FindPlayers()
{
    // Emptied before the session check, so outside a session the list is empty rather than stale.
    MPlay_Players = TPlayers();
    if (!InSession())
        return 0;
    MPlay_Players.id.push_back(MPlay_LocalPlayerId);
    MPlay_Players.name.push_back(MPlay_LocalPlayerName);
    for (const platform::NetPlayer& p : MPlay_DirectPlay->RemotePlayers()) {
        MPlay_Players.id.push_back(p.id);
        MPlay_Players.name.push_back(p.name);
    }
    MPlay_Players.number = static_cast<int32_t>(MPlay_Players.id.size());
    return MPlay_Players.number;
}

// Reads the list as last built and does not refresh it; MPlay_FindPlayers has to run first.
std::string MPlay_PlayerName(int32_t index)
{
    if (index < 0 || index >= MPlay_Players.number)
        return "";
    return MPlay_Players.name[static_cast<size_t>(index)];
}

// Returns 0 for an index outside the list, a value DPlay_ReceiveAll does not accept as a sender.
uint32_t MPlay_PlayerId(int32_t index)
{
    if (index < 0 || index >= MPlay_Players.number)
        return 0;
    return MPlay_Players.id[static_cast<size_t>(index)];
}

bool MPlay_WriteData(int32_t index, const RValue& value)
{
    if (!InSession() || index < 0 || index > kSharedDataLast)
        return false;
    GrowShared(index);
    TMess m;
    m.player = platform::kNetAllPlayers;
    m.ismessage = false;
    m.messid = index;
    m.val = value;
    // The local copy is stored only after the send succeeds, so a failed write leaves this
    // player's value as it was.
    if (!Send(platform::kNetAllPlayers, m, MPlay_SharedGuaranteed))
        return false;
    MPlay_SharedValues[static_cast<size_t>(index)] = value;
    return true;
}

// Takes in waiting updates before it answers, so a value that has just arrived is seen. A bad
// index, or nothing left to take from, reads as the real 0.
RValue MPlay_ReadData(int32_t index)
{
    if (!CanTakeDelivered() || index < 0 || index > kSharedDataLast)
        return Value_Real(0);
    GrowShared(index);
    DPlay_ReceiveAll();
    if (static_cast<size_t>(index) >= MPlay_SharedValues.size())
        return Value_Real(0);
    return MPlay_SharedValues[static_cast<size_t>(index)];
}

void MPlay_SetDataMode(bool guaranteed) { MPlay_SharedGuaranteed = guaranteed; }

bool MPlay_SendToId(uint32_t player, int32_t messid, const RValue& value)
{
    return SendMessage(player, messid, value, false);
}

bool MPlay_SendToIdGuaranteed(uint32_t player, int32_t messid, const RValue& value)
{
    return SendMessage(player, messid, value, true);
}

bool MPlay_SendToName(const std::string& player, int32_t messid, const RValue& value)
{
    return SendByName(player, messid, value, false);
}

bool MPlay_SendToNameGuaranteed(const std::string& player, int32_t messid, const RValue& value)
{
    return SendByName(player, messid, value, true);
}

// Takes the oldest match; when there is none, MPlay_LastMessage keeps the message received before.
bool MPlay_ReceiveFromId(int32_t player)
{
    if (!CanTakeDelivered())
        return false;
    DPlay_ReceiveAll();
    return MPlay_MessageQueue.Take(player, MPlay_LastMessage);
}

// Needs a running session, since the player list is empty outside one; after a loss, messages can
// still be taken by id.
bool MPlay_ReceiveFromName(const std::string& player)
{
    uint32_t id = 0;
    if (!InSession() || !PlayerIdByName(player, id))
        return false;
    // Ids are given out below 2^31, so the one found is a filter that names it.
    return MPlay_ReceiveFromId(static_cast<int32_t>(id));
}

// These three read the last message taken and do not change it; before the first, they give the
// defaults of TMess.
int32_t MPlay_MessageId() { return MPlay_LastMessage.messid; }
RValue MPlay_MessageValue() { return MPlay_LastMessage.val; }
uint32_t MPlay_MessagePlayerId() { return MPlay_LastMessage.player; }

std::string MPlay_MessagePlayerName()
{
    std::string name = "(unknown)";
    // Rebuilds MPlay_Players, so indices the game holds into the list may shift. Once the session
    // has ended the list is empty and the name is "(unknown)".
    MPlay_FindPlayers();
    for (int32_t i = 0; i < MPlay_Players.number; ++i)
        if (MPlay_Players.id[static_cast<size_t>(i)] == MPlay_LastMessage.player)
            name = MPlay_Players.name[static_cast<size_t>(i)];
    return name;
}

int32_t MPlay_MessageCount(int32_t player)
{
    if (!CanTakeDelivered())
        return 0;
    DPlay_ReceiveAll();
    return MPlay_MessageQueue.Count(player);
}

// Takes in what has arrived before clearing, so messages still held by the connection are cleared
// too.
void MPlay_MessageClear(int32_t player)
{
    if (!CanTakeDelivered())
        return;
    DPlay_ReceiveAll();
    MPlay_MessageQueue.Clear(player);
}

std::string MPlay_LocalIPAddress() { return platform::Net_LocalAddress(); }

void DPlay_ReceiveAll()
{
    if (!Connected())
        return;
    platform::NetMessage in;
    while (MPlay_DirectPlay->Receive(in)) {
        // A sender of 0 is skipped, because 0 stands for anyone in the queue's filter.
        if (in.from == 0)
            continue;
        TMess m;
        if (!MPlay_DecodeMessage(in.data.data(), in.data.size(), m))
            continue;
        // The sender comes from the connection, as the decoder leaves player unset.
        m.player = in.from;
        if (m.ismessage) {
            // The index came over the network, so its range is checked before it sizes the array;
            // an update outside it is dropped.
            MPlay_MessageQueue.Queue(m);
        } else if (m.messid >= 0 && m.messid <= kSharedDataLast) {
            GrowShared(m.messid);
            MPlay_SharedValues[static_cast<size_t>(m.messid)] = std::move(m.val);
        }
    }
    // Runs after the loop, so messages that came ahead of a goodbye are in the queue before the
    // lost session is closed.
    FollowSession();
}

void Multiplayer_Poll()
{
    platform::Net_Pump();
    // What the step's pump took in goes to the game's own queue at once, so that the only
    // bound a message can meet is that queue's, where it is counted.
    DPlay_ReceiveAll();
}

void Multiplayer_ResetAll()
{
    // Must come first: the fresh state holds a null pointer, and assigning it over an open
    // connection would lose the only handle to it.
    MPlay_End();
    g_multiplayer = RMultiplayerState();
}
