#pragma once
// Sounds made by the tests and the loopback output read back: RIFF WAVE and standard
// MIDI bytes written here, a fixture whose engine renders into memory, and the level of
// a stretch of what it rendered.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "sound/Sound.h"
#include "sound/SoundEngine.h"

namespace soundtest {

constexpr int kRate = platform::kAudioSampleRate;

inline void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

// 16-bit PCM: `frames` frames of the value each frame gives per channel.
template <typename F> std::vector<uint8_t> WaveBytes(int frames, int channels, int rate, F sample)
{
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    const uint32_t data = uint32_t(frames * channels * 2);
    Put32(b, 36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, uint32_t(channels));
    Put32(b, uint32_t(rate));
    Put32(b, uint32_t(rate * channels * 2));
    Put16(b, uint32_t(channels * 2));
    Put16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, data);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            Put16(b, uint32_t(int16_t(std::lround(sample(f, c) * 32767.0))));
    return b;
}

// A mono wave holding one value throughout.
inline std::vector<uint8_t> ConstantWave(int frames, double value)
{
    return WaveBytes(frames, 1, kRate, [value](int, int) { return value; });
}

inline std::vector<uint8_t> SineWave(int frames, double amplitude, double hz, int rate = kRate)
{
    return WaveBytes(frames, 1, rate, [=](int f, int) { return amplitude * std::sin(2 * M_PI * hz * f / rate); });
}

// A MIDI file of one track at 480 ticks a beat and 120 beats a minute (a beat is half a
// second): a piano chord of `notes` struck at `velocity` and held from tick 0 to
// `offTick`, the track ending at `endTick`.
inline std::vector<uint8_t> ChordBytes(const std::vector<int>& notes, int velocity, int offTick, int endTick)
{
    auto delta = [](std::vector<uint8_t>& t, uint32_t v) {
        uint8_t bytes[4];
        int n = 0;
        bytes[n++] = v & 0x7F;
        while ((v >>= 7) != 0)
            bytes[n++] = uint8_t(0x80 | (v & 0x7F));
        while (n > 0)
            t.push_back(bytes[--n]);
    };
    std::vector<uint8_t> track;
    delta(track, 0);
    track.insert(track.end(), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 500000 us a beat
    delta(track, 0);
    track.insert(track.end(), {0xC0, 0x00});                          // piano
    for (int note : notes) {
        delta(track, 0);
        track.insert(track.end(), {0x90, uint8_t(note), uint8_t(velocity)});
    }
    for (size_t k = 0; k < notes.size(); ++k) {
        delta(track, k == 0 ? uint32_t(offTick) : 0);
        track.insert(track.end(), {0x80, uint8_t(notes[k]), 0x40});
    }
    delta(track, uint32_t(endTick - offTick));
    track.insert(track.end(), {0xFF, 0x2F, 0x00});
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    const uint32_t n = uint32_t(track.size());
    b.insert(b.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    b.insert(b.end(), track.begin(), track.end());
    return b;
}

// One note at velocity 100.
inline std::vector<uint8_t> MidiBytes(int offTick, int endTick, int note = 60)
{
    return ChordBytes({note}, 0x64, offTick, endTick);
}

// Rendered stereo frames.
struct Rendered {
    std::vector<float> samples;
    int Frames() const { return int(samples.size() / 2); }
    // Root mean square of one channel (0 left, 1 right) over frames [from, to).
    double Rms(int channel, int from, int to) const
    {
        double sum = 0;
        for (int f = from; f < to; ++f)
            sum += double(samples[2 * size_t(f) + size_t(channel)]) * samples[2 * size_t(f) + size_t(channel)];
        return to > from ? std::sqrt(sum / (to - from)) : 0;
    }
    // The largest magnitude over [from, to) of either channel.
    double Peak(int from, int to) const
    {
        double peak = 0;
        for (size_t k = 2 * size_t(from); k < 2 * size_t(to); ++k)
            peak = std::max(peak, double(std::fabs(samples[k])));
        return peak;
    }
    float At(int frame, int channel) const { return samples[2 * size_t(frame) + size_t(channel)]; }
};

inline Rendered Render(int frames)
{
    Rendered r;
    r.samples.resize(size_t(frames) * 2);
    platform::Audio_Render(r.samples.data(), frames);
    return r;
}

inline int Ms(int ms) { return int(int64_t(ms) * kRate / 1000); }

// Each test starts from a fresh engine that renders into memory.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Sound_ResetAll();
        Sound_SetDevice(platform::AudioDevice::Loopback);
        Sound_Init(1);
        ASSERT_TRUE(Sound_Started());
    }
    void TearDown() override { Sound_ResetAll(); }

    static int32_t Load(const std::vector<uint8_t>& bytes, int32_t kind = kSoundNormal)
    {
        return SoundSample_LoadMemory(bytes.data(), bytes.size(), kind);
    }
};

}  // namespace soundtest
