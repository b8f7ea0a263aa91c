#pragma once
// What the mixer reads: clips (the data of a sound) and voices (one playing of a clip,
// with its own read position). PCM voices decode through libsndfile as they are mixed;
// MIDI voices drive a FluidSynth player on their source's synthesiser, in the MIDI module
// (platform/audio/MidiModule.h) loaded on the first synthesiser.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

struct Clip {
    enum class Kind { Pcm, Midi };
    Kind kind = Kind::Pcm;
    // The data, shared by every voice that plays it; empty for a PCM clip read from a file.
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    std::string path;
    int channels = 0;
    int rate = 0;
    int64_t frames = 0;
};

// Checks data and makes a clip of it: a RIFF WAVE or a MIDI file from memory, any
// format the decoders read from a file; none when it does not decode.
std::shared_ptr<Clip> Clip_FromMemory(const uint8_t* data, size_t size);
std::shared_ptr<Clip> Clip_FromFile(const std::string& path);

// One synthesiser with the General MIDI soundfont, kept by a source while it plays MIDI;
// none without the MIDI module or the soundfont.
class Synth {
public:
    static std::unique_ptr<Synth> Create(int rate);
    virtual ~Synth() = default;
};

class Voice {
public:
    virtual ~Voice() = default;
    // Writes n stereo frames (left, right) at the output rate into out; false once the
    // voice has ended (what is left of out is then silence).
    virtual bool Mix(float* out, int n) = 0;
    // MIDI only: the playing speed.
    virtual void SetTempo(double) {}
};

std::unique_ptr<Voice> Voice_Create(const std::shared_ptr<Clip>& clip, bool loop, int rate, Synth* synth, double tempo);

}  // namespace platform::audio
