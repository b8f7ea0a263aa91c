#include "sound/SoundEffectUnits.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

double Frames(double ms, double rate) { return ms * rate / 1000.0; }

// A swing between -1 and 1 that starts at 0 and rises: a sine or a triangle.
double Swing(double cycle, int32_t waveform)
{
    cycle -= std::floor(cycle);
    if (waveform == 1)
        return std::sin(2 * kPi * cycle);
    if (cycle < 0.25)
        return 4 * cycle;
    if (cycle < 0.75)
        return 2 - 4 * cycle;
    return 4 * cycle - 4;
}

// Moves a position in cycles on, kept within [0, 1).
void Advance(double& cycle, double step)
{
    cycle += step;
    if (cycle >= 1)
        cycle -= std::floor(cycle);
}

}  // namespace

void CDelayLine::Resize(int frames)
{
    size_t size = 4;
    while (size < size_t(std::max(frames, 0)) + 3)
        size *= 2;
    m_buffer.assign(size, 0.0f);
    m_mask = size - 1;
    m_pos = 0;
}

float CDelayLine::Read(double delay) const
{
    const double longest = double(m_mask) - 1;
    delay = std::clamp(delay, 1.0, longest);
    const size_t whole = size_t(delay);
    const double part = delay - double(whole);
    const float a = At(whole), b = At(whole + 1);
    return float(a + (b - a) * part);
}

void CDelayLine::Clear()
{
    std::fill(m_buffer.begin(), m_buffer.end(), 0.0f);
    m_pos = 0;
}

// The filters are the usual second-order sections of audio equalisers.
void CBiquad::Set(double b0, double b1, double b2, double a0, double a1, double a2)
{
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = a1 / a0;
    m_a2 = a2 / a0;
}

void CBiquad::SetPeak(double rate, double centre, double octaves, double gainDb)
{
    const double a = std::pow(10.0, gainDb / 40.0);
    const double w = 2 * kPi * centre / rate;
    const double alpha = std::sin(w) * std::sinh(std::log(2.0) / 2 * octaves * w / std::sin(w));
    Set(1 + alpha * a, -2 * std::cos(w), 1 - alpha * a, 1 + alpha / a, -2 * std::cos(w), 1 - alpha / a);
}

