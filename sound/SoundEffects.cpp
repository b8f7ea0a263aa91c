/*
 * Turns effect bits into a serial chain that alters blocks of stereo frames in place. The
 * constructor picks the kinds in table order and builds one effect for each, so m_kinds and
 * m_effects run in parallel and Find can match one to the other. Each Set finds its effect, checks
 * the record's ranges, hands the record over and only then keeps a copy for Params(). Process also
 * counts how long the output has been quiet, and Ringing compares that count with the chain's
 * memory in frames.
 */
#include "sound/SoundEffects.h"

#include <cmath>

#include "sound/SoundEffectUnits.h"

namespace {

// NaN is in no range. Real fields are compared as the single-precision numbers they
// are, so that the ends of a range (0.999 as a float) are in it.
bool In(float value, float low, float high) { return value >= low && value <= high; }
bool InWhole(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

struct RChainEntry {
    int32_t bit;
    SoundEffectKind kind;
};

// The order in which the effects of the bits play.
constexpr RChainEntry kChainOrder[] = {
    {kEffectChorus, SoundEffectKind::Chorus},         {kEffectEcho, SoundEffectKind::Echo},
    {kEffectFlanger, SoundEffectKind::Flanger},       {kEffectGargle, SoundEffectKind::Gargle},
    {kEffectEqualizer, SoundEffectKind::Equalizer},   {kEffectReverb, SoundEffectKind::Reverb},
    {kEffectCompressor, SoundEffectKind::Compressor}, {kEffectDistortion, SoundEffectKind::Distortion},
    {kEffectRoomReverb, SoundEffectKind::RoomReverb},
};

// Each limit serves three places: the room given to the delay lines in Effect_Create, the largest
// delay SoundEffect_InRange accepts, and the memory below. Accepting longer delays without making
// room for them would break the match between record and line.
constexpr double kChorusMaxDelayMs = 20;
constexpr double kFlangerMaxDelayMs = 4;

// How long, at most, each effect can hold something back before it sounds: a swinging
// delay up to twice its longest middle, an echo its longest delay, the gargle half of
// its slowest cycle, a reverb its longest comb and predelay, the compressor its
// predelay. A chain that has been quiet longer than the sum of its effects' has nothing
// left to sound.
double Effect_MemoryMs(SoundEffectKind kind)
{
    // These figures follow the accepted ranges, so widening a range means revisiting its figure
    // here. The echo's 2000 is its largest left or right delay, the gargle's 500 is half a cycle
    // at a rate of 1, and the compressor's 5 leaves a margin over its predelay of at most 4.
    switch (kind) {
    case SoundEffectKind::Chorus: return 2 * kChorusMaxDelayMs;
    case SoundEffectKind::Echo: return 2000;
    case SoundEffectKind::Flanger: return 2 * kFlangerMaxDelayMs;
    case SoundEffectKind::Gargle: return 500;
    case SoundEffectKind::Equalizer: return 10;
    case SoundEffectKind::Reverb: return 60;
    case SoundEffectKind::Compressor: return 5;
    case SoundEffectKind::Distortion: return 10;
    case SoundEffectKind::RoomReverb: return 80;
    }
    return 0;
}

// Below this an output sample counts as silence (-100 dB).
constexpr float kQuiet = 1e-5f;

}  // namespace

bool SoundEffect_InRange(const RChorusParams& p)
{
    return In(p.wetDryMix, 0, 100) && In(p.depth, 0, 100) && In(p.feedback, -99, 99) && In(p.frequency, 0, 10) &&
           InWhole(p.waveform, 0, 1) && In(p.delay, 0, float(kChorusMaxDelayMs)) && InWhole(p.phase, 0, 4);
}

bool SoundEffect_InRange(const REchoParams& p)
{
    return In(p.wetDryMix, 0, 100) && In(p.feedback, 0, 100) && In(p.leftDelay, 1, 2000) &&
           In(p.rightDelay, 1, 2000) && InWhole(p.panDelay, 0, 1);
}

bool SoundEffect_InRange(const RFlangerParams& p)
{
    return In(p.wetDryMix, 0, 100) && In(p.depth, 0, 100) && In(p.feedback, -99, 99) && In(p.frequency, 0, 10) &&
           InWhole(p.waveform, 0, 1) && In(p.delay, 0, float(kFlangerMaxDelayMs)) && InWhole(p.phase, 0, 4);
}

bool SoundEffect_InRange(const RGargleParams& p) { return InWhole(p.rate, 1, 1000) && InWhole(p.waveShape, 0, 1); }

bool SoundEffect_InRange(const REqualizerParams& p)
{
    return In(p.centre, 80, 16000) && In(p.bandwidth, 1, 36) && In(p.gain, -15, 15);
}

bool SoundEffect_InRange(const RReverbParams& p)
{
    return In(p.inGain, -96, 0) && In(p.reverbMix, -96, 0) && In(p.reverbTime, 0.001f, 3000) &&
           In(p.highFreqRatio, 0.001f, 0.999f);
}

bool SoundEffect_InRange(const RCompressorParams& p)
{
    return In(p.gain, -60, 60) && In(p.attack, 0.01f, 500) && In(p.release, 50, 3000) && In(p.threshold, -60, 0) &&
           In(p.ratio, 1, 100) && In(p.predelay, 0, 4);
}

std::vector<SoundEffectKind> SoundEffect_ChainOrder(int32_t bits)
{
    std::vector<SoundEffectKind> kinds;
    // The table decides the order, not the value of the bits: 80 (64 + 16) gives the equalizer and
    // then the reverb, although the reverb has the lower bit. Each bit has one entry, so no kind
    // appears twice, which Find relies on.
    for (const RChainEntry& entry : kChainOrder)
        if ((bits & entry.bit) != 0)
            kinds.push_back(entry.kind);
    return kinds;
}

namespace {

// The class built for a kind must be the one the chain's Set casts to. Params() reports the
// chain's own m_params, which is not filled from here, so the default records used here and there
// have to agree.
std::unique_ptr<CSoundEffect> Effect_Create(SoundEffectKind kind, int rate)
{
    switch (kind) {
    case SoundEffectKind::Chorus: {
        // Held by its concrete type until the return, because SetParams is not part of
        // CSoundEffect.
        auto e = std::make_unique<CModulatedDelay>(rate, kChorusMaxDelayMs);
        const RChorusParams p;
        e->SetParams(p.wetDryMix, p.depth, p.feedback, p.frequency, p.waveform, p.delay, p.phase);
        return e;
    }
    case SoundEffectKind::Flanger: {
        auto e = std::make_unique<CModulatedDelay>(rate, kFlangerMaxDelayMs);
        const RFlangerParams p;
        e->SetParams(p.wetDryMix, p.depth, p.feedback, p.frequency, p.waveform, p.delay, p.phase);
        return e;
    }
    case SoundEffectKind::Echo: return std::make_unique<CEchoEffect>(rate);
    case SoundEffectKind::Gargle: return std::make_unique<CGargleEffect>(rate);
    case SoundEffectKind::Equalizer: {
        auto e = std::make_unique<CEqualizerEffect>(rate);
        e->SetParams(REqualizerParams());
        return e;
    }
    case SoundEffectKind::Reverb: {
        auto e = std::make_unique<CReverbEffect>(rate);
        e->SetParams(RReverbParams());
        return e;
    }
    case SoundEffectKind::Compressor: return std::make_unique<CCompressorEffect>(rate);
    case SoundEffectKind::Distortion: return std::make_unique<CDistortionEffect>(rate);
    case SoundEffectKind::RoomReverb: return std::make_unique<CRoomReverbEffect>(rate);
    }
    return nullptr;
}

}  // namespace

CSoundEffectChain::CSoundEffectChain(int32_t bits, int rate) : m_kinds(SoundEffect_ChainOrder(bits))
{
    double memoryMs = 0;
    for (SoundEffectKind kind : m_kinds) {
        m_effects.push_back(Effect_Create(kind, rate));
        memoryMs += Effect_MemoryMs(kind);
    }
    // Milliseconds become frames, rounded up so that a part of a frame still counts. Echo and
    // gargle together at a rate of 44100 give 2500 * 44100 / 1000 = 110250 frames.
    m_memory = int64_t(std::ceil(memoryMs * rate / 1000.0));
    // A new chain holds no sound, so it starts as if it had been quiet for long enough and does
    // not ring until something loud comes out.
    m_quiet = m_memory;
}

// Defined here because the header only declares CSoundEffect, and unique_ptr needs the complete
// class to delete it.
CSoundEffectChain::~CSoundEffectChain() = default;

bool CSoundEffectChain::Has(SoundEffectKind kind) const { return Find(kind) != nullptr; }

CSoundEffect* CSoundEffectChain::Find(SoundEffectKind kind) const
{
    for (size_t k = 0; k < m_kinds.size(); ++k)
        if (m_kinds[k] == kind)
            return m_effects[k].get();
    return nullptr;
}

// Chorus and flanger share one class that takes loose fields instead of a record, so these two
// overloads do not go through Chain_SetParams.
bool CSoundEffectChain::Set(const RChorusParams& p)
{
    auto* e = static_cast<CModulatedDelay*>(Find(SoundEffectKind::Chorus));
    if (!e || !SoundEffect_InRange(p))
        return false;
    e->SetParams(p.wetDryMix, p.depth, p.feedback, p.frequency, p.waveform, p.delay, p.phase);
    m_params.chorus = p;
    return true;
}

bool CSoundEffectChain::Set(const RFlangerParams& p)
{
    auto* e = static_cast<CModulatedDelay*>(Find(SoundEffectKind::Flanger));
    if (!e || !SoundEffect_InRange(p))
        return false;
    e->SetParams(p.wetDryMix, p.depth, p.feedback, p.frequency, p.waveform, p.delay, p.phase);
    m_params.flanger = p;
    return true;
}

namespace {

// The other records each go to the one effect class of their kind.
template <typename TEffect, typename TParams>
bool Chain_SetParams(CSoundEffect* effect, const TParams& p, TParams& kept)
{
    if (!effect || !SoundEffect_InRange(p))
        return false;
    // The cast is unchecked: TEffect must be the class Effect_Create builds for the kind that was
    // looked up.
    static_cast<TEffect*>(effect)->SetParams(p);
    kept = p;
    return true;
}

}  // namespace

bool CSoundEffectChain::Set(const REchoParams& p)
{
    return Chain_SetParams<CEchoEffect>(Find(SoundEffectKind::Echo), p, m_params.echo);
}

bool CSoundEffectChain::Set(const RGargleParams& p)
{
    return Chain_SetParams<CGargleEffect>(Find(SoundEffectKind::Gargle), p, m_params.gargle);
}

bool CSoundEffectChain::Set(const REqualizerParams& p)
{
    return Chain_SetParams<CEqualizerEffect>(Find(SoundEffectKind::Equalizer), p, m_params.equalizer);
}

bool CSoundEffectChain::Set(const RReverbParams& p)
{
    return Chain_SetParams<CReverbEffect>(Find(SoundEffectKind::Reverb), p, m_params.reverb);
}

bool CSoundEffectChain::Set(const RCompressorParams& p)
{
    return Chain_SetParams<CCompressorEffect>(Find(SoundEffectKind::Compressor), p, m_params.compressor);
}

void CSoundEffectChain::Process(float* frames, int n)
{
    for (auto& effect : m_effects)
        effect->Process(frames, n);
    // The last frame with either channel above the threshold, or -1 when the whole block is quiet.
    // Samples are interleaved, so sample k belongs to frame k / 2.
    int last = -1;
    for (int k = 0; k < 2 * n; ++k)
        if (std::fabs(frames[k]) > kQuiet)
            last = k / 2;
    // A quiet block extends the running count; a loud one restarts it from the frames after its
    // last loud frame. With n = 4 and the last loud sample at k = 5, last is 2 and the count
    // becomes 1.
    m_quiet = last < 0 ? m_quiet + n : n - 1 - last;
}

// An empty chain has a memory of 0 and so never rings.
bool CSoundEffectChain::Ringing() const { return m_quiet < m_memory; }

void CSoundEffectChain::Reset()
{
    for (auto& effect : m_effects)
        effect->Reset();
    // The effects have just forgotten their sound, so nothing is left to wait for.
    m_quiet = m_memory;
}
