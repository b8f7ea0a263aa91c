// The room, alarm, time-line and game actions: room changes requested of the main loop,
// alarms, the instance's time line, waiting, and ending, restarting, saving and loading
// the game.
#include "builtins/actions/ActionArgs.h"
#include "builtins/actions/ActionBuiltins.h"
#include "graphics/Device.h"
#include "world/Screen.h"
#include "world/Room.h"
#include "world/RunCommands.h"
#include "world/RunState.h"
#include "world/Timer.h"

namespace {

BUILTIN_ROUTINE(Action_AnotherRoom) { Room_Goto(Arg_Int(a[0]), Arg_Int(a[1])); }
BUILTIN_ROUTINE(Action_CurrentRoom) { Room_Restart(Arg_Int(a[0])); }
BUILTIN_ROUTINE(Action_PreviousRoom) { Room_GotoPrevious(Arg_Int(a[0])); }
BUILTIN_ROUTINE(Action_NextRoom) { Room_GotoNext(Arg_Int(a[0])); }

BUILTIN_ROUTINE(Action_IfPreviousRoom)
{
    Act_Answer(r, Run_CurrentRoomIndex != RoomOrder_First());
}

BUILTIN_ROUTINE(Action_IfNextRoom)
{
    Act_Answer(r, Run_CurrentRoomIndex != RoomOrder_Last());
}

// Relative adds only to a running alarm; a stopped one is set as without the flag.
BUILTIN_ROUTINE(Action_SetAlarm)
{
    if (!self)
        return;
    const int32_t alarm = Arg_Int(a[1]);
    if (alarm < 0 || alarm >= CInstance::kAlarmCount)
        return;
    const int32_t steps = Arg_Int(a[0]);
    const int32_t current = self->GetAlarm(alarm);
    self->SetAlarm(alarm, Action_Relative && current >= 0 ? Act_AddWrap(current, steps) : steps);
}

BUILTIN_ROUTINE(Action_SetTimeline)
{
    if (!self)
        return;
    self->i_timelineindex = Arg_Int(a[0]);
    self->i_timelineposition = Arg_Int(a[1]);
    self->i_timelinerunning = true;
}

BUILTIN_ROUTINE(Action_TimelineSet)
{
    if (!self)
        return;
    self->i_timelineindex = Arg_Int(a[0]);
    self->i_timelineposition = Arg_Int(a[1]);
    self->i_timelinerunning = Arg_Int(a[2]) == 0;
    self->i_timelineloop = Arg_Int(a[3]) == 1;
}

BUILTIN_ROUTINE(Action_TimelineStart)
{
    if (self)
        self->i_timelinerunning = true;
}

BUILTIN_ROUTINE(Action_TimelinePause)
{
    if (self)
        self->i_timelinerunning = false;
}

BUILTIN_ROUTINE(Action_TimelineStop)
{
    if (!self)
        return;
    self->i_timelineposition = 0;
    self->i_timelinerunning = false;
}

BUILTIN_ROUTINE(Action_SetTimelinePosition)
{
    if (self)
        self->i_timelineposition = Act_Value(self->i_timelineposition, Arg_Int(a[0]));
}

BUILTIN_ROUTINE(Action_SetTimelineSpeed)
{
    if (self)
        self->i_timelinespeed = Act_Value(self->i_timelinespeed, a[0].val);
}

BUILTIN_ROUTINE(Action_EndGame) { Game_End(); }
BUILTIN_ROUTINE(Action_RestartGame) { Game_Restart(); }

// The wait runs in the loop's own timing, so the window stays responsive while no step
// runs; the frame drawn first (when asked) stays up for the whole wait.
BUILTIN_ROUTINE(Action_Sleep)
{
    if (Arg_Flag(a[1])) {
        Screen_Redraw();
        GR_D3D_End_Frame();
        GR_D3D_Start_Frame();
    }
    Timer_WaitMicroseconds(Real_RoundToInt32(a[0].val * 1000));
}

BUILTIN_ROUTINE(Action_SaveGame) { (void)Game_SaveNow(a[0].str); }

// The game is loaded between steps; a file that is not there is found out then.
BUILTIN_ROUTINE(Action_LoadGame)
{
    Run_LoadFileName = a[0].str;
    Run_PendingCode = kPendingLoadGame;
}

}  // namespace

const RBuiltinHandler kActionGameHandlers[] = {
    {BI::action_another_room, Action_AnotherRoom},
    {BI::action_current_room, Action_CurrentRoom},
    {BI::action_previous_room, Action_PreviousRoom},
    {BI::action_next_room, Action_NextRoom},
    {BI::action_if_previous_room, Action_IfPreviousRoom},
    {BI::action_if_next_room, Action_IfNextRoom},
    {BI::action_set_alarm, Action_SetAlarm},
    {BI::action_set_timeline, Action_SetTimeline},
    {BI::action_timeline_set, Action_TimelineSet},
    {BI::action_timeline_start, Action_TimelineStart},
    {BI::action_timeline_pause, Action_TimelinePause},
    {BI::action_timeline_stop, Action_TimelineStop},
    {BI::action_set_timeline_position, Action_SetTimelinePosition},
    {BI::action_set_timeline_speed, Action_SetTimelineSpeed},
    {BI::action_end_game, Action_EndGame},
    {BI::action_restart_game, Action_RestartGame},
    {BI::action_sleep, Action_Sleep},
    {BI::action_save_game, Action_SaveGame},
    {BI::action_load_game, Action_LoadGame},
};
const int32_t kActionGameHandlerCount = sizeof(kActionGameHandlers) / sizeof(kActionGameHandlers[0]);