void CBiquad::SetLowPass(double rate, double cutoff)
{
    const double w = 2 * kPi * std::min(cutoff, rate * 0.45) / rate;
    const double alpha = std::sin(w) / std::sqrt(2.0);
    const double c = std::cos(w);
    Set((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + alpha, -2 * c, 1 - alpha);
}

void CBiquad::SetBandPass(double rate, double centre, double bandwidthHz)
{
    const double w = 2 * kPi * std::min(centre, rate * 0.45) / rate;
    const double q = centre / std::max(bandwidthHz, 1.0);
    const double alpha = std::sin(w) / (2 * q);
    Set(alpha, 0, -alpha, 1 + alpha, -2 * std::cos(w), 1 - alpha);
}

// The chorus and the flanger: a copy of the sound delayed by a time that swings around
// its middle, fed back into itself and mixed with the sound.
CModulatedDelay::CModulatedDelay(int rate, double maxDelayMs) : m_rate(rate)
{
    for (CDelayLine& line : m_lines)
        line.Resize(int(std::ceil(Frames(2 * maxDelayMs, rate))) + 2);
}

void CModulatedDelay::SetParams(float wetDryMix, float depth, float feedback, float frequency, int32_t waveform,
                                float delay, int32_t phase)
{
    m_mix = wetDryMix / 100.0;
    m_depth = depth / 100.0;
    m_feedback = feedback / 100.0;
    m_step = frequency / m_rate;
    m_waveform = waveform;
    m_delay = Frames(delay, m_rate);
    m_phaseOffset = (phase - 2) * 0.25;
}

void CModulatedDelay::Process(float* frames, int n)
{
    for (int k = 0; k < n; ++k) {
        for (int c = 0; c < 2; ++c) {
            const double swing = Swing(m_cycle + (c == 1 ? m_phaseOffset : 0), m_waveform);
            const double x = frames[2 * k + c];
            const double wet = m_lines[c].Read(m_delay * (1 + m_depth * swing));
            m_lines[c].Write(float(x + m_feedback * wet));
            frames[2 * k + c] = float(x * (1 - m_mix) + wet * m_mix);
        }
        Advance(m_cycle, m_step);
    }
}

void CModulatedDelay::Reset()
{
    for (CDelayLine& line : m_lines)
        line.Clear();
    m_cycle = 0;
}

CEchoEffect::CEchoEffect(int rate) : m_rate(rate)
{
    for (CDelayLine& line : m_lines)
        line.Resize(int(std::ceil(Frames(2000, rate))) + 2);
    SetParams(m_params);
}

void CEchoEffect::SetParams(const REchoParams& p)
{
    m_params = p;
    m_delays[0] = Frames(p.leftDelay, m_rate);
    m_delays[1] = Frames(p.rightDelay, m_rate);
}

// Each side repeats after its own delay; with the pan delay the repeats of one side are
// fed into the other's, so they move from side to side.
void CEchoEffect::Process(float* frames, int n)
{
    const double mix = m_params.wetDryMix / 100.0, feedback = m_params.feedback / 100.0;
    const bool cross = m_params.panDelay != 0;
    for (int k = 0; k < n; ++k) {
        const double wet[2] = {m_lines[0].Read(m_delays[0]), m_lines[1].Read(m_delays[1])};
        for (int c = 0; c < 2; ++c) {
            const double x = frames[2 * k + c];
            m_lines[c].Write(float(x + feedback * wet[cross ? 1 - c : c]));
            frames[2 * k + c] = float(x * (1 - mix) + wet[c] * mix);
        }
    }
}

void CEchoEffect::Reset()
{
    for (CDelayLine& line : m_lines)
        line.Clear();
}

// The sound's level swings between silence and full at the rate: up and down in a
// straight line (triangle), or full for the first half of each cycle and silent for
// the second (square).
void CGargleEffect::Process(float* frames, int n)
{
    const double step = m_params.rate / m_rate;
    for (int k = 0; k < n; ++k) {
        const double level = m_params.waveShape == 1 ? (m_cycle < 0.5 ? 1.0 : 0.0) : 1 - std::fabs(1 - 2 * m_cycle);
        frames[2 * k] = float(frames[2 * k] * level);
        frames[2 * k + 1] = float(frames[2 * k + 1] * level);
        Advance(m_cycle, step);
    }
}

void CEqualizerEffect::SetParams(const REqualizerParams& p)
{
    for (CBiquad& filter : m_filters)
        filter.SetPeak(m_rate, p.centre, p.bandwidth / 12.0, p.gain);
}

void CEqualizerEffect::Process(float* frames, int n)
{
    for (int k = 0; k < 2 * n; ++k)
        frames[k] = float(m_filters[k & 1].Run(frames[k]));
}

void CEqualizerEffect::Reset()
{
    for (CBiquad& filter : m_filters)
        filter.Clear();
}

namespace {

// Comb and all-pass delays in ms, the right side's a little longer than the left's so
// that the two sides do not sound as one.
constexpr double kCombMs[2][4] = {{29.7, 37.1, 41.1, 43.7}, {30.3, 37.7, 41.9, 44.3}};
constexpr double kAllPassMs[2][2] = {{5.0, 1.7}, {5.3, 1.9}};
constexpr double kAllPassGain = 0.7;

}  // namespace

CReverbCore::CReverbCore(int rate) : m_rate(rate)
{
    for (int c = 0; c < 2; ++c) {
        for (int k = 0; k < kCombs; ++k) {
            m_combs[c][k].delay = Frames(kCombMs[c][k], rate);
            m_combs[c][k].line.Resize(int(std::ceil(m_combs[c][k].delay)) + 2);
        }
        for (int k = 0; k < kAllPasses; ++k) {
            m_allPasses[c][k].delay = Frames(kAllPassMs[c][k], rate);
            m_allPasses[c][k].line.Resize(int(std::ceil(m_allPasses[c][k].delay)) + 2);
        }
    }
    SetDecay(1000, 0.5);
}

// A comb that comes round after d seconds falls by 60 dB in the time t when each round
// takes 10^(-3 d / t) of what went in; its high frequencies, which fall in t * ratio,
// are held back further by a one-pole low pass in the loop.
void CReverbCore::SetDecay(double timeMs, double highFreqRatio)
{
    const double t = timeMs / 1000.0;
    for (auto& side : m_combs)
        for (RComb& comb : side) {
            const double d = comb.delay / m_rate;
            comb.gain = std::pow(10.0, -3 * d / t);
            const double high = std::pow(10.0, -3 * d / t * (1 / highFreqRatio - 1));
            comb.damping = (1 - high) / (1 + high);
        }
}

double CReverbCore::Run(int channel, double x)
{
    double sum = 0;
    for (RComb& comb : m_combs[channel]) {
        const double back = comb.line.Read(comb.delay);
        comb.low = (1 - comb.damping) * back + comb.damping * comb.low;
        if (comb.low > -1e-25 && comb.low < 1e-25)
            comb.low = 0;
        const double y = comb.gain * comb.low;
        comb.line.Write(float(x + y));
        sum += y;
    }
    double y = sum / kCombs;
    for (RAllPass& pass : m_allPasses[channel]) {
        const double back = pass.line.Read(pass.delay);
        const double w = y + kAllPassGain * back;
        pass.line.Write(float(w));
        y = back - kAllPassGain * w;
    }
    return y;
}

void CReverbCore::Clear()
{
    for (auto& side : m_combs)
        for (RComb& comb : side) {
            comb.line.Clear();
            comb.low = 0;
        }
    for (auto& side : m_allPasses)
        for (RAllPass& pass : side)
            pass.line.Clear();
}

void CReverbEffect::SetParams(const RReverbParams& p)
{
    m_in = DbToGain(p.inGain);
    m_mix = DbToGain(p.reverbMix);
    m_core.SetDecay(p.reverbTime, p.highFreqRatio);
}

// The sound at its input level, and beside it its reverberation at the mix level.
void CReverbEffect::Process(float* frames, int n)
{
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < 2; ++c) {
            const double x = frames[2 * k + c] * m_in;
            frames[2 * k + c] = float(x + m_mix * m_core.Run(c, x));
        }
}

