/*
 * Keeps the table of sound slots and turns calls on slot ids into calls on the platform's audio
 * layer. A slot that plays by itself owns a clip and a source, while a kSoundMultimedia slot keeps
 * only a file name and shares the engine's single media source, so one such file sounds at a time.
 * Loading and the setters start the engine on demand; playing, stopping and asking do nothing
 * while it is not started. Shutting down frees the slots before the device closes, and creating
 * the engine begins with an empty table.
 */
#include "sound/SoundEngine.h"

#include <algorithm>
#include <cmath>

#include "core/Application.h"
#include "core/Numeric.h"
#include "platform/Files.h"
#include "platform/Message.h"

namespace {

// A reference, so the fresh state assigned in Sound_ResetEngine is seen through it too.
RSoundEngineState& Engine = g_soundEngine;

// The engine starts by itself the first time a loading, volume, pan, master, tempo,
// search-directory, effect or 3-D operation needs it.
void Sound_StartLazily()
{
    // A failed start sets Sound_Disabled, which is why the loaders test that flag again after this
    // call.
    if (!Engine.started && !Sound_Disabled)
        Sound_Init(1);
}

// Null for a negative id, one past the table or a slot not in use. The pointer goes into
// Sound_Samples, so do not hold it across a call that adds or clears slots.
RSoundSample* Slot(int32_t id)
{
    if (id < 0 || id >= Sound_SampleCount() || !Sound_Samples[size_t(id)].inuse)
        return nullptr;
    return &Sound_Samples[size_t(id)];
}

// Handles go back to -1, so releasing twice frees nothing twice. The other fields, inuse and kind
// among them, stay as they were.
void Slot_Release(RSoundSample& s)
{
    if (s.clip >= 0)
        platform::AudioClip_Free(s.clip);
    if (s.path >= 0)
        platform::AudioSource_Free(s.path);
    s.clip = -1;
    s.path = -1;
}

int32_t SoundSample_Alloc(int32_t kind)
{
    // The first free slot is taken before the table grows, so the id of a freed sound can come
    // back for a new one.
    size_t id = 0;
    while (id < Sound_Samples.size() && Sound_Samples[id].inuse)
        ++id;
    if (id == Sound_Samples.size())
        Sound_Samples.emplace_back();
    // Without a started engine no source can be made, so the slot can only be one for the media
    // player.
    if (!Engine.started)
        kind = kSoundMultimedia;
    RSoundSample& s = Sound_Samples[id];
    // Must come before the record is overwritten, or the handles it still held would be lost.
    Slot_Release(s);
    s = RSoundSample();
    s.inuse = true;
    s.kind = kind;
    if (!Sound_Disabled && kind >= kSoundNormal && kind <= kSound3D)
        s.path = platform::AudioSource_Create(kind == kSound3D);
    return int32_t(id);
}

// Loads data as a wave or MIDI clip into a slot of kinds 0 to 2; anything else makes
// the slot kind 3.
void Slot_LoadData(RSoundSample& s, const void* data, size_t size)
{
    if (s.kind == kSoundMultimedia)
        return;
    s.clip = platform::AudioClip_LoadMemory(data, size);
    if (s.clip < 0) {
        // The source made in SoundSample_Alloc goes as well, since a slot of this kind plays
        // through the shared media source.
        Slot_Release(s);
        s.kind = kSoundMultimedia;
    }
}

bool Slot_Plays(const RSoundSample& s) { return s.kind != kSoundMultimedia; }

void Media_Stop()
{
    if (Engine.mediaSource >= 0)
        platform::AudioSource_Stop(Engine.mediaSource);
}

void Media_Play(const std::string& fname, bool loop)
{
    // Stopped first, because the clip about to be freed may be the one playing.
    Media_Stop();
    // The last clip is kept, so replaying the same file does not load it again. A failed load
    // leaves mediaClip negative, and the next call tries the file once more.
    if (Engine.mediaFile != fname || Engine.mediaClip < 0) {
        if (Engine.mediaClip >= 0)
            platform::AudioClip_Free(Engine.mediaClip);
        Engine.mediaFile = fname;
        // A file the player cannot read plays nothing; it says nothing of it either.
        Engine.mediaClip = platform::AudioClip_LoadFile(fname);
    }
    if (Engine.mediaClip >= 0)
        platform::AudioSource_Play(Engine.mediaSource, Engine.mediaClip, loop, true);
}

template <typename T> T ClampTo(double value, T low, T high)
{
    if (std::isnan(value))
        return low;
    // The first clamp, one beyond each end, brings huge and infinite values down to what an
    // int64_t can hold before rounding; the second sets the exact ends. With a range of 0 to 9600,
    // 1e30 becomes 9601 and then 9600.
    return T(std::clamp<int64_t>(Real_Round(std::clamp(value, double(low) - 1, double(high) + 1)), low, high));
}

}  // namespace

