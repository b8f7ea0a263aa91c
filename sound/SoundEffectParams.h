#pragma once
// The parameter records of the sound effects: what the chain (sound/SoundEffects.h) is
// given and what each of its effects (sound/SoundEffectUnits.h) plays with.
#include <cstdint>

// The parameter records, with the values a new chain starts with. Reals are single
// precision; the waveform, phase, pan-delay, rate and shape fields are whole numbers.
// Mixes, depths and feedbacks are percentages, delays and times milliseconds, gains and
// levels decibels, frequencies hertz.
struct RChorusParams {
    float wetDryMix = 50;   // 0..100: the share of the delayed copy in the output
    float depth = 10;       // 0..100: how far the delay swings around its middle
    float feedback = 25;    // -99..99: the share of the copy fed back into the delay
    float frequency = 1.1f; // 0..10: the swing's rate
    int32_t waveform = 1;   // 0 triangle, 1 sine
    float delay = 16;       // 0..20: the middle of the swing
    int32_t phase = 3;      // 0..4: the right swing behind the left by -180, -90, 0, 90, 180 degrees
};
struct REchoParams {
    float wetDryMix = 50;   // 0..100
    float feedback = 50;    // 0..100: each repeat's share of the one before
    float leftDelay = 500;  // 1..2000
    float rightDelay = 500; // 1..2000
    int32_t panDelay = 0;   // 0..1: 1 sends each repeat to the other side
};
struct RFlangerParams {
    float wetDryMix = 50;   // as the chorus, with shorter delays
    float depth = 100;
    float feedback = -50;
    float frequency = 0.25f;
    int32_t waveform = 1;
    float delay = 2;        // 0..4
    int32_t phase = 2;
};
struct RGargleParams {
    int32_t rate = 20;      // 1..1000: the rate of the amplitude swing
    int32_t waveShape = 0;  // 0 triangle, 1 square
};
struct REqualizerParams {
    float centre = 8000;    // 80..16000
    float bandwidth = 12;   // 1..36 semitones
    float gain = 0;         // -15..15 at the centre
};
struct RReverbParams {
    float inGain = 0;            // -96..0: the level of what enters
    float reverbMix = 0;         // -96..0: the level of the reverberation beside the sound
    float reverbTime = 1000;     // 0.001..3000: time to fall by 60 decibels
    float highFreqRatio = 0.001f; // 0.001..0.999: the high frequencies' time as a share of it
};
struct RCompressorParams {
    float gain = 0;         // -60..60: applied after the compression
    float attack = 10;      // 0.01..500: how fast the level follows a rise
    float release = 200;    // 50..3000: how fast it follows a fall
    float threshold = -20;  // -60..0: the level above which the sound is compressed
    float ratio = 3;        // 1..100: the rise in level for each decibel of output above the threshold
    float predelay = 4;     // 0..4: how far the level looks ahead of the sound
};
// The distortion and the room reverb have no setter; they always play with these.
struct RDistortionParams {
    float gain = -18;             // after the clipping
    float edge = 15;              // 0..100: how hard it drives into the clipping
    float postEqCentre = 2400;    // the band of the clipping's harmonics that is brought out
    float postEqBandwidth = 2400;
    float preLowpassCutoff = 8000; // what is above it is taken out before the clipping
};

// The records of every effect that has one, as a chain holds them.
struct RSoundEffectParams {
    RChorusParams chorus;
    REchoParams echo;
    RFlangerParams flanger;
    RGargleParams gargle;
    REqualizerParams equalizer;
    RReverbParams reverb;
    RCompressorParams compressor;
};
