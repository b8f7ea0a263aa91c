// The rooms and the game of the movement area: going to rooms, the room order, ending,
// restarting, saving and loading the game, sleeping, and the platform calls.
#include <cstdint>

#include "builtins/BuiltinKit.h"
#include "builtins/variables/BuiltinVariables.h"
#include "builtins/movement/MovementKit.h"
#include "core/Numeric.h"
#include "world/Room.h"
#include "world/RunCommands.h"
#include "world/RunState.h"
#include "world/Timer.h"

namespace {

using namespace movement_builtins;

// Room changes go with the transition the game has set.
BUILTIN_ROUTINE(Room_GotoBuiltin) { Room_Goto(Arg_Int(a[0]), Run_TransitionKind); }
BUILTIN_ROUTINE(Room_GotoPreviousBuiltin) { Room_GotoPrevious(Run_TransitionKind); }
BUILTIN_ROUTINE(Room_GotoNextBuiltin) { Room_GotoNext(Run_TransitionKind); }
BUILTIN_ROUTINE(Room_RestartBuiltin) { Room_Restart(Run_TransitionKind); }

BUILTIN_ROUTINE(Room_Previous)
{
    int32_t room = Arg_Int(a[0]);
    Ret_Real(r, Room_Exists(room) && room != RoomOrder_First() ? RoomOrder_Previous(room) : -1);
}

BUILTIN_ROUTINE(Room_Next)
{
    int32_t room = Arg_Int(a[0]);
    Ret_Real(r, Room_Exists(room) && room != RoomOrder_Last() ? RoomOrder_Next(room) : -1);
}

BUILTIN_ROUTINE(Game_EndBuiltin) { Game_End(); }
BUILTIN_ROUTINE(Game_RestartBuiltin) { Game_Restart(); }

// The saved game is read between steps; nothing is checked here.
BUILTIN_ROUTINE(Game_LoadBuiltin)
{
    Run_LoadFileName = a[0].str;
    Run_PendingCode = kPendingLoadGame;
}

BUILTIN_ROUTINE(Game_SaveBuiltin) { Game_SaveNow(a[0].str); }

BUILTIN_ROUTINE(Sleep)
{
    int64_t microseconds = Real_Round(a[0].val * 1000);
    if (microseconds > 0)
        Timer_WaitMicroseconds(microseconds);
}

BUILTIN_ROUTINE(Platform_Type) { Ret_Real(r, Run_OsType); }
BUILTIN_ROUTINE(Platform_Device) { Ret_Real(r, Run_OsDevice); }
// The other platform calls do nothing on this system.
BUILTIN_ROUTINE(Platform_Nothing) {}

const RBuiltinHandler kRoomGameHandlers[] = {
    {BI::room_goto, Room_GotoBuiltin},
    {BI::room_goto_previous, Room_GotoPreviousBuiltin},
    {BI::room_goto_next, Room_GotoNextBuiltin},
    {BI::room_restart, Room_RestartBuiltin},
    {BI::room_previous, Room_Previous},
    {BI::room_next, Room_Next},
    {BI::game_end, Game_EndBuiltin},
    {BI::game_restart, Game_RestartBuiltin},
    {BI::game_load, Game_LoadBuiltin},
    {BI::game_save, Game_SaveBuiltin},
    {BI::sleep, Sleep},
    {BI::Keltrix_GetPlatform, Platform_Type},
    {BI::Keltrix_GetDevice, Platform_Device},
    {BI::Keltrix_OpenURL, Platform_Nothing},
    {BI::Keltrix_OpenURL_ext, Platform_Nothing},
    {BI::Keltrix_OpenURL_full, Platform_Nothing},
    {BI::Keltrix_GetTimer, Platform_Nothing},
    {BI::Keltrix_AddVirtualKey, Platform_Nothing},
    {BI::Keltrix_DeleteVirtualKey, Platform_Nothing},
    {BI::Keltrix_ShowVirtualKey, Platform_Nothing},
    {BI::Keltrix_HideVirtualKey, Platform_Nothing},
};

}  // namespace

const RHandlerGroup kRoomGameGroup{kRoomGameHandlers};
