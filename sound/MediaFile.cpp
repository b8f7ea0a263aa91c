/*
 * Reads a wave or MIDI file into an RMediaFile with its length in ms, and builds a complete file
 * in memory for any stretch of it. A wave is cut by byte offsets. MIDI events are stored with
 * absolute ticks and their own status byte, so CutMidi can drop some and write new delta times for
 * the rest. MidiMicroseconds turns ticks into time using the tempo list, which ReadMidi sorts
 * first, and MidiTick searches it for the way back. The readers may leave `out` half filled when
 * they fail; MediaFile_Read clears it.
 */
#include "sound/MediaFile.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int64_t kDefaultTempo = 500000;  // microseconds a beat: 120 beats a minute

// Numbers are put together byte by byte, so the host's byte order and alignment do not matter.
// RIFF uses the little-endian forms, MIDI the big-endian ones. The caller makes sure that the
// bytes exist.
uint32_t Le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]); }
uint16_t Be16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }

void PutLe32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void PutBe32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        b.push_back(uint8_t(v >> (8 * i)));
}
void PutBe16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}
// Writes a MIDI variable-length number: seven bits a byte, highest group first, with the top bit
// set on all but the last. 200 splits into 1 and 0x48 and is written as 81 48.
void PutVarLen(std::vector<uint8_t>& b, uint64_t v)
{
    // 28 bits are the most that four bytes hold; a larger value would overrun `bytes`.
    v = std::min<uint64_t>(v, 0x0FFFFFFF);
    uint8_t bytes[4];
    int n = 0;
    bytes[n++] = v & 0x7F;
    while ((v >>= 7) != 0)
        bytes[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n > 0)
        b.push_back(bytes[--n]);
}

bool ReadWave(const std::vector<uint8_t>& bytes, RMediaFile& out)
{
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return false;
    bool haveFormat = false, haveData = false;
    size_t at = 12;
    while (at + 8 <= size && !(haveFormat && haveData)) {
        const uint8_t* chunk = bytes.data() + at;
        // A chunk that claims more than the file holds is trimmed, so a wave cut short still plays
        // what is there.
        const size_t length = std::min<size_t>(Le32(chunk + 4), size - at - 8);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && length >= 16) {
            out.format.assign(chunk + 8, chunk + 8 + length);
            // Byte rate and block align lie 8 and 12 bytes into the format data, within the 16
            // bytes required above.
            out.byteRate = Le32(chunk + 8 + 8);
            out.blockAlign = Le16(chunk + 8 + 12);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            out.samples.assign(chunk + 8, chunk + 8 + length);
            haveData = true;
        }
        // RIFF chunks start at even offsets, so an odd length is followed by one padding byte.
        at += 8 + length + (length & 1);
    }
    // Both values are used as divisors, here and in CutWave.
    if (!haveFormat || !haveData || out.byteRate <= 0 || out.blockAlign <= 0)
        return false;
    out.kind = RMediaFile::Wave;
    // 88200 bytes at 44100 bytes a second give 2000 ms; a remainder is rounded down.
    out.lengthMs = int64_t(out.samples.size()) * 1000 / out.byteRate;
    return true;
}

// A variable-length number of at most four bytes; false past the end.
bool ReadVarLen(const uint8_t* data, size_t size, size_t& at, uint64_t& value)
{
    value = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= size)
            return false;
        const uint8_t b = data[at++];
        // Undoes PutVarLen: 81 48 gives 1 << 7 | 0x48 = 200. A fourth byte that still has its top
        // bit set is a fault.
        value = value << 7 | (b & 0x7F);
        if (!(b & 0x80))
            return true;
    }
    return false;
}

