// Effect records as game code sends them: any bits, any numbers. A record is taken only
// when every field is in its range, and whatever the chain takes, what it plays stays a
// finite sound.
#include <cmath>
#include <cstring>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/FuzzTarget.h"
#include "sound/SoundEffects.h"

namespace {

class CInput {
public:
    CInput(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool Take(void* out, size_t n)
    {
        if (m_size - m_at < n)
            return false;
        std::memcpy(out, m_data + m_at, n);
        m_at += n;
        return true;
    }
    const uint8_t* Rest() const { return m_data + m_at; }
    size_t RestSize() const { return m_size - m_at; }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

// Seven words, each read as a real and as a whole number, fill the record of the kind.
bool Apply(CSoundEffectChain& chain, uint8_t kind, const float* f, const int32_t* w)
{
    switch (kind % 7) {
    case 0: {
        const RChorusParams p{f[0], f[1], f[2], f[3], w[4], f[5], w[6]};
        const bool taken = chain.Set(p);
        bvfuzz::Check(!taken || SoundEffect_InRange(p), "a chorus out of range was taken");
        return taken;
    }
    case 1: {
        const REchoParams p{f[0], f[1], f[2], f[3], w[4]};
        const bool taken = chain.Set(p);
        bvfuzz::Check(!taken || SoundEffect_InRange(p), "an echo out of range was taken");
        return taken;
    }
    case 2: {
        const RFlangerParams p{f[0], f[1], f[2], f[3], w[4], f[5], w[6]};
        const bool taken = chain.Set(p);
        bvfuzz::Check(!taken || SoundEffect_InRange(p), "a flanger out of range was taken");
        return taken;
    }
    case 3: {
        const RGargleParams p{w[0], w[1]};
        const bool taken = chain.Set(p);
        bvfuzz::Check(!taken || SoundEffect_InRange(p), "a gargle out of range was taken");
        return taken;
    }
    case 4: {
        const REqualizerParams p{f[0], f[1], f[2]};
        const bool taken = chain.Set(p);
        bvfuzz::Check(!taken || SoundEffect_InRange(p), "an equaliser out of range was taken");
        return taken;
    }
    case 5: {
        const RReverbParams p{f[0], f[1], f[2], f[3]};
        const bool taken = chain.Set(p);
        bvfuzz::Check(!taken || SoundEffect_InRange(p), "a reverb out of range was taken");
        return taken;
    }
    default: {
        const RCompressorParams p{f[0], f[1], f[2], f[3], f[4], f[5]};
        const bool taken = chain.Set(p);
        bvfuzz::Check(!taken || SoundEffect_InRange(p), "a compressor out of range was taken");
        return taken;
    }
    }
}

constexpr int kBlock = 256;

// A block of the sound, made from the input's bytes (an impulse when there are none),
// through the chain.
void Play(CSoundEffectChain& chain, const uint8_t* sound, size_t size, size_t& at)
{
    std::vector<float> frames(2 * kBlock, 0.0f);
    for (size_t k = 0; k < frames.size(); ++k)
        frames[k] = size > 0 ? float(int8_t(sound[at++ % size])) / 128.0f : (k < 2 && at++ == 0 ? 1.0f : 0.0f);
    chain.Process(frames.data(), kBlock);
    for (float v : frames)
        bvfuzz::Check(std::isfinite(v), "the chain played a sample that is not a finite number");
}

}  // namespace

static void SoundEffectsTarget_Initialise()
{
    bvfuzz::StartUp();
}

// The input: the effect bits (4 bytes), records (a kind byte, then seven 4-byte words)
// until a kind byte of 255, then the sound as signed bytes.
static int SoundEffectsTarget_TestOneInput(const uint8_t* data, size_t size)
{
    CInput in(data, size);
    int32_t bits = 0;
    if (!in.Take(&bits, 4))
        return 0;
    CSoundEffectChain chain(bits);
    bvfuzz::Check(chain.Kinds() == SoundEffect_ChainOrder(bits), "the chain is not the one its bits give");
    std::vector<std::vector<uint8_t>> records;
    uint8_t kind = 0;
    while (in.Take(&kind, 1) && kind != 255) {
        std::vector<uint8_t> record(1 + 28, 0);
        record[0] = kind;
        if (!in.Take(record.data() + 1, 28))
            break;
        records.push_back(std::move(record));
    }
    const uint8_t* sound = in.Rest();
    const size_t soundSize = in.RestSize();
    size_t at = 0;
    Play(chain, sound, soundSize, at);
    for (const auto& record : records) {
        float f[7];
        int32_t w[7];
        std::memcpy(f, record.data() + 1, 28);
        std::memcpy(w, record.data() + 1, 28);
        (void)Apply(chain, record[0], f, w);
        Play(chain, sound, soundSize, at);
    }
    chain.Reset();
    Play(chain, sound, soundSize, at);
    (void)chain.Ringing();
    return 0;
}

BV_FUZZ_TARGET(sound_effects, SoundEffectsTarget_Initialise, SoundEffectsTarget_TestOneInput);
