#pragma once
// Sound output: one device, sources fed by one mixing worker, and clips that the worker
// decodes or synthesises into them. Levels are given the way the game gives them, in
// hundredths of a decibel (0 full, -10000 silence); the gains are ours, so stereo
// sources sound the same on every output. Spatial sources are mono and placed by the
// device in a left-handed space (x right, y up, z away from the listener).
//
// Everything here is called from the game's thread; the worker runs beside it and is
// stopped and joined by Audio_Close.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace platform {

enum class AudioDevice {
    System,    // the default output of the machine, fed by the mixing worker
    Loopback,  // renders into memory when asked (Audio_Render); no worker runs
    None,      // a machine where no output opens
};

// The output rate; every source is mixed at it.
constexpr int kAudioSampleRate = 44100;

// Opens the device; false when no output opens. Opening again closes first.
[[nodiscard]] bool Audio_Open(AudioDevice device);
// Stops and joins the worker, then frees every source, clip and the device.
void Audio_Close();
[[nodiscard]] bool Audio_IsOpen();
// Loopback only: mixes and renders `frames` stereo frames of 32-bit floats (left,
// right) into `out`. Nothing on another device.
void Audio_Render(float* out, int frames);

// A clip over a copy of the bytes of a RIFF WAVE or a standard MIDI file; -1 for any
// other data and for data that does not decode.
[[nodiscard]] int AudioClip_LoadMemory(const void* data, size_t size);
// A clip over a file of any format the decoders read (WAV, OGG, FLAC, MP3, MIDI, ...),
// read as the data is mixed; -1 when it does not decode.
[[nodiscard]] int AudioClip_LoadFile(const std::string& path);
void AudioClip_Free(int clip);

// A source: stereo with our own volume and pan, or mono placed in space.
[[nodiscard]] int AudioSource_Create(bool spatial);
void AudioSource_Free(int source);
// Starts the clip on the source. Plays that do not replace mix beside those that play
// (a sound played twice is heard twice); a replacing play stops the others first. A
// MIDI clip always replaces: the source has one synthesiser.
void AudioSource_Play(int source, int clip, bool loop, bool replace);
void AudioSource_Stop(int source);
[[nodiscard]] bool AudioSource_IsPlaying(int source);
// Volume in hundredths of a decibel (clamped to -10000..0), reached over `ms` by a
// straight line in decibels.
void AudioSource_SetVolume(int source, int32_t centibels, int32_t ms);
// Pan in hundredths of a decibel (clamped to -10000..10000): the side away from it is
// attenuated by that much.
void AudioSource_SetPan(int source, int32_t pan);
// Whether the master volume and tempo reach this source.
void AudioSource_SetMastered(int source, bool mastered);
// Spatial sources only.
void AudioSource_SetPosition(int source, float x, float y, float z);
void AudioSource_SetVelocity(int source, float x, float y, float z);
void AudioSource_SetDistance(int source, float minimum, float maximum);
// Angles in degrees (full cone); the outside volume in hundredths of a decibel.
void AudioSource_SetCone(int source, float x, float y, float z, int32_t inside, int32_t outside, int32_t outsideVolume);

// What a source's mix passes through before its gains: the effects of a sound. The
// mixer calls it, holding the output, with every block it mixes for the source.
class AudioFilter {
public:
    virtual ~AudioFilter() = default;
    // Processes n stereo frames (left, right) at the output rate in place.
    virtual void Process(float* frames, int n) = 0;
    // Whether what it was fed still sounds (an echo's repeats, a reverb's tail): the
    // source then goes on mixing silence through it after its last voice ends.
    [[nodiscard]] virtual bool Ringing() const = 0;
    // Forgets everything it was fed; a stopped source is silent at once.
    virtual void Reset() = 0;
};

// The filter of a source (none: the mix goes straight to the gains). It takes effect
// from the next block mixed, so it may change while the source plays.
void AudioSource_SetFilter(int source, std::shared_ptr<AudioFilter> filter);
// Runs `change` while no block is being mixed, so a filter that plays can be changed
// between two blocks.
void Audio_WithMixerHeld(const std::function<void()>& change);

// Master volume in hundredths of a decibel, -10000..1000; 1000 is unity gain, so the
// loudest setting never clips what plays at full volume.
void Audio_SetMasterVolume(int32_t centibels);
// Master tempo of MIDI playback (1 = as written).
void Audio_SetMasterTempo(double factor);

// Linear gain of a level in hundredths of a decibel; -10000 and below is silence.
double Audio_CentibelsToGain(double centibels);

}  // namespace platform
