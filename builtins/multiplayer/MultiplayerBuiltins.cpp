/*
 * Unpacks the arguments of a game's multiplayer calls, hands them to the MPlay_ functions and puts
 * what comes back into r as a real, a string, a bool or a copied value. Nothing is stored here:
 * sessions, players and messages are the library's state, and the two status handlers read its
 * variables directly. The table at the end ties the handlers to their ids, and
 * Builtins_RegisterMultiplayer registers it.
 */
#include "builtins/multiplayer/MultiplayerBuiltins.h"

#include "builtins/BuiltinKit.h"
#include "core/Numeric.h"
#include "core/Value.h"
#include "multiplayer/Multiplayer.h"


namespace {

// Player ids are shown to game code as their 32 bits read as a signed integer.
void SetPlayerId(RValue& r, uint32_t id) { Value_SetReal(r, static_cast<int32_t>(id)); }

BUILTIN_ROUTINE(F_InitIpx) { Ret_Bool(r, MPlay_InitIPX()); }
BUILTIN_ROUTINE(F_InitTcpip) { Ret_Bool(r, MPlay_InitTCPIP(Arg_Text(a[0]))); }

BUILTIN_ROUTINE(F_InitModem)
{
    Ret_Bool(r, MPlay_InitModem(Arg_Text(a[0]), Arg_Text(a[1])));
}

BUILTIN_ROUTINE(F_InitSerial)
{
    Ret_Bool(r, MPlay_InitSerial(Arg_Int(a[0]), Arg_Int(a[1]), Arg_Int(a[2]), Arg_Int(a[3]), Arg_Int(a[4])));
}

BUILTIN_ROUTINE(F_ConnectStatus) { Value_SetReal(r, MPlay_ConnectStatus); }
// Writes nothing to r, as do the two mode setters, F_SessionEnd and F_MessageClear: these calls
// give an order and report no outcome.
BUILTIN_ROUTINE(F_End) { MPlay_End(); }
BUILTIN_ROUTINE(F_SessionMode) { MPlay_SetSessionMode(Arg_NonZero(a[0])); }

BUILTIN_ROUTINE(F_SessionCreate)
{
    Ret_Bool(r, MPlay_CreateSession(Arg_Text(a[0]), Arg_Int(a[1]), Arg_Text(a[2])));
}

BUILTIN_ROUTINE(F_SessionFind) { Value_SetReal(r, MPlay_FindSessions()); }
BUILTIN_ROUTINE(F_SessionName) { Value_SetString(r, MPlay_SessionName(Arg_Int(a[0]))); }

BUILTIN_ROUTINE(F_SessionJoin)
{
    Ret_Bool(r, MPlay_JoinSession(Arg_Int(a[0]), Arg_Text(a[1])));
}

BUILTIN_ROUTINE(F_SessionStatus) { Value_SetReal(r, MPlay_SessionStatus); }
BUILTIN_ROUTINE(F_SessionEnd) { MPlay_EndSession(); }
BUILTIN_ROUTINE(F_PlayerFind) { Value_SetReal(r, MPlay_FindPlayers()); }
BUILTIN_ROUTINE(F_PlayerName) { Value_SetString(r, MPlay_PlayerName(Arg_Int(a[0]))); }
BUILTIN_ROUTINE(F_PlayerId) { SetPlayerId(r, MPlay_PlayerId(Arg_Int(a[0]))); }
BUILTIN_ROUTINE(F_DataWrite) { Ret_Bool(r, MPlay_WriteData(Arg_Int(a[0]), a[1])); }
// The whole RValue is carried over instead of going through a real or string setter, so the answer
// keeps the kind of the value read.
BUILTIN_ROUTINE(F_DataRead) { Value_Copy(r, MPlay_ReadData(Arg_Int(a[0]))); }
BUILTIN_ROUTINE(F_DataMode) { MPlay_SetDataMode(Arg_NonZero(a[0])); }

// The receiver is named by the argument's kind: a string (even one of digits) is a
// player's name, a real a player's id (0: every player).
BUILTIN_ROUTINE(F_MessageSend)
{
    // An id above 2147483647 reaches game code as a negative real, and the cast in the id branch
    // undoes that: 3000000000 is shown as -1294967296 and becomes 3000000000 again here.
    if (Value_IsString(a[0]))
        Ret_Bool(r, MPlay_SendToName(Arg_Text(a[0]), Arg_Int(a[1]), a[2]));
    else
        Ret_Bool(r, MPlay_SendToId(static_cast<uint32_t>(Arg_Int(a[0])), Arg_Int(a[1]), a[2]));
}

// Differs from F_MessageSend only in the library functions called, so a change to how the receiver
// is chosen belongs in both.
BUILTIN_ROUTINE(F_MessageSendGuaranteed)
{
    if (Value_IsString(a[0]))
        Ret_Bool(r, MPlay_SendToNameGuaranteed(Arg_Text(a[0]), Arg_Int(a[1]), a[2]));
    else
        Ret_Bool(r, MPlay_SendToIdGuaranteed(static_cast<uint32_t>(Arg_Int(a[0])), Arg_Int(a[1]), a[2]));
}

// The sender is chosen by the same test of the argument's kind as the receiver in F_MessageSend.
BUILTIN_ROUTINE(F_MessageReceive)
{
    if (Value_IsString(a[0]))
        Ret_Bool(r, MPlay_ReceiveFromName(Arg_Text(a[0])));
    else
        Ret_Bool(r, MPlay_ReceiveFromId(Arg_Int(a[0])));
}

// This handler and the next three take no argument, so the message they describe depends on the
// library's state at the time of the call.
BUILTIN_ROUTINE(F_MessageId) { Value_SetReal(r, MPlay_MessageId()); }
BUILTIN_ROUTINE(F_MessageValue) { Value_Copy(r, MPlay_MessageValue()); }
BUILTIN_ROUTINE(F_MessagePlayer) { SetPlayerId(r, MPlay_MessagePlayerId()); }
BUILTIN_ROUTINE(F_MessageName) { Value_SetString(r, MPlay_MessagePlayerName()); }
// The player is given by number only; the argument's kind is not tested as it is when receiving.
BUILTIN_ROUTINE(F_MessageCount) { Value_SetReal(r, MPlay_MessageCount(Arg_Int(a[0]))); }
BUILTIN_ROUTINE(F_MessageClear) { MPlay_MessageClear(Arg_Int(a[0])); }
BUILTIN_ROUTINE(F_IpAddress) { Value_SetString(r, MPlay_LocalIPAddress()); }

// The handlers share one signature, so a handler paired with the wrong id still compiles; check
// both names when adding a row.
constexpr RBuiltinHandler kMultiplayerBuiltins[] = {
    {BI::mplay_init_ipx, F_InitIpx},
    {BI::mplay_init_tcpip, F_InitTcpip},
    {BI::mplay_init_modem, F_InitModem},
    {BI::mplay_init_serial, F_InitSerial},
    {BI::mplay_connect_status, F_ConnectStatus},
    {BI::mplay_end, F_End},
    {BI::mplay_session_mode, F_SessionMode},
    {BI::mplay_session_create, F_SessionCreate},
    {BI::mplay_session_find, F_SessionFind},
    {BI::mplay_session_name, F_SessionName},
    {BI::mplay_session_join, F_SessionJoin},
    {BI::mplay_session_status, F_SessionStatus},
    {BI::mplay_session_end, F_SessionEnd},
    {BI::mplay_player_find, F_PlayerFind},
    {BI::mplay_player_name, F_PlayerName},
    {BI::mplay_player_id, F_PlayerId},
    {BI::mplay_data_write, F_DataWrite},
    {BI::mplay_data_read, F_DataRead},
    {BI::mplay_data_mode, F_DataMode},
    {BI::mplay_message_send, F_MessageSend},
    {BI::mplay_message_send_guaranteed, F_MessageSendGuaranteed},
    {BI::mplay_message_receive, F_MessageReceive},
    {BI::mplay_message_id, F_MessageId},
    {BI::mplay_message_value, F_MessageValue},
    {BI::mplay_message_player, F_MessagePlayer},
    {BI::mplay_message_name, F_MessageName},
    {BI::mplay_message_count, F_MessageCount},
    {BI::mplay_message_clear, F_MessageClear},
    {BI::mplay_ipaddress, F_IpAddress},
};

}  // namespace

bool Builtins_RegisterMultiplayer()
{
    return Builtins_RegisterArea(BuiltinArea::Multiplayer, {kMultiplayerBuiltins});
}
