/*
 * Connects the sound functions of game code to the sound engine and to the sound resources.
 * Handlers that act on a playing sound first turn its resource index into an engine slot through
 * Sound_SlotOf, then pass the slot and the converted arguments to a SoundSample call. Handlers for
 * the resources themselves work on the CSound entry or its index and need no slot. The two kinds
 * sit in separate tables, since the first is registered here together with the CD handlers and the
 * second is exported as a group for the resource area.
 */
#include "builtins/sound/SoundBuiltins.h"

#include <limits>

#include "builtins/BuiltinKit.h"
#include "core/Numeric.h"
#include "core/Value.h"
#include "platform/PathTranslate.h"
#include "script/ErrorReport.h"
#include "sound/Sound.h"
#include "sound/SoundEngine.h"

namespace {

// The slot of the sound a0, loaded on first use; -1 with the error reported when the
// sound does not exist.
int32_t Sound_SlotOf(const RValue& a0)
{
    // The entry is looked up afresh on each call, so no handler keeps a CSound pointer that a
    // later replace or delete could make stale.
    CSound* sound = Sound_Get(Arg_Int(a0));
    if (!sound) {
        Code_ReportActionError(kSoundMissing, false);
        return -1;
    }
    // This may be negative too, which is why callers test for id >= 0 rather than for a missing
    // sound: one test covers both cases, and only the missing sound is reported.
    return sound->GetSoundId();
}

BUILTIN_ROUTINE(F_SoundPlay)
{
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        SoundSample_Play(id, false);
}

BUILTIN_ROUTINE(F_SoundLoop)
{
    // Differs from F_SoundPlay only in the last argument, which is true for looping.
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        SoundSample_Play(id, true);
}

BUILTIN_ROUTINE(F_SoundStop)
{
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        SoundSample_Stop(id);
}

BUILTIN_ROUTINE(F_SoundStopAll)
{
    SoundSample_StopAll();
}

BUILTIN_ROUTINE(F_SoundIsPlaying)
{
    // Looks the sound up directly instead of through Sound_SlotOf, so asking about a missing sound
    // answers 0 without raising an error. The && also keeps GetSoundId from being called on null.
    CSound* sound = Sound_Get(Arg_Int(a[0]));
    Value_SetReal(r, sound && SoundSample_IsPlaying(sound->GetSoundId()) ? 1 : 0);
}

BUILTIN_ROUTINE(F_SoundVolume)
{
    // The final 0 is the place where F_SoundFade passes its time, so a plain volume change is a
    // fade that takes no time.
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        SoundSample_SetVolume(id, a[1].val, 0);
}

BUILTIN_ROUTINE(F_SoundFade)
{
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        SoundSample_SetVolume(id, a[1].val, Arg_Int(a[2]));
}

BUILTIN_ROUTINE(F_SoundPan)
{
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        SoundSample_SetPan(id, a[1].val);
}

BUILTIN_ROUTINE(F_SoundBackgroundTempo)
{
    // Applies to the engine as a whole: no sound index is read, so nothing can be missing and
    // nothing is reported.
    Sound_SetMasterTempo(a[0].val);
}

BUILTIN_ROUTINE(F_SoundGlobalVolume)
{
    Sound_SetMasterVolume(a[0].val);
}

BUILTIN_ROUTINE(F_SoundSetSearchDirectory)
{
    Sound_SetSearchDirectory(a[0].str);
}

BUILTIN_ROUTINE(F_Sound3DPosition)
{
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        SoundSample_Set3DPosition(id, a[1].val, a[2].val, a[3].val);
}

BUILTIN_ROUTINE(F_Sound3DVelocity)
{
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        SoundSample_Set3DVelocity(id, a[1].val, a[2].val, a[3].val);
}

BUILTIN_ROUTINE(F_Sound3DDistance)
{
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        SoundSample_Set3DDistance(id, a[1].val, a[2].val);
}

BUILTIN_ROUTINE(F_Sound3DCone)
{
    // The order differs from the script's: the two integers a[4] and a[5] go first, then the three
    // reals a[1] to a[3], and a[6] last. Keep this mapping if either signature changes.
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        SoundSample_Set3DCone(id, Arg_Int(a[4]), Arg_Int(a[5]), a[1].val, a[2].val, a[3].val, a[6].val);
}

// The effects. A record out of range, or for an effect the sound's chain lacks, changes
// nothing and says nothing, as the sound's player would have it.

// The records hold single-precision reals; a number beyond them is infinite, and so out
// of every range.
float Real(const RValue& v)
{
    // The limits are compared as doubles before the cast, because converting a double outside
    // float's range is undefined behaviour in C++. So 1e39 becomes infinity and -1e39 negative
    // infinity, while 0.5 goes straight to the cast. A NaN fails both comparisons and stays a NaN.
    if (v.val > double(std::numeric_limits<float>::max()))
        return std::numeric_limits<float>::infinity();
    if (v.val < -double(std::numeric_limits<float>::max()))
        return -std::numeric_limits<float>::infinity();
    return float(v.val);
}

BUILTIN_ROUTINE(F_SoundEffectSet)
{
    // The second argument is passed as one integer that selects the sound's effects; the handlers
    // below then set the parameters of single effects.
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        SoundSample_SetEffects(id, Arg_Int(a[1]));
}

BUILTIN_ROUTINE(F_SoundEffectChorus)
{
    // The braces fill the effect record by position, so the order and the mix of reals and
    // integers must match its fields: here the fifth and seventh are integers. The returned result
    // is dropped on purpose, as a refused record is to stay silent.
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        (void)SoundSample_SetChorus(
            id, {Real(a[1]), Real(a[2]), Real(a[3]), Real(a[4]), Arg_Int(a[5]), Real(a[6]), Arg_Int(a[7])});
}

BUILTIN_ROUTINE(F_SoundEffectCompressor)
{
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        (void)SoundSample_SetCompressor(id, {Real(a[1]), Real(a[2]), Real(a[3]), Real(a[4]), Real(a[5]), Real(a[6])});
}

BUILTIN_ROUTINE(F_SoundEffectEcho)
{
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        (void)SoundSample_SetEcho(id, {Real(a[1]), Real(a[2]), Real(a[3]), Real(a[4]), Arg_Int(a[5])});
}

BUILTIN_ROUTINE(F_SoundEffectFlanger)
{
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        (void)SoundSample_SetFlanger(
            id, {Real(a[1]), Real(a[2]), Real(a[3]), Real(a[4]), Arg_Int(a[5]), Real(a[6]), Arg_Int(a[7])});
}

BUILTIN_ROUTINE(F_SoundEffectGargle)
{
    // Both fields are integers, so neither goes through Real.
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        (void)SoundSample_SetGargle(id, {Arg_Int(a[1]), Arg_Int(a[2])});
}

BUILTIN_ROUTINE(F_SoundEffectEqualizer)
{
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        (void)SoundSample_SetEqualizer(id, {Real(a[1]), Real(a[2]), Real(a[3])});
}

BUILTIN_ROUTINE(F_SoundEffectReverb)
{
    if (int32_t id = Sound_SlotOf(a[0]); id >= 0)
        (void)SoundSample_SetReverb(id, {Real(a[1]), Real(a[2]), Real(a[3]), Real(a[4])});
}

// The sound resources.


BUILTIN_ROUTINE(F_SoundGetKind)
{
    CSound* sound = Sound_Get(Arg_Int(a[0]));
    // -1 marks a missing sound, and no error is reported.
    Value_SetReal(r, sound ? sound->Kind() : -1);
}

BUILTIN_ROUTINE(F_SoundGetPreload)
{
    CSound* sound = Sound_Get(Arg_Int(a[0]));
    // Three answers are possible: 1 or 0 for an existing sound, and -1 for a missing one, so a
    // script that tests only for non-zero would take a missing sound as preloaded.
    Value_SetReal(r, sound ? (sound->Preload() ? 1 : 0) : -1);
}

BUILTIN_ROUTINE(F_SoundDiscard)
{
    // A missing sound is passed over in silence here and in F_SoundRestore, unlike in the replace
    // and delete handlers.
    if (CSound* sound = Sound_Get(Arg_Int(a[0])))
        sound->Discard();
}

BUILTIN_ROUTINE(F_SoundRestore)
{
    if (CSound* sound = Sound_Get(Arg_Int(a[0])))
        sound->Restore();
}

BUILTIN_ROUTINE(F_SoundAdd)
{
    // The file name is translated from the game's form to a platform path first; the index from
    // Sound_Add is returned as it comes.
    Value_SetReal(r, Sound_Add(platform::Path_FromGame(a[0].str, ""), Arg_Int(a[1]), Arg_Flag(a[2])));
}

BUILTIN_ROUTINE(F_SoundReplace)
{
    // Checked first so that a missing entry gets its own error and leaves r unwritten, while a
    // replacement that fails on an existing entry returns 0.
    if (!Sound_Exists(Arg_Int(a[0]))) {
        Code_ReportActionError(kSoundReplaceMissing, false);
        return;
    }
    Value_SetReal(
        r, Sound_Replace(Arg_Int(a[0]), platform::Path_FromGame(a[1].str, ""), Arg_Int(a[2]), Arg_Flag(a[3])) ? 1 : 0);
}

BUILTIN_ROUTINE(F_SoundDelete)
{
    // Deleting the same sound twice ends here the second time, with an error and no result.
    if (!Sound_Exists(Arg_Int(a[0]))) {
        Code_ReportActionError(kSoundDeleteMissing, false);
        return;
    }
    // The entry exists, so the deletion cannot fail.
    (void)Sound_Delete(Arg_Int(a[0]));
    Value_SetReal(r, 1);
}

constexpr RBuiltinHandler kSoundHandlers[] = {
    {BI::sound_play, F_SoundPlay},
    {BI::sound_loop, F_SoundLoop},
    {BI::sound_stop, F_SoundStop},
    {BI::sound_stop_all, F_SoundStopAll},
    {BI::sound_isplaying, F_SoundIsPlaying},
    {BI::sound_volume, F_SoundVolume},
    {BI::sound_fade, F_SoundFade},
    {BI::sound_pan, F_SoundPan},
    {BI::sound_background_tempo, F_SoundBackgroundTempo},
    {BI::sound_global_volume, F_SoundGlobalVolume},
    {BI::sound_set_search_directory, F_SoundSetSearchDirectory},
    {BI::sound_effect_set, F_SoundEffectSet},
    {BI::sound_effect_chorus, F_SoundEffectChorus},
    {BI::sound_effect_compressor, F_SoundEffectCompressor},
    {BI::sound_effect_echo, F_SoundEffectEcho},
    {BI::sound_effect_flanger, F_SoundEffectFlanger},
    {BI::sound_effect_gargle, F_SoundEffectGargle},
    {BI::sound_effect_equalizer, F_SoundEffectEqualizer},
    {BI::sound_effect_reverb, F_SoundEffectReverb},
    {BI::sound_3d_set_sound_position, F_Sound3DPosition},
    {BI::sound_3d_set_sound_velocity, F_Sound3DVelocity},
    {BI::sound_3d_set_sound_distance, F_Sound3DDistance},
    {BI::sound_3d_set_sound_cone, F_Sound3DCone},
};

constexpr RBuiltinHandler kSoundResourceHandlers[] = {
    {BI::sound_get_kind, F_SoundGetKind},
    {BI::sound_get_preload, F_SoundGetPreload},
    {BI::sound_discard, F_SoundDiscard},
    {BI::sound_restore, F_SoundRestore},
    {BI::sound_add, F_SoundAdd},
    {BI::sound_replace, F_SoundReplace},
    {BI::sound_delete, F_SoundDelete},
};

}  // namespace

bool Builtins_RegisterSound()
{
    // The CD handlers live in another file but belong to the same area, so both groups are
    // registered in this one call, and its success is passed on to the caller.
    return Builtins_RegisterArea(BuiltinArea::Sound, {kSoundHandlers, kCdGroup});
}

const RHandlerGroup kSoundResourceGroup{kSoundResourceHandlers};
