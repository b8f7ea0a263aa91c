// The output on OpenAL Soft. Each source of ours is one OpenAL source fed through a
// queue of buffers that our mixer fills: the voices of the source are mixed, our own
// volume, fade, pan and master gains applied, and the block queued. Stereo sources go
// straight to the output channels; spatial ones are mono and placed by OpenAL.
//
// On the system device one worker thread keeps every queue a few blocks ahead. On the
// loopback device nothing runs by itself: Audio_Render mixes exactly the block it then
// renders, so what a test reads is what was mixed, sample for sample.
#define AL_ALEXT_PROTOTYPES
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Audio.h"
#include "platform/audio/AudioVoice.h"

namespace platform {

namespace {

using audio::Clip;
using audio::Synth;
using audio::Voice;

constexpr int kBlock = 1024;      // frames mixed at a time
constexpr int kQueueDepth = 4;    // blocks kept ahead on the system device

struct Source {
    ALuint al = 0;
    bool spatial = false;
    bool mastered = true;
    // The synthesiser outlives the MIDI voices that play on it.
    std::unique_ptr<Synth> synth;
    std::vector<std::unique_ptr<Voice>> voices;
    std::shared_ptr<AudioFilter> filter;
    // Volume in hundredths of a decibel, on a straight line from `from` to `to` over
    // `length` frames, of which `done` have been mixed.
    double from = 0, to = 0;
    int64_t length = 0, done = 0;
    int32_t pan = 0;
    std::vector<ALuint> buffers;  // every buffer the source owns
    std::vector<ALuint> idle;     // those not in its queue
};

struct AudioState {
    AudioDevice kind = AudioDevice::None;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool directChannels = false;
    std::recursive_mutex lock;
    std::thread worker;
    std::condition_variable_any wake;
    bool stopping = false;
    int nextId = 0;
    std::map<int, std::shared_ptr<Clip>> clips;
    std::map<int, std::unique_ptr<Source>> sources;
    int32_t master = 1000;
    double tempo = 1.0;
    std::vector<float> mix;
    std::vector<float> block;
};

// Lives until the process ends, so nothing about it runs in a static destructor; Audio_Close
// is what frees the device.
AudioState& A()
{
    static AudioState* state = new AudioState();
    return *state;
}

Source* FindSource(int id)
{
    auto it = A().sources.find(id);
    return it == A().sources.end() ? nullptr : it->second.get();
}

double MasterGain(const Source& s)
{
    return s.mastered ? Audio_CentibelsToGain(A().master - 1000.0) : 1.0;
}

double Source_Volume(const Source& s, int64_t at)
{
    if (at >= s.length)
        return s.to;
    return s.from + (s.to - s.from) * double(at) / double(s.length);
}

// Mixes n frames of the source's voices into A().block (stereo, or mono when spatial),
// with every gain applied; ended voices leave the source.
void Source_Mix(Source& s, int n)
{
    AudioState& a = A();
    a.mix.assign(size_t(n) * 2, 0.0f);
    a.block.resize(size_t(n) * 2);
    for (size_t v = 0; v < s.voices.size();) {
        const bool more = s.voices[v]->Mix(a.block.data(), n);
        for (size_t k = 0; k < size_t(n) * 2; ++k)
            a.mix[k] += a.block[k];
        if (more)
            ++v;
        else
            s.voices.erase(s.voices.begin() + long(v));
    }
    if (s.filter)
        s.filter->Process(a.mix.data(), n);
    const double master = MasterGain(s);
    const double left = s.pan > 0 ? Audio_CentibelsToGain(-s.pan) : 1.0;
    const double right = s.pan < 0 ? Audio_CentibelsToGain(s.pan) : 1.0;
    for (int k = 0; k < n; ++k) {
        const double gain = Audio_CentibelsToGain(Source_Volume(s, s.done + k)) * master;
        const float l = a.mix[2 * size_t(k)], r = a.mix[2 * size_t(k) + 1];
        if (s.spatial) {
            a.block[size_t(k)] = float((l + r) * 0.5 * gain);
        } else {
            a.block[2 * size_t(k)] = float(l * gain * left);
            a.block[2 * size_t(k) + 1] = float(r * gain * right);
        }
    }
    s.done += n;
}

void Source_Reclaim(Source& s)
{
    ALint processed = 0;
    alGetSourcei(s.al, AL_BUFFERS_PROCESSED, &processed);
    while (processed-- > 0) {
        ALuint b = 0;
        alSourceUnqueueBuffers(s.al, 1, &b);
        s.idle.push_back(b);
    }
}

// A source sounds while a voice plays on it and while its filter still rings after them.
bool Source_Sounds(const Source& s) { return !s.voices.empty() || (s.filter && s.filter->Ringing()); }

void Source_QueueBlock(Source& s, int n)
{
    if (s.idle.empty()) {
        ALuint b = 0;
        alGenBuffers(1, &b);
        s.buffers.push_back(b);
        s.idle.push_back(b);
    }
    const ALuint b = s.idle.back();
    s.idle.pop_back();
    Source_Mix(s, n);
    const ALenum format = s.spatial ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
    const ALsizei bytes = ALsizei(sizeof(float)) * n * (s.spatial ? 1 : 2);
    alBufferData(b, format, A().block.data(), bytes, kAudioSampleRate);
    alSourceQueueBuffers(s.al, 1, &b);
}

void Source_EnsurePlaying(Source& s)
{
    ALint state = 0, queued = 0;
    alGetSourcei(s.al, AL_SOURCE_STATE, &state);
    alGetSourcei(s.al, AL_BUFFERS_QUEUED, &queued);
    if (state != AL_PLAYING && queued > 0)
        alSourcePlay(s.al);
}

// Keeps the source's queue `depth` blocks of n frames ahead while a voice plays.
void Source_Feed(Source& s, int depth, int n)
{
    Source_Reclaim(s);
    ALint queued = 0;
    alGetSourcei(s.al, AL_BUFFERS_QUEUED, &queued);
    while (queued < depth && Source_Sounds(s)) {
        Source_QueueBlock(s, n);
        ++queued;
    }
    // A source with nothing to play still keeps time for its fade.
    if (s.voices.empty() && s.done < s.length)
        s.done = s.length;
    Source_EnsurePlaying(s);
}

void Source_Silence(Source& s)
{
    alSourceStop(s.al);
    Source_Reclaim(s);
    s.voices.clear();
    if (s.filter)
        s.filter->Reset();
}

void Worker_Run()
{
    AudioState& a = A();
    std::unique_lock<std::recursive_mutex> guard(a.lock);
    while (!a.stopping) {
        for (auto& [id, source] : a.sources)
            Source_Feed(*source, kQueueDepth, kBlock);
        a.wake.wait_for(guard, std::chrono::milliseconds(5));
    }
}

void Source_Destroy(Source& s)
{
    Source_Silence(s);
    alSourcei(s.al, AL_BUFFER, 0);
    alDeleteSources(1, &s.al);
    if (!s.buffers.empty())
        alDeleteBuffers(ALsizei(s.buffers.size()), s.buffers.data());
}

// ALSA's library reports every card it cannot find, on standard error, in lines of its
// own; the runner says once that there is no device. The sound library loads ALSA itself:
// the handler set here, on the same loaded copy, keeps those reports quiet.
void Alsa_QuietError(const char*, int, const char*, int, const char*, ...) {}

void Libraries_KeepQuiet()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // Read by the sound library when first used; a level the user set stays.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    // Kept loaded: the library holds our handler.
    if (void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL)) {
        using TErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
        if (auto set = reinterpret_cast<int (*)(TErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler")))
            (void)set(Alsa_QuietError);
    }
}

bool Device_OpenLoopback(AudioState& a)
{
    a.device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!a.device)
        return false;
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY, kAudioSampleRate, ALC_HRTF_SOFT, ALC_FALSE, 0};
    if (!alcIsRenderFormatSupportedSOFT(a.device, kAudioSampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT))
        return false;
    a.context = alcCreateContext(a.device, attributes);
    return a.context != nullptr;
}

