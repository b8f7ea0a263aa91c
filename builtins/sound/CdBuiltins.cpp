// CD audio and the media command. They report no errors of their own: a device that
// refuses a command answers with an empty text, which reads as false or 0.
#include "builtins/BuiltinKit.h"
#include "builtins/sound/SoundBuiltins.h"
#include "core/Numeric.h"
#include "core/Value.h"
#include "sound/CdAudio.h"

namespace {

// Handlers that only send a command, like this one, leave r unwritten, so their result is whatever
// the caller put there beforehand.
BUILTIN_ROUTINE(F_CdInit) { CD_Init(); }
// Yes-or-no answers go back as the reals 1 and 0.
BUILTIN_ROUTINE(F_CdPresent) { Value_SetReal(r, CD_Present() ? 1 : 0); }
BUILTIN_ROUTINE(F_CdNumber) { Value_SetReal(r, CD_TrackCount()); }
BUILTIN_ROUTINE(F_CdPlaying) { Value_SetReal(r, CD_Playing() ? 1 : 0); }
BUILTIN_ROUTINE(F_CdPaused) { Value_SetReal(r, CD_Paused() ? 1 : 0); }
BUILTIN_ROUTINE(F_CdTrack) { Value_SetReal(r, CD_CurrentTrack()); }
BUILTIN_ROUTINE(F_CdLength) { Value_SetReal(r, CD_Length()); }
BUILTIN_ROUTINE(F_CdTrackLength) { Value_SetReal(r, CD_TrackLength(Arg_Int(a[0]))); }
BUILTIN_ROUTINE(F_CdPosition) { Value_SetReal(r, CD_Position()); }
BUILTIN_ROUTINE(F_CdTrackPosition) { Value_SetReal(r, CD_TrackPosition()); }
// Both script arguments become integers and keep their order; no range check is made here, so
// CD_Play gets the numbers as the game gave them.
BUILTIN_ROUTINE(F_CdPlay) { CD_Play(Arg_Int(a[0]), Arg_Int(a[1])); }
BUILTIN_ROUTINE(F_CdStop) { CD_Stop(); }
BUILTIN_ROUTINE(F_CdPause) { CD_Pause(); }
BUILTIN_ROUTINE(F_CdResume) { CD_Resume(); }
BUILTIN_ROUTINE(F_CdSetPosition) { CD_SetPosition(Arg_Int(a[0])); }
BUILTIN_ROUTINE(F_CdSetTrackPosition) { CD_SetTrackPosition(Arg_Int(a[0])); }
BUILTIN_ROUTINE(F_CdOpenDoor) { CD_OpenDoor(); }
BUILTIN_ROUTINE(F_CdCloseDoor) { CD_CloseDoor(); }
// The command text goes on unchanged and the reply becomes a string result, unlike the other
// queries here, which answer with reals. kMediaReplyBuffer is handed over with it.
BUILTIN_ROUTINE(F_MciCommand) { Value_SetString(r, Media_SendCommand(a[0].str, kMediaReplyBuffer)); }

constexpr RBuiltinHandler kCdHandlers[] = {
    {BI::cd_init, F_CdInit},
    {BI::cd_present, F_CdPresent},
    {BI::cd_number, F_CdNumber},
    {BI::cd_playing, F_CdPlaying},
    {BI::cd_paused, F_CdPaused},
    {BI::cd_track, F_CdTrack},
    {BI::cd_length, F_CdLength},
    {BI::cd_track_length, F_CdTrackLength},
    {BI::cd_position, F_CdPosition},
    {BI::cd_track_position, F_CdTrackPosition},
    {BI::cd_play, F_CdPlay},
    {BI::cd_stop, F_CdStop},
    {BI::cd_pause, F_CdPause},
    {BI::cd_resume, F_CdResume},
    {BI::cd_set_position, F_CdSetPosition},
    {BI::cd_set_track_position, F_CdSetTrackPosition},
    {BI::cd_open_door, F_CdOpenDoor},
    {BI::cd_close_door, F_CdCloseDoor},
    {BI::MCI_command, F_MciCommand},
};

}  // namespace

// The extern declaration in SoundBuiltins.h is what gives this const object external linkage;
// without it the name would be local to this file and Builtins_RegisterSound could not link to it.
const RHandlerGroup kCdGroup{kCdHandlers};
