#pragma once
// What the media commands need to know of a wave or a MIDI file: how long it plays, and
// a copy of it that plays only a stretch of it (from a position to another), so a play
// can start anywhere and stop where it was told. Times are whole milliseconds.
#include <cstdint>
#include <vector>

struct RMediaEvent {
    int64_t tick = 0;
    std::vector<uint8_t> bytes;  // with its status byte
};

struct RMediaFile {
    enum Kind { None, Wave, Midi };
    Kind kind = None;
    int64_t lengthMs = 0;
    // A wave: its format chunk and where its samples lie.
    std::vector<uint8_t> format;
    std::vector<uint8_t> samples;
    int64_t byteRate = 0;
    int64_t blockAlign = 0;
    // A MIDI file: its time division and the events of every track in order; the end of
    // each track.
    uint16_t division = 0;
    std::vector<std::vector<RMediaEvent>> tracks;
    std::vector<int64_t> trackEnds;
    std::vector<std::pair<int64_t, int64_t>> tempos;  // tick, microseconds a beat
};

// Reads a RIFF WAVE or a standard MIDI file; false (kind None) for anything else. A MIDI
// track that breaks off keeps the events before the break.
[[nodiscard]] bool MediaFile_Read(const std::vector<uint8_t>& bytes, RMediaFile& out);
// The file's bytes that play [fromMs, toMs) of it (to its end when toMs is at or beyond
// its length); empty when nothing is left to play.
std::vector<uint8_t> MediaFile_Cut(const RMediaFile& file, int64_t fromMs, int64_t toMs);
