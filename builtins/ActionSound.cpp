// The sound actions: play (once or looping), stop, and the question whether a sound plays.
#include "builtins/ActionArgs.h"
#include "builtins/ActionBuiltins.h"
#include "sound/Sound.h"
#include "sound/SoundEngine.h"

namespace {

// A missing sound is reported and nothing is played; the second argument is the looping flag.
void Action_Sound(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    CSound* sound = Sound_Get(Act_Int(a[0]));
    if (!sound) {
        Act_Error("Trying to play non-existing sound.");
        return;
    }
    // The sample routines take the sound's own id from GetSoundId, not the resource index the
    // action was given.
    SoundSample_Play(sound->GetSoundId(), Act_Flag(a[1]));
}

void Action_EndSound(CInstance*, CInstance*, int32_t, RValue* a, RValue&)
{
    CSound* sound = Sound_Get(Act_Int(a[0]));
    if (!sound) {
        Act_Error("Trying to stop non-existing sound.");
        return;
    }
    SoundSample_Stop(sound->GetSoundId());
}

// Unlike play and stop, a missing sound is no error here: the && stops before the null pointer is
// used and the answer is no.
void Action_IfSound(CInstance*, CInstance*, int32_t, RValue* a, RValue& r)
{
    CSound* sound = Sound_Get(Act_Int(a[0]));
    Act_Answer(r, sound && SoundSample_IsPlaying(sound->GetSoundId()));
}

}  // namespace

const RBuiltinHandler kActionSoundHandlers[] = {
    {"action_sound", Action_Sound},
    {"action_end_sound", Action_EndSound},
    {"action_if_sound", Action_IfSound},
};
// Derived from the table, so a new row is counted without further change.
const int32_t kActionSoundHandlerCount = sizeof(kActionSoundHandlers) / sizeof(kActionSoundHandlers[0]);