void Sound_SetDevice(platform::AudioDevice device) { Engine.device = device; }
bool Sound_Started() { return Engine.started; }

void Sound_Init(int count)
{
    // The count only has to be positive; its size changes nothing.
    if (count > 0 && !Sound_Disabled && Sound_CreateEngine())
        Sound_SetMasterVolume(1);
}

bool Sound_CreateEngine()
{
    if (Sound_Disabled)
        return false;
    // A second start is a restart: all slots and their ids are given up.
    if (Engine.started)
        Sound_Shutdown();
    Sound_Samples.clear();
    if (!platform::Audio_Open(Engine.device)) {
        platform::MessageBox_Show(Run_ApplicationTitle, kSoundNoDevice);
        // Later calls now return at their first test, so the message is not shown for each of
        // them.
        Sound_Disabled = true;
        return false;
    }
    // The media player plays at its own level: slot volumes and the master do not reach it.
    Engine.mediaSource = platform::AudioSource_Create(false);
    platform::AudioSource_SetMastered(Engine.mediaSource, false);
    // Set before Sound_Init goes on to the master volume, whose lazy start would otherwise enter
    // here again.
    Engine.started = true;
    return true;
}

void Sound_Shutdown()
{
    if (!Engine.started)
        return;
    // Comes while started is still true, since SoundSample_Stop does nothing once it is false, and
    // before the device closes, since the slots still hold its clips and sources.
    SoundSample_FreeAll();
    Sound_ShutdownHooks.Run();
    platform::Audio_Close();
    Engine.mediaSource = -1;
    // With the clip and its name forgotten, the first Media_Play after a restart loads its file
    // afresh.
    Engine.mediaClip = -1;
    Engine.mediaFile.clear();
    Engine.started = false;
}

void Sound_SetSearchDirectory(const std::string& folder)
{
    if (Sound_Disabled)
        return;
    Sound_StartLazily();
    Engine.searchDirectory = folder;
}

const std::string& Sound_GetSearchDirectory() { return Engine.searchDirectory; }

int32_t Sound_SampleCount() { return int32_t(Sound_Samples.size()); }

// Gives -1 only when sound is disabled or the file does not exist. A file that cannot be read or
// decoded still gets a slot, turned over to the media player under its name.
int32_t SoundSample_LoadFile(const std::string& fname, int32_t kind)
{
    if (Sound_Disabled)
        return -1;
    Sound_StartLazily();
    if (Sound_Disabled || !platform::File_Exists(fname))
        return -1;
    const int32_t id = SoundSample_Alloc(kind);
    RSoundSample& s = Sound_Samples[size_t(id)];
    if (s.kind != kSoundMultimedia) {
        std::vector<uint8_t> bytes;
        if (platform::File_ReadAll(fname, bytes, platform::kFileBoundSound))
            Slot_LoadData(s, bytes.data(), bytes.size());
        else
            s.kind = kSoundMultimedia;
    }
    if (s.kind == kSoundMultimedia) {
        // A failed read reaches this point with the source from SoundSample_Alloc still held.
        Slot_Release(s);
        s.fname = fname;
    }
    return id;
}

int32_t SoundSample_LoadMemory(const void* data, size_t size, int32_t kind)
{
    if (Sound_Disabled)
        return -1;
    Sound_StartLazily();
    if (Sound_Disabled || !Engine.started)
        return -1;
    const int32_t id = SoundSample_Alloc(kind);
    RSoundSample& s = Sound_Samples[size_t(id)];
    Slot_LoadData(s, data, size);
    // Data in memory has no file name the media player could use, so here the fallback kind counts
    // as failure and the slot is given back.
    if (s.kind == kSoundMultimedia) {
        SoundSample_Free(id);
        return -1;
    }
    return id;
}

void SoundSample_Free(int32_t id)
{
    RSoundSample* s = Slot(id);
    if (!s)
        return;
    // Stopping needs the slot's kind, source and file name, so it comes before they are wiped.
    SoundSample_Stop(id);
    Slot_Release(*s);
    *s = RSoundSample();
}

void SoundSample_FreeAll()
{
    for (int32_t id = 0; id < Sound_SampleCount(); ++id)
        SoundSample_Free(id);
    Sound_Samples.clear();
}