namespace {

// The room: the reverberation 10 dB below the sound, within it the first reflections
// 26 dB down after 7 ms and the reverberation 2 dB up after 18 ms, falling by 60 dB in
// 1.49 s, its high frequencies in 0.83 of that.
constexpr double kRoomLevelDb = -10;
constexpr double kRoomReflectionsDb = -26.02;
constexpr double kRoomLateDb = 2;
constexpr double kRoomReflectionsMs = 7;
constexpr double kRoomLateMs = 18;
constexpr double kRoomDecayMs = 1490;
constexpr double kRoomHighFreqRatio = 0.83;

}  // namespace

CRoomReverbEffect::CRoomReverbEffect(int rate)
    : m_core(rate),
      m_reflections(DbToGain(kRoomLevelDb + kRoomReflectionsDb)),
      m_late(DbToGain(kRoomLevelDb + kRoomLateDb))
{
    m_core.SetDecay(kRoomDecayMs, kRoomHighFreqRatio);
    for (CDelayLine& line : m_lines)
        line.Resize(int(std::ceil(Frames(kRoomLateMs, rate))) + 2);
    m_reflectionsDelay = Frames(kRoomReflectionsMs, rate);
    m_lateDelay = Frames(kRoomLateMs, rate);
}

void CRoomReverbEffect::Process(float* frames, int n)
{
    for (int k = 0; k < n; ++k)
        for (int c = 0; c < 2; ++c) {
            const double x = frames[2 * k + c];
            m_lines[c].Write(float(x));
            const double early = m_lines[c].Read(m_reflectionsDelay + 1);
            const double late = m_core.Run(c, m_lines[c].Read(m_lateDelay + 1));
            frames[2 * k + c] = float(x + m_reflections * early + m_late * late);
        }
}

