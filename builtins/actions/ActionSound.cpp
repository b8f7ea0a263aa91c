// The sound actions: play (once or looping), stop, the question whether a sound plays,
// replacing a sound from a file; and the CD actions.
#include "builtins/actions/ActionArgs.h"
#include "builtins/actions/ActionBuiltins.h"
#include "platform/Files.h"
#include "platform/PathTranslate.h"
#include "sound/CdAudio.h"
#include "sound/Sound.h"
#include "sound/SoundEngine.h"

namespace {

BUILTIN_ROUTINE(Action_Sound)
{
    CSound* sound = Sound_Get(Arg_Int(a[0]));
    if (!sound) {
        Builtin_Report("Trying to play non-existing sound.");
        return;
    }
    SoundSample_Play(sound->GetSoundId(), Arg_Flag(a[1]));
}

BUILTIN_ROUTINE(Action_EndSound)
{
    CSound* sound = Sound_Get(Arg_Int(a[0]));
    if (!sound) {
        Builtin_Report("Trying to stop non-existing sound.");
        return;
    }
    SoundSample_Stop(sound->GetSoundId());
}

BUILTIN_ROUTINE(Action_IfSound)
{
    CSound* sound = Sound_Get(Arg_Int(a[0]));
    Act_Answer(r, sound && SoundSample_IsPlaying(sound->GetSoundId()));
}

// The sound keeps its kind and preload flag; a play of it stops.
BUILTIN_ROUTINE(Action_ReplaceSound)
{
    const int32_t index = Arg_Int(a[0]);
    CSound* sound = Sound_Get(index);
    if (!sound) {
        Builtin_Report("Trying to replace non-existing resource.");
        return;
    }
    const std::string fname = platform::Path_FromGame(a[1].str, "");
    if (!platform::File_Exists(fname)) {
        Builtin_Report("File does not exist.");
        return;
    }
    // The action has no answer: a file that exists but cannot be read leaves the sound
    // empty, as the replacing built-in does.
    (void)Sound_Replace(index, fname, sound->Kind(), sound->Preload());
}

BUILTIN_ROUTINE(Action_CdPlay) { CD_Play(Arg_Int(a[0]), Arg_Int(a[1])); }
BUILTIN_ROUTINE(Action_CdStop) { CD_Stop(); }
BUILTIN_ROUTINE(Action_CdPause) { CD_Pause(); }
BUILTIN_ROUTINE(Action_CdResume) { CD_Resume(); }
BUILTIN_ROUTINE(Action_CdPresent) { Act_Answer(r, CD_Present()); }
BUILTIN_ROUTINE(Action_CdPlaying) { Act_Answer(r, CD_Playing()); }

}  // namespace

const RBuiltinHandler kActionSoundHandlers[] = {
    {BI::action_sound, Action_Sound},
    {BI::action_end_sound, Action_EndSound},
    {BI::action_if_sound, Action_IfSound},
    {BI::action_replace_sound, Action_ReplaceSound},
    {BI::action_cd_play, Action_CdPlay},
    {BI::action_cd_stop, Action_CdStop},
    {BI::action_cd_pause, Action_CdPause},
    {BI::action_cd_resume, Action_CdResume},
    {BI::action_cd_present, Action_CdPresent},
    {BI::action_cd_playing, Action_CdPlaying},
};
const int32_t kActionSoundHandlerCount = sizeof(kActionSoundHandlers) / sizeof(kActionSoundHandlers[0]);