bool Device_OpenSystem(AudioState& a)
{
    a.device = alcOpenDevice(nullptr);
    if (!a.device)
        return false;
    const ALCint attributes[] = {ALC_FREQUENCY, kAudioSampleRate, 0};
    a.context = alcCreateContext(a.device, attributes);
    return a.context != nullptr;
}

void Device_Release(AudioState& a)
{
    alcMakeContextCurrent(nullptr);
    if (a.context)
        alcDestroyContext(a.context);
    if (a.device)
        alcCloseDevice(a.device);
    a.context = nullptr;
    a.device = nullptr;
}

}  // namespace

bool Audio_Open(AudioDevice device)
{
    Libraries_KeepQuiet();
    Audio_Close();
    AudioState& a = A();
    bool opened = false;
    if (device == AudioDevice::Loopback)
        opened = Device_OpenLoopback(a);
    else if (device == AudioDevice::System)
        opened = Device_OpenSystem(a);
    if (!opened || !alcMakeContextCurrent(a.context)) {
        Device_Release(a);
        return false;
    }
    a.kind = device;
    a.directChannels = alIsExtensionPresent("AL_SOFT_direct_channels");
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    a.master = 1000;
    a.tempo = 1.0;
    a.stopping = false;
    if (device == AudioDevice::System)
        a.worker = std::thread(Worker_Run);
    return true;
}