void CRoomReverbEffect::Reset()
{
    m_core.Clear();
    for (CDelayLine& line : m_lines)
        line.Clear();
}

CCompressorEffect::CCompressorEffect(int rate) : m_rate(rate)
{
    for (CDelayLine& line : m_lines)
        line.Resize(int(std::ceil(Frames(4, rate))) + 2);
    SetParams(m_params);
}

void CCompressorEffect::SetParams(const RCompressorParams& p)
{
    m_params = p;
    m_attack = std::exp(-1.0 / Frames(p.attack, m_rate));
    m_release = std::exp(-1.0 / Frames(p.release, m_rate));
    m_predelay = Frames(p.predelay, m_rate);
    m_makeUp = p.gain;
}

// The level of the louder side is followed by an envelope that rises at the attack's
// pace and falls at the release's; each decibel of it above the threshold leaves
// 1 / ratio decibel in the output. The sound itself comes the predelay later, so the
// envelope has risen when a sudden loud sound arrives.
void CCompressorEffect::Process(float* frames, int n)
{
    const double slope = 1 - 1 / double(m_params.ratio);
    for (int k = 0; k < n; ++k) {
        const double left = frames[2 * k], right = frames[2 * k + 1];
        const double level = std::max(std::fabs(left), std::fabs(right));
        const double keep = level > m_envelope ? m_attack : m_release;
        m_envelope = keep * m_envelope + (1 - keep) * level;
        if (m_envelope < 1e-25)
            m_envelope = 0;
        const double over = m_envelope > 0 ? 20 * std::log10(m_envelope) - m_params.threshold : 0;
        const double gain = DbToGain(m_makeUp - (over > 0 ? over * slope : 0));
        m_lines[0].Write(float(left));
        m_lines[1].Write(float(right));
        const double delay = m_predelay + 1;
        frames[2 * k] = float(m_lines[0].Read(delay) * gain);
        frames[2 * k + 1] = float(m_lines[1].Read(delay) * gain);
    }
}

void CCompressorEffect::Reset()
{
    m_envelope = 0;
    for (CDelayLine& line : m_lines)
        line.Clear();
}

CDistortionEffect::CDistortionEffect(int rate)
{
    const RDistortionParams p;
    // The edge drives the sound into the clipping by up to 60 dB.
    m_drive = DbToGain(p.edge * 0.6);
    m_gain = DbToGain(p.gain);
    for (int c = 0; c < 2; ++c) {
        m_lowPass[c].SetLowPass(rate, p.preLowpassCutoff);
        m_band[c].SetBandPass(rate, p.postEqCentre, p.postEqBandwidth);
    }
}

// The sound, its highest frequencies taken out, is driven and clipped at full scale;
// the band of the harmonics the clipping adds is brought out once more, and the whole
// taken down to the gain.
void CDistortionEffect::Process(float* frames, int n)
{
    for (int k = 0; k < 2 * n; ++k) {
        const int c = k & 1;
        const double driven = m_lowPass[c].Run(frames[k]) * m_drive;
        const double clipped = std::clamp(driven, -1.0, 1.0);
        frames[k] = float(m_gain * (clipped + m_band[c].Run(clipped - driven)));
    }
}

void CDistortionEffect::Reset()
{
    for (int c = 0; c < 2; ++c) {
        m_lowPass[c].Clear();
        m_band[c].Clear();
    }
}
