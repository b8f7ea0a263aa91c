#pragma once
// The effects of a chain, each one a small processor of stereo frames with its own
// parameters and memory. Private to the chain (sound/SoundEffects.cpp).
#include <cstdint>
#include <vector>

#include "sound/SoundEffectParams.h"

// One effect of a chain.
class CSoundEffect {
public:
    virtual ~CSoundEffect() = default;
    // n stereo frames (left, right) in place.
    virtual void Process(float* frames, int n) = 0;
    // Forgets what it was fed; its parameters stay.
    virtual void Reset() = 0;
};

// A ring of past samples of one channel, read back at a delay of a fraction of frames.
class CDelayLine {
public:
    // Room for delays up to `frames`.
    void Resize(int frames);
    void Write(float x)
    {
        m_buffer[m_pos] = x;
        m_pos = (m_pos + 1) & m_mask;
    }
    // The sample written `delay` writes ago (1 is the last one), between two samples by a
    // straight line; delays are held within the room the line has.
    float Read(double delay) const;
    void Clear();

private:
    float At(size_t back) const { return m_buffer[(m_pos - back) & m_mask]; }
    std::vector<float> m_buffer;
    size_t m_mask = 0;
    size_t m_pos = 0;
};

// A second-order filter of one channel (direct form, transposed).
class CBiquad {
public:
    void SetPeak(double rate, double centre, double octaves, double gainDb);
    void SetLowPass(double rate, double cutoff);
    void SetBandPass(double rate, double centre, double bandwidthHz);
    double Run(double x)
    {
        const double y = m_b0 * x + m_z1;
        m_z1 = m_b1 * x - m_a1 * y + m_z2;
        m_z2 = m_b2 * x - m_a2 * y;
        // What has died away is let go before it becomes a denormal number.
        if (m_z1 > -1e-25 && m_z1 < 1e-25)
            m_z1 = 0;
        if (m_z2 > -1e-25 && m_z2 < 1e-25)
            m_z2 = 0;
        return y;
    }
    void Clear() { m_z1 = m_z2 = 0; }

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);
    double m_b0 = 1, m_b1 = 0, m_b2 = 0, m_a1 = 0, m_a2 = 0;
    double m_z1 = 0, m_z2 = 0;
};

// A swinging delay: the chorus and the flanger, which differ in their ranges.
class CModulatedDelay final : public CSoundEffect {
public:
    CModulatedDelay(int rate, double maxDelayMs);
    void SetParams(float wetDryMix, float depth, float feedback, float frequency, int32_t waveform, float delay,
                   int32_t phase);
    void Process(float* frames, int n) override;
    void Reset() override;

private:
    double m_rate;
    double m_mix = 0, m_depth = 0, m_feedback = 0, m_step = 0, m_delay = 0, m_phaseOffset = 0;
    int32_t m_waveform = 1;
    double m_cycle = 0;  // where the swing is, in cycles
    CDelayLine m_lines[2];
};

class CEchoEffect final : public CSoundEffect {
public:
    explicit CEchoEffect(int rate);
    void SetParams(const REchoParams& p);
    void Process(float* frames, int n) override;
    void Reset() override;

private:
    double m_rate;
    REchoParams m_params;
    double m_delays[2] = {0, 0};
    CDelayLine m_lines[2];
};

class CGargleEffect final : public CSoundEffect {
public:
    explicit CGargleEffect(int rate) : m_rate(rate) {}
    void SetParams(const RGargleParams& p) { m_params = p; }
    void Process(float* frames, int n) override;
    void Reset() override { m_cycle = 0; }

private:
    double m_rate;
    RGargleParams m_params;
    double m_cycle = 0;
};

class CEqualizerEffect final : public CSoundEffect {
public:
    explicit CEqualizerEffect(int rate) : m_rate(rate) {}
    void SetParams(const REqualizerParams& p);
    void Process(float* frames, int n) override;
    void Reset() override;

private:
    double m_rate;
    CBiquad m_filters[2];
};

// The reverberation both reverbs share: parallel feedback combs whose high frequencies
// die away faster, then two all-pass diffusers, per channel.
class CReverbCore {
public:
    explicit CReverbCore(int rate);
    // The time to fall by 60 dB (ms) and the high frequencies' share of it.
    void SetDecay(double timeMs, double highFreqRatio);
    double Run(int channel, double x);
    void Clear();

private:
    static constexpr int kCombs = 4;
    static constexpr int kAllPasses = 2;
    struct RComb {
        CDelayLine line;
        double delay = 0, gain = 0, damping = 0, low = 0;
    };
    struct RAllPass {
        CDelayLine line;
        double delay = 0;
    };
    double m_rate;
    RComb m_combs[2][kCombs];
    RAllPass m_allPasses[2][kAllPasses];
};

class CReverbEffect final : public CSoundEffect {
public:
    explicit CReverbEffect(int rate) : m_core(rate) {}
    void SetParams(const RReverbParams& p);
    void Process(float* frames, int n) override;
    void Reset() override { m_core.Clear(); }

private:
    CReverbCore m_core;
    double m_in = 1, m_mix = 1;
};

// The room reverb: early reflections, then the reverberation of a medium room.
class CRoomReverbEffect final : public CSoundEffect {
public:
    explicit CRoomReverbEffect(int rate);
    void Process(float* frames, int n) override;
    void Reset() override;

private:
    CReverbCore m_core;
    CDelayLine m_lines[2];
    double m_reflections, m_late;
    double m_reflectionsDelay = 0, m_lateDelay = 0;
};

class CCompressorEffect final : public CSoundEffect {
public:
    explicit CCompressorEffect(int rate);
    void SetParams(const RCompressorParams& p);
    void Process(float* frames, int n) override;
    void Reset() override;

private:
    double m_rate;
    RCompressorParams m_params;
    double m_attack = 0, m_release = 0, m_predelay = 0, m_makeUp = 0;
    double m_envelope = 0;
    CDelayLine m_lines[2];
};

class CDistortionEffect final : public CSoundEffect {
public:
    explicit CDistortionEffect(int rate);
    void Process(float* frames, int n) override;
    void Reset() override;

private:
    double m_drive, m_gain;
    CBiquad m_lowPass[2], m_band[2];
};
