#pragma once
// The calls of the MIDI module (FluidSynth), loaded on the first synthesiser.
#include "platform/Module.h"
#include "platform/audio/AudioVoice.h"

namespace platform::audio {

struct RMidiCalls {
    // Null when the synthesiser or its soundfont does not load.
    Synth* (*createSynth)(int rate);
    // A voice on a synthesiser the module made.
    Voice* (*createVoice)(const std::shared_ptr<Clip>& clip, bool loop, Synth* synth, double tempo);
};

}  // namespace platform::audio
