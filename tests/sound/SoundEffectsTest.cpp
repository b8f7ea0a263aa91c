// The effect chain of a slot, measured on what the loopback output renders: the order
// the bits give, each effect's meaning of its parameters, records out of range refused,
// and chains and parameters changed while the sound plays.
#include <gtest/gtest.h>

#include <cmath>

#include "sound/SoundEffects.h"
#include "tests/sound/SoundTestData.h"

namespace {

using namespace soundtest;
using K = SoundEffectKind;

// A mono wave silent but for one sample of `value` at its start.
std::vector<uint8_t> ImpulseWave(int frames, double value = 0.5)
{
    return WaveBytes(frames, 1, kRate, [value](int f, int) { return f == 0 ? value : 0.0; });
}

// The value a wave stores for v (16 bits).
double Stored(double v) { return std::lround(v * 32767.0) / 32768.0; }

double Db(double ratio) { return 20 * std::log10(ratio); }

class SoundEffectsTest : public SoundTest {
protected:
    // Loads the wave, gives it the effect bits and plays it once.
    int32_t PlayWith(const std::vector<uint8_t>& wave, int32_t bits, bool loop = false)
    {
        const int32_t id = Load(wave);
        EXPECT_GE(id, 0);
        SoundSample_SetEffects(id, bits);
        SoundSample_Play(id, loop);
        return id;
    }
    // The frames of one channel whose magnitude is above `floor`.
    static std::vector<int> Peaks(const Rendered& r, int channel, double floor)
    {
        std::vector<int> at;
        for (int f = 0; f < r.Frames(); ++f)
            if (std::fabs(r.At(f, channel)) > floor)
                at.push_back(f);
        return at;
    }
};

TEST_F(SoundEffectsTest, TheBitsGiveTheChainInItsFixedOrder)
{
    const struct {
        int32_t bits;
        std::vector<K> kinds;
    } cases[] = {
        {0, {}},
        {64, {K::Equalizer}},
        {1 + 16 + 64, {K::Chorus, K::Equalizer, K::Reverb}},
        {2 + 32 + 128, {K::Echo, K::Compressor, K::Distortion}},
        {511, {K::Chorus, K::Echo, K::Flanger, K::Gargle, K::Equalizer, K::Reverb, K::Compressor, K::Distortion,
               K::RoomReverb}},
        {512 + 1024, {}},
        {-1, {K::Chorus, K::Echo, K::Flanger, K::Gargle, K::Equalizer, K::Reverb, K::Compressor, K::Distortion,
              K::RoomReverb}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoundEffect_ChainOrder(c.bits), c.kinds) << c.bits;

    const int32_t id = Load(ConstantWave(Ms(10), 0.5));
    ASSERT_GE(id, 0);
    EXPECT_EQ(SoundSample_GetEffectChain(id), nullptr);
    SoundSample_SetEffects(id, 1 + 16 + 64);
    ASSERT_NE(SoundSample_GetEffectChain(id), nullptr);
    EXPECT_EQ(SoundSample_GetEffectChain(id)->Kinds(), (std::vector<K>{K::Chorus, K::Equalizer, K::Reverb}));
    // Bits that name no effect leave the chain as it is; bits 0 remove it.
    SoundSample_SetEffects(id, 512);
    ASSERT_NE(SoundSample_GetEffectChain(id), nullptr);
    EXPECT_EQ(SoundSample_GetEffectChain(id)->Kinds().size(), 3u);
    SoundSample_SetEffects(id, 0);
    EXPECT_EQ(SoundSample_GetEffectChain(id), nullptr);
    // Without effects the sound renders untouched.
    SoundSample_Play(id, false);
    EXPECT_NEAR(Render(Ms(10)).At(Ms(5), 0), Stored(0.5), 1e-6);
}

// Each repeat comes after its side's delay at the feedback's share of the one before;
// the mix halves sound and repeats alike.
TEST_F(SoundEffectsTest, AnEchoPeaksAtItsDelay)
{
    const double x = Stored(0.5);
    const int32_t id = PlayWith(ImpulseWave(Ms(1000)), kEffectEcho);
    ASSERT_TRUE(SoundSample_SetEcho(id, {50, 50, 100, 150, 0}));
    const Rendered r = Render(Ms(700));
    EXPECT_EQ(Peaks(r, 0, 1e-6), (std::vector<int>{0, Ms(100), Ms(200), Ms(300), Ms(400), Ms(500), Ms(600)}));
    EXPECT_EQ(Peaks(r, 1, 1e-6), (std::vector<int>{0, Ms(150), Ms(300), Ms(450), Ms(600)}));
    EXPECT_NEAR(r.At(0, 0), x * 0.5, 1e-6);
    EXPECT_NEAR(r.At(Ms(100), 0), x * 0.5, 1e-6);
    EXPECT_NEAR(r.At(Ms(200), 0), x * 0.25, 1e-6);
    EXPECT_NEAR(r.At(Ms(150), 1), x * 0.5, 1e-6);
    EXPECT_NEAR(r.At(Ms(300), 1), x * 0.25, 1e-6);

    // With the pan delay each repeat is fed to the other side: the second repeat on the
    // left comes after the left's and the right's delays.
    SoundSample_Stop(id);
    SoundSample_SetEffects(id, kEffectEcho);
    ASSERT_TRUE(SoundSample_SetEcho(id, {100, 50, 100, 150, 1}));
    SoundSample_Play(id, false);
    const Rendered crossed = Render(Ms(400));
    EXPECT_EQ(Peaks(crossed, 0, 1e-6), (std::vector<int>{Ms(100), Ms(250), Ms(350)}));
    EXPECT_EQ(Peaks(crossed, 1, 1e-6), (std::vector<int>{Ms(150), Ms(250)}));
    EXPECT_NEAR(crossed.At(Ms(250), 0), x * 0.5, 1e-6);
}

// The chorus and the flanger delay a copy by a time swinging around the middle delay:
// with no swing (frequency 0) the copy comes at the middle on the left; the right's
// swing starts a quarter cycle on at phase 3 (+90 degrees), its delay raised by the depth.
TEST_F(SoundEffectsTest, TheChorusAndFlangerCopyComesAtTheirDelay)
{
    const double x = Stored(0.5);
    const int32_t id = PlayWith(ImpulseWave(Ms(200)), kEffectChorus);
    ASSERT_TRUE(SoundSample_SetChorus(id, {50, 50, 0, 0, 1, 10, 3}));
    const Rendered r = Render(Ms(100));
    EXPECT_EQ(Peaks(r, 0, 1e-6), (std::vector<int>{0, Ms(10)}));
    EXPECT_NEAR(r.At(Ms(10), 0), x * 0.5, 1e-6);
    // 15 ms on the right: 661.5 frames, shared by its two neighbours.
    EXPECT_EQ(Peaks(r, 1, 1e-6), (std::vector<int>{0, 661, 662}));
    EXPECT_NEAR(r.At(661, 1) + r.At(662, 1), x * 0.5, 1e-6);

    // The feedback brings the copy round again.
    SoundSample_Stop(id);
    SoundSample_SetEffects(id, kEffectFlanger);
    ASSERT_TRUE(SoundSample_SetFlanger(id, {100, 0, 50, 0, 0, 2, 2}));
    SoundSample_Play(id, false);
    const Rendered f = Render(Ms(20));
    // 2 ms is 88.2 frames: the copy shared by frames 88 and 89, its repeat by 176 and 177.
    EXPECT_NEAR(f.At(88, 0) + f.At(89, 0), x, 1e-6);
    EXPECT_NEAR(f.At(88, 0), x * 0.8, 1e-5);
    EXPECT_NEAR(f.At(176, 0) + f.At(177, 0) + f.At(178, 0), x * 0.5, 1e-5);
    EXPECT_EQ(f.At(0, 0), 0.0f);
}

// The level swings between silence and full at the rate: a triangle peaks halfway
// through each cycle, a square is full for the first half and silent for the second.
TEST_F(SoundEffectsTest, GargleSwingsTheLevelAtItsRate)
{
    const double x = Stored(0.5);
    const int32_t id = PlayWith(ConstantWave(Ms(1000), 0.5), kEffectGargle);
    ASSERT_TRUE(SoundSample_SetGargle(id, {25, 0}));
    const Rendered r = Render(Ms(300));
    const int cycle = kRate / 25;  // 1764 frames
    for (int f : {0, cycle, 2 * cycle})
        EXPECT_NEAR(r.At(f, 0), 0.0, 1e-6) << f;
    for (int f : {cycle / 2, cycle + cycle / 2})
        EXPECT_NEAR(r.At(f, 1), x, 1e-6) << f;
    EXPECT_NEAR(r.At(cycle / 4, 0), x / 2, 1e-6);
    EXPECT_NEAR(r.At(cycle + 3 * cycle / 4, 0), x / 2, 1e-6);

    SoundSample_Stop(id);
    SoundSample_SetEffects(id, kEffectGargle);
    ASSERT_TRUE(SoundSample_SetGargle(id, {100, 1}));
    SoundSample_Play(id, false);
    const Rendered s = Render(Ms(100));
    const int square = kRate / 100;  // 441 frames, full for the first 220.5
    for (int k = 0; k < 5; ++k) {
        const int start = int(std::ceil(k * square - 1e-9));
        EXPECT_NEAR(s.Rms(0, start + 2, start + 218), x, 1e-6) << k;
        EXPECT_NEAR(s.Rms(0, start + 223, start + 439), 0.0, 1e-6) << k;
    }
}

// At its centre the equaliser gives the sound its gain; an octave band leaves far-off
// frequencies alone.
TEST_F(SoundEffectsTest, TheEqualizerGivesItsGainAtItsCentre)
{
    const struct {
        float centre, bandwidth, gain;
        double hz, expectedDb, tolerance;
    } cases[] = {
        {1000, 12, 12, 1000, 12, 0.05},   {1000, 12, -12, 1000, -12, 0.05}, {4000, 6, 6, 4000, 6, 0.05},
        {80, 36, 15, 80, 15, 0.05},       {16000, 1, -15, 16000, -15, 0.1}, {8000, 12, 15, 250, 0, 0.1},
    };
    for (const auto& c : cases) {
        Sound_ResetAll();
        Sound_SetDevice(platform::AudioDevice::Loopback);
        Sound_Init(1);
        const int32_t id = PlayWith(SineWave(Ms(600), 0.1, c.hz), kEffectEqualizer);
        ASSERT_TRUE(SoundSample_SetEqualizer(id, {c.centre, c.bandwidth, c.gain}));
        const Rendered r = Render(Ms(600));
        const double in = 0.1 / std::sqrt(2.0);
        EXPECT_NEAR(Db(r.Rms(0, Ms(300), Ms(500)) / in), c.expectedDb, c.tolerance) << c.centre << " Hz " << c.gain;
    }
}

// Each decibel of level above the threshold leaves 1 / ratio of a decibel; below it the
// sound passes as it is; the gain comes after; the sound comes the predelay late.
TEST_F(SoundEffectsTest, TheCompressorReducesTheLevelAboveItsThreshold)
{
    const struct {
        float gain, threshold, ratio;
        double level, expectedDb;
    } cases[] = {
        {0, -20, 4, 0.5, -20 + (Db(0.5) + 20) / 4},
        {0, -20, 1, 0.5, Db(0.5)},
        {6, -10, 10, 0.5, -10 + (Db(0.5) + 10) / 10 + 6},
        {0, -30, 100, 0.25, -30 + (Db(0.25) + 30) / 100},
        {0, -20, 4, 0.05, Db(0.05)},
        {-12, -60, 2, 0.05, -60 + (Db(0.05) + 60) / 2 - 12},
    };
    for (const auto& c : cases) {
        const int32_t id = PlayWith(ConstantWave(Ms(400), c.level), kEffectCompressor);
        ASSERT_TRUE(SoundSample_SetCompressor(id, {c.gain, 0.01f, 50, c.threshold, c.ratio, 0}));
        const Rendered r = Render(Ms(400));
        SoundSample_Stop(id);
        SoundSample_Free(id);
        const double stored = Stored(c.level);
        EXPECT_NEAR(Db(r.Rms(0, Ms(100), Ms(300))), c.expectedDb + Db(stored / c.level), 0.02)
            << c.threshold << " " << c.ratio << " " << c.level;
    }
    const int32_t id = PlayWith(ConstantWave(Ms(100), 0.5), kEffectCompressor);
    ASSERT_TRUE(SoundSample_SetCompressor(id, {0, 0.01f, 50, 0, 1, 4}));
    const Rendered r = Render(Ms(20));
    EXPECT_EQ(r.Peak(0, 176), 0.0);  // 4 ms is 176.4 frames
    EXPECT_NEAR(r.At(Ms(10), 0), Stored(0.5), 1e-6);
}

// The distortion drives the sound into clipping: a quiet sound passes at the drive
// and gain's level, and past the clipping a louder sound comes out no louder.
TEST_F(SoundEffectsTest, DistortionClipsLoudSounds)
{
    auto peak = [this](double amplitude) {
        const int32_t id = PlayWith(SineWave(Ms(400), amplitude, 100), kEffectDistortion);
        const Rendered r = Render(Ms(400));
        SoundSample_Stop(id);
        SoundSample_Free(id);
        return r.Peak(Ms(100), Ms(300));
    };
    const RDistortionParams p;
    const double linear = std::pow(10.0, (p.gain + p.edge * 0.6) / 20);  // -9 dB
    const double ceiling = std::pow(10.0, p.gain / 20);                  // -18 dB
    EXPECT_NEAR(peak(0.02) / 0.02, linear, linear * 0.02);
    const double half = peak(0.5), full = peak(1.0);
    EXPECT_LT(full / half, 1.1);
    EXPECT_LT(full, ceiling * 1.3);
    EXPECT_GT(full, ceiling * 0.9);
    // A clipped sine is flat-topped: most of its time is spent near its peak.
    const int32_t id = PlayWith(SineWave(Ms(400), 1.0, 100), kEffectDistortion);
    ASSERT_GE(id, 0);
    const Rendered r = Render(Ms(400));
    EXPECT_GT(r.Rms(0, Ms(100), Ms(300)) / r.Peak(Ms(100), Ms(300)), 0.8);  // a sine's is 0.707
}

// The reverberation falls by 60 dB over the reverb time beside the sound; the room
// reverb adds its first reflections 7 ms after the sound, 36 dB below it.
TEST_F(SoundEffectsTest, TheReverbsDieAwayOverTheirTime)
{
    const double x = Stored(0.5);
    const int32_t id = PlayWith(ImpulseWave(Ms(1200)), kEffectReverb);
    ASSERT_TRUE(SoundSample_SetReverb(id, {0, 0, 1000, 0.999f}));
    const Rendered r = Render(Ms(1200));
    EXPECT_NEAR(r.At(0, 0), x, 1e-6);
    const double fall = Db(r.Rms(0, Ms(200), Ms(300)) / r.Rms(0, Ms(700), Ms(800)));
    EXPECT_NEAR(fall, 30, 3);
    // The mix sets the reverberation's level beside the sound.
    SoundSample_Stop(id);
    SoundSample_SetEffects(id, kEffectReverb);
    ASSERT_TRUE(SoundSample_SetReverb(id, {0, -20, 1000, 0.999f}));
    SoundSample_Play(id, false);
    const Rendered quieter = Render(Ms(300));
    EXPECT_NEAR(Db(r.Rms(0, Ms(200), Ms(300)) / quieter.Rms(0, Ms(200), Ms(300))), 20, 0.1);
    // The input gain lowers sound and reverberation alike.
    SoundSample_Stop(id);
    SoundSample_SetEffects(id, kEffectReverb);
    ASSERT_TRUE(SoundSample_SetReverb(id, {-6, 0, 1000, 0.999f}));
    SoundSample_Play(id, false);
    EXPECT_NEAR(Render(Ms(10)).At(0, 0), x * std::pow(10.0, -6 / 20.0), 1e-6);

    SoundSample_Stop(id);
    SoundSample_SetEffects(id, kEffectRoomReverb);
    SoundSample_Play(id, false);
    const Rendered room = Render(Ms(1500));
    EXPECT_NEAR(room.At(0, 0), x, 1e-6);
    EXPECT_EQ(room.Peak(1, 308), 0.0);
    // 7 ms is 308.7 frames.
    EXPECT_NEAR(room.At(308, 0) + room.At(309, 0), x * std::pow(10.0, (-10 - 26.02) / 20), 1e-6);
    const double roomFall = Db(room.Rms(0, Ms(200), Ms(300)) / room.Rms(0, Ms(945), Ms(1045)));
    EXPECT_GT(roomFall, 25);
    EXPECT_LT(roomFall, 38);
}

TEST_F(SoundEffectsTest, RecordsOutOfRangeAndEffectsNotInTheChainAreRefused)
{
    const int32_t id = Load(ImpulseWave(Ms(500)));
    ASSERT_GE(id, 0);
    // No chain yet: nothing takes a record.
    EXPECT_FALSE(SoundSample_SetEcho(id, {}));
    SoundSample_SetEffects(id, 127 + 128 + 256);
    const float nan = std::nanf("");
    const struct {
        const char* name;
        bool (*set)(int32_t, float);
    } outOfRange[] = {
        {"chorus mix", [](int32_t s, float v) { return SoundSample_SetChorus(s, {v, 10, 25, 1.1f, 1, 16, 3}); }},
        {"chorus feedback", [](int32_t s, float v) { return SoundSample_SetChorus(s, {50, 10, v, 1.1f, 1, 16, 3}); }},
        {"chorus delay", [](int32_t s, float v) { return SoundSample_SetChorus(s, {50, 10, 25, 1.1f, 1, v, 3}); }},
        {"flanger delay", [](int32_t s, float v) { return SoundSample_SetFlanger(s, {50, 100, -50, 0.25f, 1, v, 2}); }},
        {"flanger frequency", [](int32_t s, float v) { return SoundSample_SetFlanger(s, {50, 100, -50, v, 1, 2, 2}); }},
        {"echo feedback", [](int32_t s, float v) { return SoundSample_SetEcho(s, {50, v, 500, 500, 0}); }},
        {"echo left delay", [](int32_t s, float v) { return SoundSample_SetEcho(s, {50, 50, v, 500, 0}); }},
        {"equaliser centre", [](int32_t s, float v) { return SoundSample_SetEqualizer(s, {v, 12, 0}); }},
        {"equaliser gain", [](int32_t s, float v) { return SoundSample_SetEqualizer(s, {8000, 12, v}); }},
        {"reverb time", [](int32_t s, float v) { return SoundSample_SetReverb(s, {0, 0, v, 0.001f}); }},
        {"reverb ratio", [](int32_t s, float v) { return SoundSample_SetReverb(s, {0, 0, 1000, v}); }},
        {"compressor release", [](int32_t s, float v) { return SoundSample_SetCompressor(s, {0, 10, v, -20, 3, 4}); }},
        {"compressor ratio", [](int32_t s, float v) { return SoundSample_SetCompressor(s, {0, 10, 200, -20, v, 4}); }},
    };
    // Values just outside each field's range, and NaN.
    const float outside[][2] = {{-1, 101}, {-100, 100}, {-0.5f, 20.5f}, {-0.1f, 4.1f}, {-0.1f, 10.1f},
                                {-1, 101},  {0.5f, 2001}, {79, 16001}, {-15.5f, 15.5f}, {0, 3001},
                                {0, 1},     {49, 3001},   {0.5f, 101}};
    static_assert(std::size(outside) == std::size(outOfRange));
    for (size_t k = 0; k < std::size(outOfRange); ++k) {
        for (float v : {outside[k][0], outside[k][1], nan})
            EXPECT_FALSE(outOfRange[k].set(id, v)) << outOfRange[k].name << " " << v;
    }
    EXPECT_FALSE(SoundSample_SetChorus(id, {50, 10, 25, 1.1f, 2, 16, 3}));  // waveform
    EXPECT_FALSE(SoundSample_SetChorus(id, {50, 10, 25, 1.1f, 1, 16, 5}));  // phase
    EXPECT_FALSE(SoundSample_SetEcho(id, {50, 50, 500, 500, 2}));
    EXPECT_FALSE(SoundSample_SetGargle(id, {0, 0}));
    EXPECT_FALSE(SoundSample_SetGargle(id, {1001, 0}));
    EXPECT_FALSE(SoundSample_SetGargle(id, {20, 2}));
    // The ends of the ranges are in them.
    EXPECT_TRUE(SoundSample_SetChorus(id, {100, 100, -99, 10, 0, 20, 4}));
    EXPECT_TRUE(SoundSample_SetFlanger(id, {0, 0, 99, 0, 1, 4, 0}));
    EXPECT_TRUE(SoundSample_SetEcho(id, {0, 100, 1, 2000, 1}));
    EXPECT_TRUE(SoundSample_SetGargle(id, {1000, 1}));
    EXPECT_TRUE(SoundSample_SetEqualizer(id, {16000, 36, -15}));
    EXPECT_TRUE(SoundSample_SetReverb(id, {-96, -96, 3000, 0.999f}));
    EXPECT_TRUE(SoundSample_SetCompressor(id, {60, 500, 3000, -60, 100, 4}));

    // A refused record leaves the effect as it was.
    SoundSample_SetEffects(id, kEffectEcho);
    ASSERT_TRUE(SoundSample_SetEcho(id, {50, 0, 100, 100, 0}));
    EXPECT_FALSE(SoundSample_SetEcho(id, {50, 0, 0, 100, 0}));
    EXPECT_FALSE(SoundSample_SetGargle(id, {20, 0}));  // not in the chain
    SoundSample_Play(id, false);
    EXPECT_EQ(Peaks(Render(Ms(300)), 0, 1e-6), (std::vector<int>{0, Ms(100)}));
    // A slot that does not exist takes nothing.
    EXPECT_FALSE(SoundSample_SetEcho(id + 5, {}));
}

// Chains and parameters take effect from the next block mixed, while the sound plays;
// a new chain starts from the starting parameters.
TEST_F(SoundEffectsTest, EffectsChangeWhileTheSoundPlays)
{
    const double x = Stored(0.5);
    const int32_t id = PlayWith(ConstantWave(Ms(100), 0.5), 0, true);
    EXPECT_NEAR(Render(Ms(50)).At(Ms(25), 0), x, 1e-6);
    SoundSample_SetEffects(id, kEffectGargle);
    ASSERT_TRUE(SoundSample_IsPlaying(id));
    // The starting gargle: a triangle at 20 Hz, silent at the start of each cycle.
    Rendered r = Render(Ms(100));
    EXPECT_NEAR(r.At(0, 0), 0.0, 1e-6);
    EXPECT_NEAR(r.At(441, 0), 0.4 * x, 1e-6);  // a fifth into its cycle
    ASSERT_TRUE(SoundSample_SetGargle(id, {10, 1}));
    r = Render(Ms(100));
    EXPECT_GT(r.Rms(0, Ms(0), Ms(40)), 0.0);
    EXPECT_EQ(r.Rms(0, Ms(60), Ms(90)), 0.0);
    SoundSample_SetEffects(id, 0);
    EXPECT_NEAR(Render(Ms(50)).Rms(0, 0, Ms(50)), x, 1e-6);
}

// What an echo holds still sounds after the sound has ended; a stop silences it at once.
TEST_F(SoundEffectsTest, AnEchoRingsOnAfterTheSoundEndsUntilStopped)
{
    const double x = Stored(0.5);
    const int32_t id = PlayWith(ImpulseWave(Ms(10)), kEffectEcho);
    ASSERT_TRUE(SoundSample_SetEcho(id, {50, 50, 1500, 1500, 0}));
    Rendered r = Render(Ms(3100));
    EXPECT_FALSE(SoundSample_IsPlaying(id));
    EXPECT_EQ(Peaks(r, 0, 1e-6), (std::vector<int>{0, Ms(1500), Ms(3000)}));
    EXPECT_NEAR(r.At(Ms(3000), 0), x * 0.25, 1e-6);

    SoundSample_Play(id, false);
    Render(Ms(100));
    SoundSample_Stop(id);
    EXPECT_EQ(Render(Ms(2000)).Peak(0, Ms(2000)), 0.0);
}

}  // namespace
