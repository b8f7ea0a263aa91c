// The engine measured on what the loopback output renders: waves and MIDI play and loop,
// stop, overlap and replace each other as their kinds ask; volume, pan, fades, the
// master volume and 3-D placement give the levels the settings stand for.
#include <gtest/gtest.h>

#include "tests/sound/SoundTestData.h"

namespace {

using namespace soundtest;

TEST_F(SoundTest, AWaveRendersSampleForSample)
{
    const auto wave = WaveBytes(2000, 2, kRate, [](int f, int c) { return (c == 0 ? 1 : -1) * (f % 100) / 200.0; });
    const int32_t id = Load(wave);
    ASSERT_GE(id, 0);
    SoundSample_Play(id, false);
    const Rendered r = Render(3000);
    for (int f : {0, 1, 99, 150, 1999})
        for (int c : {0, 1})
            EXPECT_FLOAT_EQ(r.At(f, c), float((c == 0 ? 1 : -1) * std::lround((f % 100) / 200.0 * 32767) / 32768.0))
                << "frame " << f << " channel " << c;
    // Played once: silence after its end, and it no longer plays.
    EXPECT_EQ(r.Peak(2000, 3000), 0.0);
    EXPECT_FALSE(SoundSample_IsPlaying(id));
}

TEST_F(SoundTest, ALoopingWavePlaysPastItsLengthUntilStopped)
{
    const int32_t id = Load(SineWave(Ms(250), 0.5, 441));
    ASSERT_GE(id, 0);
    SoundSample_Play(id, true);
    const Rendered r = Render(Ms(1000));
    EXPECT_TRUE(SoundSample_IsPlaying(id));
    // Four lengths in, every stretch holds the whole sine.
    for (int q = 0; q < 4; ++q)
        EXPECT_NEAR(r.Rms(0, Ms(250 * q), Ms(250 * (q + 1))), 0.5 / std::sqrt(2.0), 2e-3) << "length " << q;
    SoundSample_Stop(id);
    EXPECT_FALSE(SoundSample_IsPlaying(id));
    EXPECT_EQ(Render(Ms(100)).Peak(0, Ms(100)), 0.0);
}

TEST_F(SoundTest, TwoPlaysOfANormalSoundOverlap)
{
    const int32_t id = Load(ConstantWave(Ms(200), 0.25));
    ASSERT_GE(id, 0);
    SoundSample_Play(id, false);
    const Rendered first = Render(Ms(100));
    SoundSample_Play(id, false);
    const Rendered both = Render(Ms(200));
    EXPECT_NEAR(first.At(Ms(50), 0), 0.25, 1e-4);
    // For 100 ms both plays sound, then the second alone.
    EXPECT_NEAR(both.At(Ms(50), 0), 0.5, 1e-4);
    EXPECT_NEAR(both.At(Ms(150), 0), 0.25, 1e-4);
}

TEST_F(SoundTest, BackgroundMusicReplacesTheMusicBeforeIt)
{
    const int32_t a = Load(ConstantWave(Ms(500), 0.25), kSoundBackground);
    const int32_t b = Load(ConstantWave(Ms(500), 0.125), kSoundBackground);
    const int32_t n = Load(ConstantWave(Ms(500), 0.0625), kSoundNormal);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    SoundSample_Play(n, true);
    SoundSample_Play(a, true);
    EXPECT_NEAR(Render(Ms(50)).At(Ms(25), 0), 0.25 + 0.0625, 1e-4);
    SoundSample_Play(b, true);
    const Rendered r = Render(Ms(50));
    // The music is b alone; the normal sound plays on beside it.
    EXPECT_NEAR(r.At(Ms(25), 0), 0.125 + 0.0625, 1e-4);
    EXPECT_FALSE(SoundSample_IsPlaying(a));
    EXPECT_TRUE(SoundSample_IsPlaying(b));
    // Playing the same music again starts it over rather than doubling it.
    SoundSample_Play(b, true);
    EXPECT_NEAR(Render(Ms(50)).At(Ms(25), 0), 0.125 + 0.0625, 1e-4);
}

TEST_F(SoundTest, VolumeAndPanGiveTheChannelLevels)
{
    struct Case {
        double volume, pan;
        int32_t centibels, panCentibels;
    };
    // Volume x is round(x * 9600) - 9600 hundredths of a decibel; pan p attenuates the
    // other side by round(p * 10000). Both are clamped to their ranges.
    const Case cases[] = {
        {1.0, 0.0, 0, 0},          {0.5, 0.0, -4800, 0},       {0.75, 0.25, -2400, 2500},
        {1.0, -0.5, 0, -5000},     {1.0, 1.0, 0, 10000},       {2.0, -3.0, 0, -10000},
        {0.0, 0.0, -9600, 0},      {-1.0, 0.1, -9600, 1000},
    };
    const int32_t id = Load(ConstantWave(Ms(100), 0.5));
    ASSERT_GE(id, 0);
    for (const Case& c : cases) {
        EXPECT_EQ(Sound_VolumeToCentibels(c.volume), c.centibels) << c.volume;
        EXPECT_EQ(Sound_PanToCentibels(c.pan), c.panCentibels) << c.pan;
        SoundSample_SetVolume(id, c.volume, 0);
        SoundSample_SetPan(id, c.pan);
        SoundSample_Play(id, true);
        const Rendered r = Render(Ms(20));
        SoundSample_Stop(id);
        const double gain = std::pow(10.0, c.centibels / 2000.0);
        const double left = c.panCentibels > 0 ? (c.panCentibels >= 10000 ? 0 : std::pow(10.0, -c.panCentibels / 2000.0)) : 1;
        const double right = c.panCentibels < 0 ? (c.panCentibels <= -10000 ? 0 : std::pow(10.0, c.panCentibels / 2000.0)) : 1;
        EXPECT_NEAR(r.At(Ms(10), 0), 0.5 * gain * left, 1e-5) << c.volume << " " << c.pan;
        EXPECT_NEAR(r.At(Ms(10), 1), 0.5 * gain * right, 1e-5) << c.volume << " " << c.pan;
    }
}

TEST_F(SoundTest, AFadeReachesItsLevelAtItsTime)
{
    const int32_t id = Load(ConstantWave(Ms(100), 0.5));
    ASSERT_GE(id, 0);
    SoundSample_Play(id, true);
    SoundSample_SetVolume(id, 0.5, 1000);
    const Rendered r = Render(Ms(1500));
    // A straight line in decibels from 0 to -48 dB over one second.
    EXPECT_NEAR(r.At(0, 0), 0.5, 1e-4);
    EXPECT_NEAR(r.At(Ms(500), 0), 0.5 * std::pow(10.0, -2400 / 2000.0), 1e-4);
    EXPECT_NEAR(r.At(Ms(1000), 0), 0.5 * std::pow(10.0, -4800 / 2000.0), 1e-5);
    EXPECT_NEAR(r.At(Ms(1400), 0), 0.5 * std::pow(10.0, -4800 / 2000.0), 1e-5);
    // The level falls all the way, never below its end.
    EXPECT_GT(r.At(Ms(900), 0), r.At(Ms(1000), 0));
    // A fade to the lowest volume (-96 dB) leaves the sound playing; a volume restores it
    // at once.
    SoundSample_SetVolume(id, 0, 1000);
    EXPECT_NEAR(Render(Ms(1100)).At(Ms(1050), 0), 0.5 * std::pow(10.0, -9600 / 2000.0), 1e-7);
    EXPECT_TRUE(SoundSample_IsPlaying(id));
    SoundSample_SetVolume(id, 1, 0);
    EXPECT_NEAR(Render(Ms(10)).At(0, 0), 0.5, 1e-4);
}

TEST_F(SoundTest, TheMasterVolumeScalesEverySoundAndItsMaximumIsUnity)
{
    EXPECT_EQ(Sound_MasterToCentibels(0), -10000);
    EXPECT_EQ(Sound_MasterToCentibels(1), 1000);
    EXPECT_EQ(Sound_MasterToCentibels(2), 1000);
    EXPECT_EQ(Sound_MasterToCentibels(0.5), -4500);
    EXPECT_DOUBLE_EQ(Sound_ClampTempo(0), 0.01);
    EXPECT_DOUBLE_EQ(Sound_ClampTempo(1000), 100);
    const int32_t id = Load(ConstantWave(Ms(100), 1.0));
    SoundSample_Play(id, true);
    // Full volume at the loudest master setting is full scale, not above it.
    EXPECT_NEAR(Render(Ms(10)).At(Ms(5), 0), 1.0, 1e-4);
    Sound_SetMasterVolume(0.5);
    EXPECT_NEAR(Render(Ms(10)).At(Ms(5), 0), std::pow(10.0, -5500 / 2000.0), 1e-5);
    Sound_SetMasterVolume(0);
    EXPECT_EQ(Render(Ms(10)).Peak(0, Ms(10)), 0.0);
}

// A 3-D sound straight ahead keeps its direction, so what changes between two renders is
// the distance gain alone.
TEST_F(SoundTest, A3DSoundFallsOffWithDistanceAndOutsideItsCone)
{
    const int32_t id = Load(ConstantWave(Ms(100), 0.5), kSound3D);
    ASSERT_GE(id, 0);
    auto level = [&] {
        SoundSample_Play(id, true);
        const Rendered r = Render(Ms(40));
        SoundSample_Stop(id);
        return r.Rms(0, Ms(20), Ms(40)) + r.Rms(1, Ms(20), Ms(40));
    };
    SoundSample_Set3DDistance(id, 2, 100);
    SoundSample_Set3DPosition(id, 0, 0, 2);
    const double atMinimum = level();
    ASSERT_GT(atMinimum, 0.1);
    SoundSample_Set3DPosition(id, 0, 0, 1);
    EXPECT_NEAR(level() / atMinimum, 1.0, 1e-3);  // nearer than the minimum: no louder
    SoundSample_Set3DPosition(id, 0, 0, 8);
    EXPECT_NEAR(level() / atMinimum, 2.0 / 8.0, 1e-3);
    SoundSample_Set3DPosition(id, 0, 0, 400);
    EXPECT_NEAR(level() / atMinimum, 2.0 / 100.0, 1e-3);  // beyond the maximum: no softer
    // A cone pointing back at the listener is heard in full; pointing away, at its
    // outside volume (0.5 gives -50 dB).
    SoundSample_Set3DPosition(id, 0, 0, 2);
    SoundSample_Set3DCone(id, 60, 120, 0, 0, -1, 0.5);
    EXPECT_NEAR(level() / atMinimum, 1.0, 1e-3);
    SoundSample_Set3DCone(id, 60, 120, 0, 0, 1, 0.5);
    EXPECT_NEAR(level() / atMinimum, std::pow(10.0, -5000 / 2000.0), 1e-4);
    // Left of the listener is louder on the left.
    SoundSample_Set3DCone(id, 360, 360, 0, 0, 1, 1);
    SoundSample_Set3DPosition(id, -2, 0, 0);
    SoundSample_Play(id, true);
    const Rendered side = Render(Ms(40));
    EXPECT_GT(side.Rms(0, Ms(20), Ms(40)), 2 * side.Rms(1, Ms(20), Ms(40)));
}

TEST_F(SoundTest, AMidiFilePlaysAndLoopsPastItsLength)
{
    // A note for a quarter second in a track of half a second.
    const auto midi = MidiBytes(240, 480);
    const int32_t once = Load(midi);
    const int32_t looped = Load(midi);
    ASSERT_GE(once, 0);
    ASSERT_GE(looped, 0);
    SoundSample_Play(once, false);
    const Rendered a = Render(Ms(1600));
    EXPECT_GT(a.Rms(0, 0, Ms(250)), 0.005);
    EXPECT_FALSE(SoundSample_IsPlaying(once));
    SoundSample_Play(looped, true);
    const Rendered b = Render(Ms(1600));
    EXPECT_TRUE(SoundSample_IsPlaying(looped));
    // The same data renders the same.
    for (int f : {100, 5000, 10000})
        EXPECT_EQ(a.At(f, 0), b.At(f, 0)) << f;
    // Past the track's end the looping one strikes its note again; the other is silent.
    EXPECT_GT(b.Rms(0, Ms(1500), Ms(1600)), 0.005);
    EXPECT_LT(a.Rms(0, Ms(1500), Ms(1600)), 1e-4);
    SoundSample_Stop(looped);
    EXPECT_EQ(Render(Ms(50)).Peak(0, Ms(50)), 0.0);
}

// MIDI music sits at the level of the game's sampled sounds: one piano note at velocity
// 100 peaks between -12 and -3 dB of full scale, and a chord of six such notes does not
// reach full scale.
TEST_F(SoundTest, MidiMusicPlaysAtTheLevelOfSampledSounds)
{
    const int32_t note = Load(MidiBytes(480, 960));
    const int32_t chord = Load(ChordBytes({48, 55, 60, 64, 67, 72}, 100, 480, 960));
    ASSERT_GE(note, 0);
    ASSERT_GE(chord, 0);
    SoundSample_Play(note, false);
    const double notePeak = Render(Ms(1000)).Peak(0, Ms(1000));
    EXPECT_GE(notePeak, std::pow(10.0, -12 / 20.0));
    EXPECT_LE(notePeak, std::pow(10.0, -3 / 20.0));
    SoundSample_Stop(note);
    SoundSample_Play(chord, false);
    EXPECT_LT(Render(Ms(1000)).Peak(0, Ms(1000)), 1.0);
}

// MIDI files that give the synthesiser's player nothing to loop over: no note at all,
// or no length. Looped, each plays nothing and ends, and the engine goes on.
TEST_F(SoundTest, AMidiLoopWithoutNotesOrLengthPlaysNothingAndEnds)
{
    auto file = [](std::vector<uint8_t> track) {
        track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});  // the end of the track
        std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
        const uint32_t n = uint32_t(track.size());
        b.insert(b.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
        b.insert(b.end(), track.begin(), track.end());
        return b;
    };
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"an empty track", file({})},
        {"a tempo and a program, no note", file({0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20, 0x00, 0xC0, 0x00})},
        {"a second of rests", file({0x00, 0xC0, 0x00, 0x83, 0x60, 0xB0, 0x07, 0x64})},
        {"a note struck silently", file({0x00, 0x90, 60, 0x00, 0x83, 0x60, 0x80, 60, 0x40})},
        {"a note of no length", file({0x00, 0x90, 60, 0x64, 0x00, 0x80, 60, 0x40})},
    };
    for (const auto& c : cases) {
        const int32_t id = Load(c.bytes);
        ASSERT_GE(id, 0) << c.what;
        SoundSample_Play(id, true);
        const Rendered r = Render(Ms(200));
        EXPECT_EQ(r.Peak(0, Ms(200)), 0.0) << c.what;
        EXPECT_FALSE(SoundSample_IsPlaying(id)) << c.what;
        SoundSample_Free(id);
    }
    // The engine still plays what has notes.
    const int32_t id = Load(MidiBytes(240, 480));
    SoundSample_Play(id, true);
    EXPECT_GT(Render(Ms(200)).Rms(0, 0, Ms(200)), 0.005);
    EXPECT_TRUE(SoundSample_IsPlaying(id));
}