// The events of one track until its end or the first fault.
void ReadTrack(const uint8_t* data, size_t size, RMediaFile& out)
{
    std::vector<RMediaEvent> events;
    int64_t tick = 0;
    int64_t end = 0;
    uint8_t running = 0;
    size_t at = 0;
    while (at < size) {
        uint64_t delta = 0;
        if (!ReadVarLen(data, size, at, delta) || at >= size)
            break;
        tick += int64_t(delta);
        // Set before the event is looked at, so the delta in front of the end-of-track event
        // counts and silence at the end belongs to the length.
        end = tick;
        uint8_t status = data[at];
        // A byte without its top bit is already data, and the event reuses the last channel status
        // (running status). It is not skipped, as it is read again below.
        if (status & 0x80)
            ++at;
        else if (running)
            status = running;
        else
            break;
        RMediaEvent e;
        e.tick = tick;
        // The status is stored even when the file left it out, so an event stays complete when
        // CutMidi drops the one before it.
        e.bytes.push_back(status);
        if (status == 0xFF) {
            if (at >= size)
                break;
            const uint8_t type = data[at++];
            uint64_t length = 0;
            // Compared with what is left instead of adding to `at`, so a huge length cannot wrap
            // around.
            if (!ReadVarLen(data, size, at, length) || length > size - at)
                break;
            // Not stored, because CutMidi writes its own end of track.
            if (type == 0x2F)
                break;
            e.bytes.push_back(type);
            PutVarLen(e.bytes, length);
            e.bytes.insert(e.bytes.end(), data + at, data + at + length);
            // The tempo is three bytes, highest first, in microseconds a beat: 07 A1 20 is 500000.
            // The tempos of all tracks go into one list, since they apply to the whole file.
            if (type == 0x51 && length == 3)
                out.tempos.emplace_back(tick, int64_t(data[at]) << 16 | int64_t(data[at + 1]) << 8 | data[at + 2]);
            at += length;
        } else if (status == 0xF0 || status == 0xF7) {
            // A system exclusive event ends running status; a data byte directly after it is a
            // fault.
            running = 0;
            uint64_t length = 0;
            if (!ReadVarLen(data, size, at, length) || length > size - at)
                break;
            PutVarLen(e.bytes, length);
            e.bytes.insert(e.bytes.end(), data + at, data + at + length);
            at += length;
        } else if (status >= 0xF0) {
            break;  // a real-time or common message has no place in a file
        } else {
            running = status;
            // Program change (C0) and channel pressure (D0) carry one data byte, the other channel
            // messages two.
            const size_t length = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
            if (length > size - at)
                break;
            e.bytes.insert(e.bytes.end(), data + at, data + at + length);
            at += length;
        }
        events.push_back(std::move(e));
    }
    // After a fault the events read so far are kept. Both lists grow together, so a track and its
    // end share an index.
    out.tracks.push_back(std::move(events));
    out.trackEnds.push_back(end);
}