void SoundSample_Play(int32_t id, bool loop)
{
    RSoundSample* s = Slot(id);
    if (Sound_Disabled || !Engine.started || !s)
        return;
    if (Slot_Plays(*s)) {
        // Background music replaces the music that plays, whichever slot holds it.
        if (s->kind == kSoundBackground)
            for (int32_t other = 0; other < Sound_SampleCount(); ++other)
                if (other != id && Sound_Samples[size_t(other)].inuse && Sound_Samples[size_t(other)].kind == kSoundBackground)
                    SoundSample_Stop(other);
        platform::AudioSource_Play(s->path, s->clip, loop, s->kind == kSoundBackground);
        return;
    }
    // Names of up to 126 bytes pass; longer ones get a message, whereas a missing file is passed
    // over silently.
    if (s->fname.size() >= 127) {
        platform::MessageBox_Show(Run_ApplicationTitle, kSoundNameTooLong);
        return;
    }
    if (platform::File_Exists(s->fname))
        Media_Play(s->fname, loop);
}

// A media slot stops the shared player only if its own file is loaded there, so it cannot cut off
// another file. Two slots with the same name do stop each other.
void SoundSample_Stop(int32_t id)
{
    RSoundSample* s = Slot(id);
    if (Sound_Disabled || !Engine.started || !s)
        return;
    if (Slot_Plays(*s))
        platform::AudioSource_Stop(s->path);
    else if (Engine.mediaFile == s->fname)
        Media_Stop();
}

void SoundSample_StopAll()
{
    for (int32_t id = 0; id < Sound_SampleCount(); ++id)
        SoundSample_Stop(id);
}

bool SoundSample_IsPlaying(int32_t id)
{
    RSoundSample* s = Slot(id);
    if (Sound_Disabled || !Engine.started || !s)
        return false;
    if (Slot_Plays(*s))
        return platform::AudioSource_IsPlaying(s->path);
    // Goes by the file name too: each slot with the name being played answers true.
    return Engine.mediaFile == s->fname && platform::AudioSource_IsPlaying(Engine.mediaSource);
}

// Maps 0 to 1 onto -9600 to 0 in a straight line: 0.5 gives 4800 - 9600 = -4800. NaN counts as 0,
// the quietest.
int32_t Sound_VolumeToCentibels(double volume)
{
    return ClampTo<int32_t>(std::isnan(volume) ? 0 : volume * 9600, 0, 9600) - 9600;
}

// Maps -1 to 1 onto the full range, so 0.25 gives 2500; NaN is the centre, not the low end ClampTo
// would choose.
int32_t Sound_PanToCentibels(double pan) { return ClampTo<int32_t>(std::isnan(pan) ? 0 : pan * 10000, -10000, 10000); }

// Reaches above zero, unlike a slot's volume: 1 gives 1000, 0.5 gives -4500, and 0 or NaN gives
// -10000.
int32_t Sound_MasterToCentibels(double volume)
{
    return ClampTo<int32_t>(std::isnan(volume) ? -10000 : volume * 11000 - 10000, -10000, 1000);
}

double Sound_ClampTempo(double factor)
{
    // Written as a negation so that NaN, which fails every comparison, also ends at the lowest
    // tempo.
    if (!(factor >= 0.01))
        return 0.01;
    return std::min(factor, 100.0);
}

void SoundSample_SetVolume(int32_t id, double volume, int32_t duration)
{
    if (Sound_Disabled)
        return;
    Sound_StartLazily();
    RSoundSample* s = Slot(id);
    if (s && Slot_Plays(*s))
        platform::AudioSource_SetVolume(s->path, Sound_VolumeToCentibels(volume), std::max(duration, 0));
}

void SoundSample_SetPan(int32_t id, double pan)
{
    if (Sound_Disabled)
        return;
    Sound_StartLazily();
    RSoundSample* s = Slot(id);
    if (s && Slot_Plays(*s))
        platform::AudioSource_SetPan(s->path, Sound_PanToCentibels(pan));
}

void Sound_SetMasterVolume(double volume)
{
    if (Sound_Disabled)
        return;
    Sound_StartLazily();
    platform::Audio_SetMasterVolume(Sound_MasterToCentibels(volume));
}

void Sound_SetMasterTempo(double factor)
{
    if (Sound_Disabled)
        return;
    Sound_StartLazily();
    platform::Audio_SetMasterTempo(Sound_ClampTempo(factor));
}

