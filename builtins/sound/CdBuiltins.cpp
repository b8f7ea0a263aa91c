// CD audio and the media command. They report no errors of their own: a device that
// refuses a command answers with an empty text, which reads as false or 0.
#include "builtins/BuiltinKit.h"
#include "builtins/sound/SoundBuiltins.h"
#include "core/Numeric.h"
#include "core/Value.h"
#include "sound/CdAudio.h"

namespace {

BUILTIN_ROUTINE(F_CdInit) { CD_Init(); }
BUILTIN_ROUTINE(F_CdPresent) { Value_SetReal(r, CD_Present() ? 1 : 0); }
BUILTIN_ROUTINE(F_CdNumber) { Value_SetReal(r, CD_TrackCount()); }
BUILTIN_ROUTINE(F_CdPlaying) { Value_SetReal(r, CD_Playing() ? 1 : 0); }
BUILTIN_ROUTINE(F_CdPaused) { Value_SetReal(r, CD_Paused() ? 1 : 0); }
BUILTIN_ROUTINE(F_CdTrack) { Value_SetReal(r, CD_CurrentTrack()); }
BUILTIN_ROUTINE(F_CdLength) { Value_SetReal(r, CD_Length()); }
BUILTIN_ROUTINE(F_CdTrackLength) { Value_SetReal(r, CD_TrackLength(Arg_Int(a[0]))); }
BUILTIN_ROUTINE(F_CdPosition) { Value_SetReal(r, CD_Position()); }
BUILTIN_ROUTINE(F_CdTrackPosition) { Value_SetReal(r, CD_TrackPosition()); }
BUILTIN_ROUTINE(F_CdPlay) { CD_Play(Arg_Int(a[0]), Arg_Int(a[1])); }
BUILTIN_ROUTINE(F_CdStop) { CD_Stop(); }
BUILTIN_ROUTINE(F_CdPause) { CD_Pause(); }
BUILTIN_ROUTINE(F_CdResume) { CD_Resume(); }
BUILTIN_ROUTINE(F_CdSetPosition) { CD_SetPosition(Arg_Int(a[0])); }
BUILTIN_ROUTINE(F_CdSetTrackPosition) { CD_SetTrackPosition(Arg_Int(a[0])); }
BUILTIN_ROUTINE(F_CdOpenDoor) { CD_OpenDoor(); }
BUILTIN_ROUTINE(F_CdCloseDoor) { CD_CloseDoor(); }
BUILTIN_ROUTINE(F_MciCommand) { Value_SetString(r, Media_SendCommand(a[0].str, kMediaReplyBuffer)); }

constexpr RBuiltinHandler kCdHandlers[] = {
    {"cd_init", F_CdInit},
    {"cd_present", F_CdPresent},
    {"cd_number", F_CdNumber},
    {"cd_playing", F_CdPlaying},
    {"cd_paused", F_CdPaused},
    {"cd_track", F_CdTrack},
    {"cd_length", F_CdLength},
    {"cd_track_length", F_CdTrackLength},
    {"cd_position", F_CdPosition},
    {"cd_track_position", F_CdTrackPosition},
    {"cd_play", F_CdPlay},
    {"cd_stop", F_CdStop},
    {"cd_pause", F_CdPause},
    {"cd_resume", F_CdResume},
    {"cd_set_position", F_CdSetPosition},
    {"cd_set_track_position", F_CdSetTrackPosition},
    {"cd_open_door", F_CdOpenDoor},
    {"cd_close_door", F_CdCloseDoor},
    {"MCI_command", F_MciCommand},
};

}  // namespace

const RHandlerGroup kCdGroup{kCdHandlers};
