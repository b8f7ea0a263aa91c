/*
 * Adapts the script-facing multiplayer functions to the MPlay_ layer. A routine here converts its
 * script arguments with the small helpers, makes one MPlay_ call or reads one MPlay_ variable, and
 * turns the outcome into a script value in r. No multiplayer state is held in these routines, so
 * what one call leaves for the next lives behind the MPlay_ names. The table pairs script names
 * with routines and is handed over in one registration call.
 */
#include "builtins/MultiplayerBuiltins.h"

#include "core/Numeric.h"
#include "core/Value.h"
#include "multiplayer/Multiplayer.h"

// Ties the area's size to the id layout: the first id after this area must be the first of the
// next. Changing the count without moving kMiscFirstId stops the build instead of leaving a gap or
// an overlap.
static_assert(kMultiplayerFirstId + kMultiplayerBuiltinCount == kMiscFirstId, "the multiplayer area fills its ids");

namespace {

// Reads the numeric field without looking at the value's kind.
int32_t Int(const RValue& v) { return Real_RoundToInt32(v.val); }
// The test comes after rounding, so 0.3 counts as false while -1 counts as true.
bool NonZero(const RValue& v) { return Int(v) != 0; }
// Returns a reference into the argument itself, so the text must not be used after the argument is
// gone. The kind is not checked here either.
const std::string& Text(const RValue& v) { return v.str; }
void SetBool(RValue& r, bool b) { Value_SetReal(r, b ? 1 : 0); }
// Player ids are shown to game code as their 32 bits read as a signed integer.
void SetPlayerId(RValue& r, uint32_t id) { Value_SetReal(r, static_cast<int32_t>(id)); }

void F_InitIpx(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { SetBool(r, MPlay_InitIPX()); }
void F_InitTcpip(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { SetBool(r, MPlay_InitTCPIP(Text(a[0]))); }

void F_InitModem(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    SetBool(r, MPlay_InitModem(Text(a[0]), Text(a[1])));
}

void F_InitSerial(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    SetBool(r, MPlay_InitSerial(Int(a[0]), Int(a[1]), Int(a[2]), Int(a[3]), Int(a[4])));
}

// MPlay_ConnectStatus is a variable, not a call: the script gets the value last stored there, and
// asking triggers no work. F_SessionStatus works the same way.
void F_ConnectStatus(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Value_SetReal(r, MPlay_ConnectStatus); }
// r is left untouched, so the script sees whatever result the caller had prepared. The other
// routines with an unnamed result parameter do the same.
void F_End(CInstance*, CInstance*, int32_t, RValue*, RValue&) { MPlay_End(); }
void F_SessionMode(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { MPlay_SetSessionMode(NonZero(a[0])); }

void F_SessionCreate(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    SetBool(r, MPlay_CreateSession(Text(a[0]), Int(a[1]), Text(a[2])));
}

void F_SessionFind(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Value_SetReal(r, MPlay_FindSessions()); }
// The index is only rounded here; bounds are not tested before the call.
void F_SessionName(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Value_SetString(r, MPlay_SessionName(Int(a[0]))); }

void F_SessionJoin(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    SetBool(r, MPlay_JoinSession(Int(a[0]), Text(a[1])));
}

void F_SessionStatus(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Value_SetReal(r, MPlay_SessionStatus); }
void F_SessionEnd(CInstance*, CInstance*, int32_t, RValue*, RValue&) { MPlay_EndSession(); }
void F_PlayerFind(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Value_SetReal(r, MPlay_FindPlayers()); }
void F_PlayerName(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Value_SetString(r, MPlay_PlayerName(Int(a[0]))); }
// Goes through SetPlayerId, so an id of 2147483649 reaches the script as -2147483647.
void F_PlayerId(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { SetPlayerId(r, MPlay_PlayerId(Int(a[0]))); }
// The second argument is passed as a whole value, not through Int or Text, so its kind travels
// with it.
void F_DataWrite(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { SetBool(r, MPlay_WriteData(Int(a[0]), a[1])); }
void F_DataRead(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Value_Copy(r, MPlay_ReadData(Int(a[0]))); }
void F_DataMode(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { MPlay_SetDataMode(NonZero(a[0])); }

// The receiver is named by the argument's kind: a string (even one of digits) is a
// player's name, a real a player's id (0: every player).
void F_MessageSend(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    // For a real, the cast to uint32_t undoes SetPlayerId: a script that got -2147483647 from
    // mplay_player_id addresses player 2147483649 again.
    if (Value_IsString(a[0]))
        SetBool(r, MPlay_SendToName(Text(a[0]), Int(a[1]), a[2]));
    else
        SetBool(r, MPlay_SendToId(static_cast<uint32_t>(Int(a[0])), Int(a[1]), a[2]));
}

void F_MessageSendGuaranteed(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    // Chooses the receiver exactly as F_MessageSend does and differs only in the MPlay_ calls, so
    // a change to the choice belongs in both.
    if (Value_IsString(a[0]))
        SetBool(r, MPlay_SendToNameGuaranteed(Text(a[0]), Int(a[1]), a[2]));
    else
        SetBool(r, MPlay_SendToIdGuaranteed(static_cast<uint32_t>(Int(a[0])), Int(a[1]), a[2]));
}

void F_MessageReceive(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    // The same choice by kind as in the sends, but the id is passed on as a signed integer,
    // without their cast.
    if (Value_IsString(a[0]))
        SetBool(r, MPlay_ReceiveFromName(Text(a[0])));
    else
        SetBool(r, MPlay_ReceiveFromId(Int(a[0])));
}

// This routine and the next three take no argument: which message they describe is decided by
// state behind the MPlay_ calls.
void F_MessageId(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Value_SetReal(r, MPlay_MessageId()); }
void F_MessageValue(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Value_Copy(r, MPlay_MessageValue()); }
void F_MessagePlayer(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { SetPlayerId(r, MPlay_MessagePlayerId()); }
void F_MessageName(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Value_SetString(r, MPlay_MessagePlayerName()); }
void F_MessageCount(CInstance*, CInstance*, int32_t, RValue* a, RValue& r) { Value_SetReal(r, MPlay_MessageCount(Int(a[0]))); }
void F_MessageClear(CInstance*, CInstance*, int32_t, RValue* a, RValue&) { MPlay_MessageClear(Int(a[0])); }
void F_IpAddress(CInstance*, CInstance*, int32_t, RValue*, RValue& r) { Value_SetString(r, MPlay_LocalIPAddress()); }

// The size is fixed by the constant, not by the list: one entry too many fails to compile, but one
// too few compiles and leaves a value-initialised entry at the end. Change
// kMultiplayerBuiltinCount together with the list.
constexpr RBuiltinHandler kMultiplayerBuiltins[kMultiplayerBuiltinCount] = {
    {"mplay_init_ipx", F_InitIpx},
    {"mplay_init_tcpip", F_InitTcpip},
    {"mplay_init_modem", F_InitModem},
    {"mplay_init_serial", F_InitSerial},
    {"mplay_connect_status", F_ConnectStatus},
    {"mplay_end", F_End},
    {"mplay_session_mode", F_SessionMode},
    {"mplay_session_create", F_SessionCreate},
    {"mplay_session_find", F_SessionFind},
    {"mplay_session_name", F_SessionName},
    {"mplay_session_join", F_SessionJoin},
    {"mplay_session_status", F_SessionStatus},
    {"mplay_session_end", F_SessionEnd},
    {"mplay_player_find", F_PlayerFind},
    {"mplay_player_name", F_PlayerName},
    {"mplay_player_id", F_PlayerId},
    {"mplay_data_write", F_DataWrite},
    {"mplay_data_read", F_DataRead},
    {"mplay_data_mode", F_DataMode},
    {"mplay_message_send", F_MessageSend},
    {"mplay_message_send_guaranteed", F_MessageSendGuaranteed},
    {"mplay_message_receive", F_MessageReceive},
    {"mplay_message_id", F_MessageId},
    {"mplay_message_value", F_MessageValue},
    {"mplay_message_player", F_MessagePlayer},
    {"mplay_message_name", F_MessageName},
    {"mplay_message_count", F_MessageCount},
    {"mplay_message_clear", F_MessageClear},
    {"mplay_ipaddress", F_IpAddress},
};

}  // namespace

void Builtins_RegisterMultiplayer()
{
    // The second argument is one past the last id, the same sum the static_assert compares with
    // kMiscFirstId.
    Builtins_RegisterArea(kMultiplayerFirstId, kMultiplayerFirstId + kMultiplayerBuiltinCount, kMultiplayerBuiltins,
                          kMultiplayerBuiltinCount);
}