bool ReadMidi(const std::vector<uint8_t>& bytes, RMediaFile& out)
{
    const size_t size = bytes.size();
    if (size < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0 || Be32(bytes.data() + 4) < 6)
        return false;
    out.division = Be16(bytes.data() + 12);
    // Zero ticks a beat, or below zero ticks a frame, would make MidiMicroseconds divide by zero.
    if (out.division == 0)
        return false;
    if ((out.division & 0x8000) && (out.division & 0xFF) == 0)
        return false;
    // Uses the header's own length, so a header longer than 6 bytes is skipped correctly.
    size_t at = 8 + size_t(Be32(bytes.data() + 4));
    while (at < size && size - at >= 8) {
        const uint8_t* chunk = bytes.data() + at;
        const size_t length = std::min<size_t>(Be32(chunk + 4), size - at - 8);
        if (std::memcmp(chunk, "MTrk", 4) == 0)
            ReadTrack(chunk + 8, length, out);
        // MIDI chunks have no padding byte, unlike RIFF.
        at += 8 + length;
    }
    if (out.tracks.empty())
        return false;
    // MidiMicroseconds walks the list in tick order. The stable sort keeps tempos of the same tick
    // in reading order, so the last one read takes effect.
    std::stable_sort(out.tempos.begin(), out.tempos.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    out.kind = RMediaFile::Midi;
    return true;
}

// Microseconds from the start to a tick, through the tempo changes met on the way.
double MidiMicroseconds(const RMediaFile& f, int64_t tick)
{
    // With the top bit set, the division counts frames a second (negative, in the high byte) and
    // ticks a frame, and tempos play no part. 0xE728 is 25 frames of 40 ticks: 1000 ticks a
    // second, so tick 500 is at 500000.
    if (f.division & 0x8000) {
        const int frames = -int(int8_t(f.division >> 8));
        const double perSecond = (frames == 29 ? 29.97 : std::max(1, frames)) * (f.division & 0xFF);
        return double(tick) * 1e6 / perSecond;
    }
    // With 480 ticks a beat and a change to 250000 at tick 960, tick 1440 is 960 * 500000 / 480 =
    // 1000000 plus 480 * 250000 / 480 = 250000, so 1250000.
    double us = 0;
    int64_t at = 0, tempo = kDefaultTempo;
    for (const auto& [when, value] : f.tempos) {
        if (when >= tick)
            break;
        us += double(when - at) * double(tempo) / f.division;
        at = when;
        tempo = value;
    }
    return us + double(tick - at) * double(tempo) / f.division;
}

// The first tick at or after a time.
int64_t MidiTick(const RMediaFile& f, int64_t ms)
{
    // `high` doubles until it reaches the time, then the range is halved down to the tick. This
    // works because time never falls as ticks rise. The limit ends the doubling when a tempo of 0
    // keeps time from advancing.
    int64_t low = 0, high = 1;
    while (MidiMicroseconds(f, high) < double(ms) * 1000 && high < (int64_t(1) << 40))
        high *= 2;
    while (low < high) {
        const int64_t mid = low + (high - low) / 2;
        if (MidiMicroseconds(f, mid) < double(ms) * 1000)
            low = mid + 1;
        else
            high = mid;
    }
    return low;
}

bool IsNote(const RMediaEvent& e)
{
    // Note off, note on and key pressure. ReadTrack stores a status first, so bytes[0] exists.
    const uint8_t kind = e.bytes[0] & 0xF0;
    return e.bytes[0] < 0xF0 && (kind == 0x80 || kind == 0x90 || kind == 0xA0);
}

std::vector<uint8_t> CutWave(const RMediaFile& f, int64_t fromMs, int64_t toMs)
{
    auto offset = [&](int64_t ms) {
        // Rounded down to a whole block, or the channels and sample bytes would be read out of
        // step. At 88200 bytes a second and blocks of 2, 5 ms is 441 bytes and becomes 440.
        const int64_t bytes = std::min<int64_t>(ms * f.byteRate / 1000, int64_t(f.samples.size()));
        return bytes - bytes % f.blockAlign;
    };
    // A stretch to the end takes all the samples, since lengthMs is rounded down and would lose
    // the last few.
    const int64_t from = offset(fromMs), to = toMs >= f.lengthMs ? int64_t(f.samples.size()) : offset(toMs);
    if (to <= from)
        return {};
    std::vector<uint8_t> b = {'R', 'I', 'F', 'F'};
    const uint32_t formatSize = uint32_t(f.format.size()), dataSize = uint32_t(to - from);
    // Counts everything after this field: 16 bytes of format and 1000 of samples give 4 + 8 + 16 +
    // 8 + 1000 = 1036.
    PutLe32(b, 4 + 8 + formatSize + (formatSize & 1) + 8 + dataSize);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe32(b, formatSize);
    b.insert(b.end(), f.format.begin(), f.format.end());
    if (formatSize & 1)
        b.push_back(0);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    PutLe32(b, dataSize);
    b.insert(b.end(), f.samples.begin() + from, f.samples.begin() + to);
    return b;
}

std::vector<uint8_t> CutMidi(const RMediaFile& f, int64_t fromMs, int64_t toMs)
{
    const int64_t first = MidiTick(f, fromMs);
    const bool toEnd = toMs >= f.lengthMs;
    // With no upper limit, events on the very last tick are kept too.
    const int64_t last = toEnd ? std::numeric_limits<int64_t>::max() : MidiTick(f, toMs);
    if (last <= first)
        return {};
    std::vector<uint8_t> b = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    PutBe16(b, uint16_t(std::min<size_t>(f.tracks.size(), 0xFFFF)));
    PutBe16(b, f.division);
    for (size_t t = 0; t < f.tracks.size() && t < 0xFFFF; ++t) {
        std::vector<uint8_t> track;
        // The tick of the last event written. Deltas are counted from it, so the stretch begins at
        // time 0.
        int64_t at = first;
        for (const RMediaEvent& e : f.tracks[t]) {
            if (e.tick >= last)
                break;
            // Before the start only what sets the scene is kept (tempo, instruments,
            // controllers), all of it at once; notes from there on.
            if (e.tick < first && IsNote(e))
                continue;
            const int64_t when = std::max(e.tick, first);
            PutVarLen(track, uint64_t(when - at));
            track.insert(track.end(), e.bytes.begin(), e.bytes.end());
            at = when;
        }
        // A track that ended before the stretch begins is ended at its start, which keeps the
        // delta below from going negative.
        const int64_t end = toEnd ? std::max(f.trackEnds[t], first) : last;
        // This delta belongs to whatever comes next: the first controller message below, or the
        // end of the track.
        PutVarLen(track, uint64_t(end - at));
        if (!toEnd && t == 0) {
            // Notes still held where the play stops are let go there.
            for (uint8_t channel = 0; channel < 16; ++channel) {
                // Sustain pedal off (64), then all notes off (123), with a zero delta between
                // them. The zero written after them is the delta of the next channel or of the end
                // of the track.
                track.insert(track.end(), {uint8_t(0xB0 | channel), 64, 0, 0, uint8_t(0xB0 | channel), 123, 0});
                PutVarLen(track, 0);
            }
        }
        track.insert(track.end(), {0xFF, 0x2F, 0x00});
        b.insert(b.end(), {'M', 'T', 'r', 'k'});
        // The length comes before the data, which is why the track is built in a buffer of its
        // own.
        PutBe32(b, uint32_t(track.size()));
        b.insert(b.end(), track.begin(), track.end());
    }
    return b;
}

}  // namespace

bool MediaFile_Read(const std::vector<uint8_t>& bytes, RMediaFile& out)
{
    out = RMediaFile();
    if (ReadWave(bytes, out))
        return true;
    out = RMediaFile();
    if (ReadMidi(bytes, out)) {
        int64_t end = 0;
        // The longest track sets the length of the file.
        for (int64_t e : out.trackEnds)
            end = std::max(end, e);
        out.lengthMs = int64_t(MidiMicroseconds(out, end) / 1000);
        return true;
    }
    out = RMediaFile();
    return false;
}

std::vector<uint8_t> MediaFile_Cut(const RMediaFile& file, int64_t fromMs, int64_t toMs)
{
    // A start before the file counts as 0. An end past the file needs no such step, as both
    // cutters take it as the end.
    fromMs = std::max<int64_t>(fromMs, 0);
    switch (file.kind) {
    case RMediaFile::Wave:
        return CutWave(file, fromMs, toMs);
    case RMediaFile::Midi:
        return CutMidi(file, fromMs, toMs);
    default:
        return {};
    }
}