void SoundSample_SetEffects(int32_t id, int32_t effects)
{
    if (Sound_Disabled)
        return;
    Sound_StartLazily();
    RSoundSample* s = Slot(id);
    if (!s || !Slot_Plays(*s))
        return;
    std::shared_ptr<CSoundEffectChain> chain;
    // Zero leaves the chain null, which takes the filter off the source. Bits that name no known
    // effect return early and leave the present chain in place.
    if (effects != 0) {
        chain = std::make_shared<CSoundEffectChain>(effects);
        if (chain->Kinds().empty())
            return;
    }
    s->effects = effects;
    // Slot and source share the chain: the source filters through it while the slot changes its
    // parameters. The copy has to come before the move below. A new chain has its starting
    // parameters, so records set on the old one do not carry over.
    s->chain = chain;
    platform::AudioSource_SetFilter(s->path, std::move(chain));
}

namespace {

// Hands a record to the chain of a slot that plays it, between two mixed blocks.
template <typename TParams> bool Slot_SetEffect(int32_t id, const TParams& p)
{
    if (Sound_Disabled)
        return false;
    Sound_StartLazily();
    RSoundSample* s = Slot(id);
    if (!s || !Slot_Plays(*s) || !s->chain)
        return false;
    bool taken = false;
    // Process reads the same parameters while mixing, so the change has to exclude it. The
    // record's type picks the overload of Set.
    platform::Audio_WithMixerHeld([&] { taken = s->chain->Set(p); });
    return taken;
}

}  // namespace

// This and its siblings also give false when the chain lacks the effect or a field is out of
// range.
bool SoundSample_SetChorus(int32_t id, const RChorusParams& p) { return Slot_SetEffect(id, p); }
bool SoundSample_SetEcho(int32_t id, const REchoParams& p) { return Slot_SetEffect(id, p); }
bool SoundSample_SetFlanger(int32_t id, const RFlangerParams& p) { return Slot_SetEffect(id, p); }
bool SoundSample_SetGargle(int32_t id, const RGargleParams& p) { return Slot_SetEffect(id, p); }
bool SoundSample_SetEqualizer(int32_t id, const REqualizerParams& p) { return Slot_SetEffect(id, p); }
bool SoundSample_SetReverb(int32_t id, const RReverbParams& p) { return Slot_SetEffect(id, p); }
bool SoundSample_SetCompressor(int32_t id, const RCompressorParams& p) { return Slot_SetEffect(id, p); }

// The slot keeps ownership; the pointer may dangle once the slot is freed or given other effects.
const CSoundEffectChain* SoundSample_GetEffectChain(int32_t id)
{
    const RSoundSample* s = Slot(id);
    return s ? s->chain.get() : nullptr;
}

namespace {

RSoundSample* Slot3D(int32_t id)
{
    if (Sound_Disabled)
        return nullptr;
    Sound_StartLazily();
    RSoundSample* s = Slot(id);
    // A slot that asked for 3-D but fell back to the media player has lost that kind, so the 3-D
    // calls pass it by.
    return s && s->kind == kSound3D ? s : nullptr;
}

}  // namespace

void SoundSample_Set3DPosition(int32_t id, double x, double y, double z)
{
    if (RSoundSample* s = Slot3D(id))
        platform::AudioSource_SetPosition(s->path, float(x), float(y), float(z));
}

void SoundSample_Set3DVelocity(int32_t id, double x, double y, double z)
{
    if (RSoundSample* s = Slot3D(id))
        platform::AudioSource_SetVelocity(s->path, float(x), float(y), float(z));
}

void SoundSample_Set3DDistance(int32_t id, double minimum, double maximum)
{
    if (RSoundSample* s = Slot3D(id))
        platform::AudioSource_SetDistance(s->path, float(minimum < 0 ? 0 : minimum), float(maximum));
}

void SoundSample_Set3DCone(int32_t id, int32_t inside, int32_t outside, double x, double y, double z, double outsideVolume)
{
    // The outside volume runs from 0 to 1 onto -10000 to 0, so 0.5 gives -5000, and NaN falls to
    // the low end. The angles are handed on unchanged.
    if (RSoundSample* s = Slot3D(id))
        platform::AudioSource_SetCone(s->path, float(x), float(y), float(z), inside, outside,
                                      ClampTo<int32_t>(outsideVolume * 10000 - 10000, -10000, 0));
}

void Sound_ResetEngine()
{
    // Comes first, because the assignment would forget the started flag and the handles that
    // shutting down needs. The chosen device and the search directory, which Sound_Shutdown keeps,
    // go back to their defaults here.
    Sound_Shutdown();
    g_soundEngine = RSoundEngineState{};
}