void Audio_Close()
{
    AudioState& a = A();
    if (a.worker.joinable()) {
        {
            std::lock_guard<std::recursive_mutex> guard(a.lock);
            a.stopping = true;
        }
        a.wake.notify_all();
        a.worker.join();
    }
    std::lock_guard<std::recursive_mutex> guard(a.lock);
    for (auto& [id, source] : a.sources)
        Source_Destroy(*source);
    a.sources.clear();
    a.clips.clear();
    Device_Release(a);
    a.kind = AudioDevice::None;
    a.mix = {};
    a.block = {};
}

bool Audio_IsOpen() { return A().context != nullptr; }

void Audio_Render(float* out, int frames)
{
    AudioState& a = A();
    std::lock_guard<std::recursive_mutex> guard(a.lock);
    if (a.kind != AudioDevice::Loopback || !a.context) {
        std::fill(out, out + size_t(std::max(frames, 0)) * 2, 0.0f);
        return;
    }
    while (frames > 0) {
        const int n = std::min(frames, kBlock);
        for (auto& [id, source] : a.sources)
            Source_Feed(*source, 1, n);
        alcRenderSamplesSOFT(a.device, out, n);
        out += size_t(n) * 2;
        frames -= n;
    }
}

int AudioClip_LoadMemory(const void* data, size_t size)
{
    auto clip = audio::Clip_FromMemory(static_cast<const uint8_t*>(data), size);
    if (!clip)
        return -1;
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    const int id = A().nextId++;
    A().clips[id] = std::move(clip);
    return id;
}

int AudioClip_LoadFile(const std::string& path)
{
    auto clip = audio::Clip_FromFile(path);
    if (!clip)
        return -1;
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    const int id = A().nextId++;
    A().clips[id] = std::move(clip);
    return id;
}

void AudioClip_Free(int clip)
{
    // Voices that play it keep their share of the data until they end.
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    A().clips.erase(clip);
}