TEST_F(SoundTest, TheMasterTempoSpeedsMidiUp)
{
    const int32_t id = Load(MidiBytes(240, 2400));  // five seconds long
    ASSERT_GE(id, 0);
    Sound_SetMasterTempo(4);
    SoundSample_Play(id, false);
    (void)Render(Ms(1500));
    EXPECT_FALSE(SoundSample_IsPlaying(id));  // done in a quarter of its time
    Sound_SetMasterTempo(1);
    SoundSample_Play(id, false);
    (void)Render(Ms(1500));
    EXPECT_TRUE(SoundSample_IsPlaying(id));
}

TEST_F(SoundTest, OnlyWavesAndMidiLoadIntoSlots)
{
    const std::vector<uint8_t> noise = {'O', 'g', 'g', 'S', 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(Load(noise), -1);
    auto damaged = ConstantWave(100, 0.5);
    damaged.resize(20);  // RIFF WAVE with no format
    EXPECT_EQ(Load(damaged), -1);
    auto midi = MidiBytes(240, 480);
    midi[7] = 5;  // a header chunk of the wrong size
    EXPECT_EQ(Load(midi), -1);
    midi.resize(18);  // no track
    EXPECT_EQ(Load(midi), -1);
    EXPECT_EQ(Sound_SampleCount(), 1);  // the slot tried is free again
    EXPECT_FALSE(Sound_Samples[0].inuse);
    // A free slot is taken again before the table grows.
    const int32_t a = Load(ConstantWave(10, 0.1));
    const int32_t b = Load(ConstantWave(10, 0.1));
    const int32_t c = Load(ConstantWave(10, 0.1));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    SoundSample_Free(0);
    EXPECT_EQ(Load(ConstantWave(10, 0.1)), 0);
}

TEST_F(SoundTest, AWaveAtAnotherRateIsPlayedAtItsOwnPitch)
{
    const int32_t id = Load(SineWave(22050, 0.5, 1000, 22050));
    ASSERT_GE(id, 0);
    SoundSample_Play(id, false);
    const Rendered r = Render(Ms(1100));
    // One second long at the output rate too, with its level kept.
    EXPECT_NEAR(r.Rms(0, Ms(100), Ms(900)), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_EQ(r.Peak(Ms(1010), Ms(1100)), 0.0);
    int crossings = 0;
    for (int f = Ms(100) + 1; f < Ms(200); ++f)
        crossings += (r.At(f - 1, 0) < 0) != (r.At(f, 0) < 0);
    EXPECT_NEAR(crossings, 200, 2);  // 1000 Hz: 200 sign changes in 100 ms
}

}  // namespace
