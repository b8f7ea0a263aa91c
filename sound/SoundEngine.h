#pragma once
// The sound engine: a table of slots, one per loaded sound, on the audio output, and
// one media player for the sounds the slots cannot play themselves. Game code reaches
// the slots only through the sound resources, by the slot id a resource gives.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/HookList.h"
#include "platform/Audio.h"
#include "sound/SoundEffects.h"

enum SoundKind : int32_t {
    kSoundNormal = 0,      // mixed with whatever plays
    kSoundBackground = 1,  // background music: replaces the music that plays
    kSound3D = 2,          // placed in space
    kSoundMultimedia = 3,  // played by the media player, one at a time
};

struct RSoundSample {
    bool inuse = false;
    int32_t kind = kSoundNormal;
    int clip = -1;       // the loaded data (kinds 0 to 2)
    int path = -1;       // the slot's own output source (kinds 0 to 2)
    std::string fname;   // the file the media player plays (kind 3)
    int32_t effects = 0; // the effect bits asked for
    // The effects the slot's source plays through (none without effect bits).
    std::shared_ptr<CSoundEffectChain> chain;
};

// The engine's state in one object; Sound_ResetEngine stops the engine, then assigns a
// fresh one. The output and its sources are closed by Sound_Shutdown, never at the exit.
struct RSoundEngineState {
    std::vector<RSoundSample> Sound_Samples;
    // Set for the rest of the run once no output could be opened.
    bool Sound_Disabled = false;
    platform::AudioDevice device = platform::AudioDevice::System;
    bool started = false;
    std::string searchDirectory;
    // The media player: one source, the file it holds and the clip read from it.
    int mediaSource = -1;
    int mediaClip = -1;
    std::string mediaFile;
};
inline RSoundEngineState g_soundEngine;
inline std::vector<RSoundSample>& Sound_Samples = g_soundEngine.Sound_Samples;
inline bool& Sound_Disabled = g_soundEngine.Sound_Disabled;

inline constexpr const char* kSoundNoDevice = "No sound device detected. Sounds might not play.";
inline constexpr const char* kSoundNameTooLong = "Music file name too long for player.";

// Where the engine sends its sound when it starts (the machine's output unless a test
// asks for the loopback device).
void Sound_SetDevice(platform::AudioDevice device);
// Whether the engine runs.
[[nodiscard]] bool Sound_Started();

// Starts the engine when count > 0 and sound is not disabled, then sets the master
// volume to 1.
void Sound_Init(int count);
[[nodiscard]] bool Sound_CreateEngine();
// Frees every slot and the engine (the mixing worker is stopped and joined).
void Sound_Shutdown();
void Sound_SetSearchDirectory(const std::string& folder);
const std::string& Sound_GetSearchDirectory();

int32_t Sound_SampleCount();
// Slot ids, or -1 when sound is disabled or the data or file cannot be had. Data that
// is not a wave or a MIDI file gives no slot from memory (the resource then plays it
// from a file through the media player) and a kind-3 slot from a file.
[[nodiscard]] int32_t SoundSample_LoadFile(const std::string& fname, int32_t kind);
[[nodiscard]] int32_t SoundSample_LoadMemory(const void* data, size_t size, int32_t kind);
void SoundSample_Free(int32_t id);
// Called as the output closes, after the samples are freed: the sounds' slots then name
// nothing (sound/Sound.cpp adds the sounds' own), so the engine includes none of them.
constinit inline CHookList Sound_ShutdownHooks;

void SoundSample_FreeAll();
void SoundSample_Play(int32_t id, bool loop);
void SoundSample_Stop(int32_t id);
void SoundSample_StopAll();
[[nodiscard]] bool SoundSample_IsPlaying(int32_t id);
// Volume 0..1 reached over `duration` ms; pan -1..1.
void SoundSample_SetVolume(int32_t id, double volume, int32_t duration);
void SoundSample_SetPan(int32_t id, double pan);
void Sound_SetMasterVolume(double volume);
void Sound_SetMasterTempo(double factor);
// Rebuilds the slot's effect chain from the bits, every effect with its starting
// parameters; bits 0 remove the chain, bits that name no effect leave it as it is. The
// chain takes effect from the next block mixed, also while the slot plays.
void SoundSample_SetEffects(int32_t id, int32_t effects);
// Parameters of one effect of the slot's chain: nothing happens when the chain lacks the
// effect or the record is out of range (false then).
[[nodiscard]] bool SoundSample_SetChorus(int32_t id, const RChorusParams& p);
[[nodiscard]] bool SoundSample_SetEcho(int32_t id, const REchoParams& p);
[[nodiscard]] bool SoundSample_SetFlanger(int32_t id, const RFlangerParams& p);
[[nodiscard]] bool SoundSample_SetGargle(int32_t id, const RGargleParams& p);
[[nodiscard]] bool SoundSample_SetEqualizer(int32_t id, const REqualizerParams& p);
[[nodiscard]] bool SoundSample_SetReverb(int32_t id, const RReverbParams& p);
[[nodiscard]] bool SoundSample_SetCompressor(int32_t id, const RCompressorParams& p);
// The slot's chain (none without effects, for a free slot and for kind 3).
const CSoundEffectChain* SoundSample_GetEffectChain(int32_t id);
void SoundSample_Set3DPosition(int32_t id, double x, double y, double z);
void SoundSample_Set3DVelocity(int32_t id, double x, double y, double z);
void SoundSample_Set3DDistance(int32_t id, double minimum, double maximum);
void SoundSample_Set3DCone(int32_t id, int32_t inside, int32_t outside, double x, double y, double z, double outsideVolume);

// The level in hundredths of a decibel that each setting gives the output.
int32_t Sound_VolumeToCentibels(double volume);
int32_t Sound_PanToCentibels(double pan);
int32_t Sound_MasterToCentibels(double volume);
double Sound_ClampTempo(double factor);

// The engine back to the start of the program: shut down, not disabled, the machine's
// output.
void Sound_ResetEngine();
