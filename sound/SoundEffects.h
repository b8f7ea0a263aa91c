#pragma once
// The effects a sound plays through: one serial chain per slot, built from the effect
// bits in a fixed order, each effect with its own parameter record. The chain is our own
// signal processing on the samples the mixer feeds the slot's source, block by block, so
// effects and their parameters can change while the sound plays.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Audio.h"
#include "sound/SoundEffectParams.h"

// The effect bits.
enum : int32_t {
    kEffectChorus = 1,
    kEffectEcho = 2,
    kEffectFlanger = 4,
    kEffectGargle = 8,
    kEffectReverb = 16,
    kEffectCompressor = 32,
    kEffectEqualizer = 64,
    kEffectDistortion = 128,
    kEffectRoomReverb = 256,
};

enum class SoundEffectKind { Chorus, Echo, Flanger, Gargle, Equalizer, Reverb, Compressor, Distortion, RoomReverb };

// A record whose every field is in its range (a NaN never is); a chain refuses the others.
[[nodiscard]] bool SoundEffect_InRange(const RChorusParams& p);
[[nodiscard]] bool SoundEffect_InRange(const REchoParams& p);
[[nodiscard]] bool SoundEffect_InRange(const RFlangerParams& p);
[[nodiscard]] bool SoundEffect_InRange(const RGargleParams& p);
[[nodiscard]] bool SoundEffect_InRange(const REqualizerParams& p);
[[nodiscard]] bool SoundEffect_InRange(const RReverbParams& p);
[[nodiscard]] bool SoundEffect_InRange(const RCompressorParams& p);

// The effects the bits ask for, in the order they play: chorus, echo, flanger, gargle,
// equaliser, reverb, compressor, distortion, room reverb. Other bits are ignored.
std::vector<SoundEffectKind> SoundEffect_ChainOrder(int32_t bits);

class CSoundEffect;

// A chain of effects on one slot; it is the filter of the slot's source.
class CSoundEffectChain final : public platform::AudioFilter {
public:
    // Every effect of the bits with its starting parameters.
    explicit CSoundEffectChain(int32_t bits, int rate = platform::kAudioSampleRate);
    ~CSoundEffectChain() override;
    CSoundEffectChain(const CSoundEffectChain&) = delete;
    CSoundEffectChain& operator=(const CSoundEffectChain&) = delete;

    const std::vector<SoundEffectKind>& Kinds() const { return m_kinds; }
    [[nodiscard]] bool Has(SoundEffectKind kind) const;

    // New parameters for the effect of the record's kind; false, changing nothing, when
    // the chain has no such effect or a field is out of range. Not thread-safe on its own:
    // a chain that plays is changed with the mixer held.
    [[nodiscard]] bool Set(const RChorusParams& p);
    [[nodiscard]] bool Set(const REchoParams& p);
    [[nodiscard]] bool Set(const RFlangerParams& p);
    [[nodiscard]] bool Set(const RGargleParams& p);
    [[nodiscard]] bool Set(const REqualizerParams& p);
    [[nodiscard]] bool Set(const RReverbParams& p);
    [[nodiscard]] bool Set(const RCompressorParams& p);

    // The records the chain's effects play with (those it lacks keep their starting ones).
    const RSoundEffectParams& Params() const { return m_params; }

    void Process(float* frames, int n) override;
    [[nodiscard]] bool Ringing() const override;
    void Reset() override;

private:
    CSoundEffect* Find(SoundEffectKind kind) const;

    std::vector<SoundEffectKind> m_kinds;
    std::vector<std::unique_ptr<CSoundEffect>> m_effects;
    RSoundEffectParams m_params;
    // The longest time the chain can stay quiet and still sound again from what it holds
    // (an echo's delay), and how long its output has been quiet.
    int64_t m_memory = 0;
    int64_t m_quiet = 0;
};
