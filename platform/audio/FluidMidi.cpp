// MIDI through FluidSynth: the synthesiser with the General MIDI soundfont and the voices
// that play on it, a module of its own loaded on the first synthesiser.
#include <fluidsynth.h>

#include <cstring>
#include <mutex>

#include "platform/audio/MidiModule.h"

namespace platform::audio {

namespace {

constexpr const char* kSoundFontPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// The synthesiser's own gain (0.2) leaves a note some 28 dB under a sampled sound of the
// same game. This one puts a piano note struck at velocity 100 near -10 dB of full scale,
// where the game's waves sit, and leaves a chord of six such notes under full scale.
constexpr double kSynthGain = 2.5;

void Fluid_Quiet()
{
    static std::once_flag once;
    std::call_once(once, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
            fluid_set_log_function(level, nullptr, nullptr);
    });
}

class FluidSynth final : public Synth {
public:
    ~FluidSynth() override
    {
        if (m_synth)
            delete_fluid_synth(m_synth);
        if (m_settings)
            delete_fluid_settings(m_settings);
    }
    fluid_synth_t* Get() const { return m_synth; }

    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
};

class MidiVoice : public Voice {
public:
    MidiVoice(std::shared_ptr<Clip> clip, bool loop, FluidSynth* synth, double tempo)
        : m_clip(std::move(clip)), m_synth(synth), m_loop(loop)
    {
        fluid_synth_system_reset(m_synth->Get());
        m_player = new_fluid_player(m_synth->Get());
        if (!m_player)
            return;
        if (fluid_player_add_mem(m_player, m_clip->bytes->data(), m_clip->bytes->size()) != FLUID_OK)
            return;
        fluid_player_set_loop(m_player, loop ? -1 : 0);
        fluid_player_set_tempo(m_player, FLUID_PLAYER_TEMPO_INTERNAL, tempo);
        m_ok = fluid_player_play(m_player) == FLUID_OK;
    }

    ~MidiVoice() override
    {
        if (m_player) {
            fluid_player_stop(m_player);
            delete_fluid_player(m_player);
        }
        fluid_synth_all_sounds_off(m_synth->Get(), -1);
    }

    bool Mix(float* out, int n) override
    {
        if (!m_ok) {
            std::memset(out, 0, sizeof(float) * 2 * size_t(n));
            return false;
        }
        // Interleaved straight into out: the left channel at even places, right at odd.
        fluid_synth_write_float(m_synth->Get(), n, out, 0, 2, out, 1, 2);
        // The player does not call itself done at the end of the data, so the voice ends
        // once the last tick has passed and the last note has died away.
        const bool pastEnd = fluid_player_get_current_tick(m_player) >= fluid_player_get_total_ticks(m_player);
        m_ok = fluid_player_get_status(m_player) == FLUID_PLAYER_PLAYING &&
               (m_loop || !pastEnd || fluid_synth_get_active_voice_count(m_synth->Get()) > 0);
        return m_ok;
    }

    void SetTempo(double tempo) override
    {
        if (m_player)
            fluid_player_set_tempo(m_player, FLUID_PLAYER_TEMPO_INTERNAL, tempo);
    }

private:
    std::shared_ptr<Clip> m_clip;
    FluidSynth* m_synth;
    bool m_loop;
    fluid_player_t* m_player = nullptr;
    bool m_ok = false;
};

Synth* Synth_Create(int rate)
{
    Fluid_Quiet();
    auto s = std::make_unique<FluidSynth>();
    s->m_settings = new_fluid_settings();
    if (!s->m_settings)
        return nullptr;
    // Rendering is driven by the mixer, so the player keeps time by the samples it is
    // asked for: the same data always renders the same.
    fluid_settings_setstr(s->m_settings, "player.timing-source", "sample");
    fluid_settings_setnum(s->m_settings, "synth.sample-rate", rate);
    fluid_settings_setint(s->m_settings, "synth.cpu-cores", 1);
    fluid_settings_setint(s->m_settings, "synth.threadsafe-api", 0);
    fluid_settings_setnum(s->m_settings, "synth.gain", kSynthGain);
    s->m_synth = new_fluid_synth(s->m_settings);
    if (!s->m_synth || fluid_synth_sfload(s->m_synth, kSoundFontPath, 1) == FLUID_FAILED)
        return nullptr;
    return s.release();
}

Voice* Voice_CreateMidi(const std::shared_ptr<Clip>& clip, bool loop, Synth* synth, double tempo)
{
    return new MidiVoice(clip, loop, static_cast<FluidSynth*>(synth), tempo);
}

const RMidiCalls kCalls = {Synth_Create, Voice_CreateMidi};

}  // namespace

}  // namespace platform::audio

BV_MODULE_ENTRY const void* bv_module_midi(int version)
{
    return version == platform::kModuleVersion ? &platform::audio::kCalls : nullptr;
}