int AudioSource_Create(bool spatial)
{
    AudioState& a = A();
    std::lock_guard<std::recursive_mutex> guard(a.lock);
    if (!a.context)
        return -1;
    auto s = std::make_unique<Source>();
    alGetError();
    alGenSources(1, &s->al);
    if (alGetError() != AL_NO_ERROR)
        return -1;
    s->spatial = spatial;
    if (spatial) {
        // The space's defaults: nearest distance 1, no cone.
        alSourcef(s->al, AL_REFERENCE_DISTANCE, 1.0f);
        alSourcef(s->al, AL_ROLLOFF_FACTOR, 1.0f);
        alSourcef(s->al, AL_CONE_OUTER_GAIN, 1.0f);
    } else {
        alSourcei(s->al, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(s->al, AL_ROLLOFF_FACTOR, 0.0f);
        if (a.directChannels)
            alSourcei(s->al, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
    }
    const int id = a.nextId++;
    a.sources[id] = std::move(s);
    return id;
}

void AudioSource_Free(int source)
{
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    auto it = A().sources.find(source);
    if (it == A().sources.end())
        return;
    Source_Destroy(*it->second);
    A().sources.erase(it);
}

void AudioSource_Play(int source, int clip, bool loop, bool replace)
{
    AudioState& a = A();
    std::lock_guard<std::recursive_mutex> guard(a.lock);
    Source* s = FindSource(source);
    auto it = a.clips.find(clip);
    if (!s || it == a.clips.end())
        return;
    const bool midi = it->second->kind == Clip::Kind::Midi;
    if (replace || midi)
        Source_Silence(*s);
    if (midi && !s->synth)
        s->synth = Synth::Create(kAudioSampleRate);
    auto voice = audio::Voice_Create(it->second, loop, kAudioSampleRate, s->synth.get(), s->mastered ? a.tempo : 1.0);
    if (voice)
        s->voices.push_back(std::move(voice));
    a.wake.notify_all();
}

void AudioSource_Stop(int source)
{
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    if (Source* s = FindSource(source))
        Source_Silence(*s);
}

bool AudioSource_IsPlaying(int source)
{
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    Source* s = FindSource(source);
    return s && !s->voices.empty();
}

void AudioSource_SetVolume(int source, int32_t centibels, int32_t ms)
{
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    Source* s = FindSource(source);
    if (!s)
        return;
    const double target = std::clamp(centibels, -10000, 0);
    s->from = Source_Volume(*s, s->done);
    s->to = target;
    s->done = 0;
    s->length = ms > 0 ? int64_t(ms) * kAudioSampleRate / 1000 : 0;
}

void AudioSource_SetPan(int source, int32_t pan)
{
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    if (Source* s = FindSource(source))
        s->pan = std::clamp(pan, -10000, 10000);
}

void AudioSource_SetMastered(int source, bool mastered)
{
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    if (Source* s = FindSource(source))
        s->mastered = mastered;
}

// Our space has z away from the listener; OpenAL's looks down its negative z.
void AudioSource_SetPosition(int source, float x, float y, float z)
{
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    if (Source* s = FindSource(source); s && s->spatial)
        alSource3f(s->al, AL_POSITION, x, y, -z);
}

void AudioSource_SetVelocity(int source, float x, float y, float z)
{
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    if (Source* s = FindSource(source); s && s->spatial)
        alSource3f(s->al, AL_VELOCITY, x, y, -z);
}

void AudioSource_SetDistance(int source, float minimum, float maximum)
{
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    Source* s = FindSource(source);
    if (!s || !s->spatial)
        return;
    alSourcef(s->al, AL_REFERENCE_DISTANCE, std::max(minimum, 0.0f));
    alSourcef(s->al, AL_MAX_DISTANCE, std::max(maximum, 0.0f));
}

void AudioSource_SetCone(int source, float x, float y, float z, int32_t inside, int32_t outside, int32_t outsideVolume)
{
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    Source* s = FindSource(source);
    if (!s || !s->spatial)
        return;
    alSource3f(s->al, AL_DIRECTION, x, y, -z);
    alSourcef(s->al, AL_CONE_INNER_ANGLE, float(std::clamp(inside, 0, 360)));
    alSourcef(s->al, AL_CONE_OUTER_ANGLE, float(std::clamp(outside, 0, 360)));
    alSourcef(s->al, AL_CONE_OUTER_GAIN, float(Audio_CentibelsToGain(std::clamp(outsideVolume, -10000, 0))));
}

void AudioSource_SetFilter(int source, std::shared_ptr<AudioFilter> filter)
{
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    if (Source* s = FindSource(source))
        s->filter = std::move(filter);
    A().wake.notify_all();
}

void Audio_WithMixerHeld(const std::function<void()>& change)
{
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    change();
}

void Audio_SetMasterVolume(int32_t centibels)
{
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    A().master = std::clamp(centibels, -10000, 1000);
}

void Audio_SetMasterTempo(double factor)
{
    std::lock_guard<std::recursive_mutex> guard(A().lock);
    A().tempo = factor;
    for (auto& [id, source] : A().sources)
        if (source->mastered)
            for (auto& voice : source->voices)
                voice->SetTempo(factor);
}

double Audio_CentibelsToGain(double centibels)
{
    if (centibels <= -10000)
        return 0.0;
    return std::pow(10.0, std::min(centibels, 0.0) / 2000.0);
}

}  // namespace platform
