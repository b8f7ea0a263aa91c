#include "platform/audio/AudioVoice.h"
#include "platform/audio/MidiModule.h"

#include <sndfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/Files.h"

namespace platform::audio {

namespace {

constexpr const char* kSoundFontPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// libsndfile reads the shared bytes through these, each reader with its own position.
struct MemoryReader {
    std::shared_ptr<const std::vector<uint8_t>> bytes;
    sf_count_t pos = 0;
};

sf_count_t Mem_Length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryReader*>(user)->bytes->size()); }

sf_count_t Mem_Seek(sf_count_t offset, int whence, void* user)
{
    auto* m = static_cast<MemoryReader*>(user);
    const sf_count_t size = static_cast<sf_count_t>(m->bytes->size());
    sf_count_t to = whence == SEEK_SET ? offset : whence == SEEK_CUR ? m->pos + offset : size + offset;
    if (to < 0 || to > size)
        return -1;
    m->pos = to;
    return to;
}

sf_count_t Mem_Read(void* out, sf_count_t count, void* user)
{
    auto* m = static_cast<MemoryReader*>(user);
    const sf_count_t size = static_cast<sf_count_t>(m->bytes->size());
    sf_count_t n = std::min(count, size - m->pos);
    if (n <= 0)
        return 0;
    std::memcpy(out, m->bytes->data() + m->pos, static_cast<size_t>(n));
    m->pos += n;
    return n;
}

sf_count_t Mem_Write(const void*, sf_count_t, void*) { return 0; }
sf_count_t Mem_Tell(void* user) { return static_cast<MemoryReader*>(user)->pos; }

SF_VIRTUAL_IO kMemoryIo = {Mem_Length, Mem_Seek, Mem_Read, Mem_Write, Mem_Tell};

// An open decoder over a clip's bytes or file.
class Decoder {
public:
    bool Open(const Clip& clip, SF_INFO& info)
    {
        info = {};
        if (clip.bytes) {
            m_reader.bytes = clip.bytes;
            m_file = sf_open_virtual(&kMemoryIo, SFM_READ, &info, &m_reader);
        } else {
            m_file = sf_open(clip.path.c_str(), SFM_READ, &info);
        }
        return m_file && info.channels > 0 && info.samplerate > 0;
    }
    ~Decoder()
    {
        if (m_file)
            sf_close(m_file);
    }
    SNDFILE* File() const { return m_file; }

private:
    MemoryReader m_reader;
    SNDFILE* m_file = nullptr;
};

// A standard MIDI file: its six-byte header chunk, then a track chunk.
bool IsMidi(const uint8_t* data, size_t size)
{
    return size >= 22 && std::memcmp(data, "MThd", 4) == 0 && data[4] == 0 && data[5] == 0 && data[6] == 0 &&
           data[7] == 6 && std::memcmp(data + 14, "MTrk", 4) == 0;
}
// What a standard MIDI file holds for a player: whether any note is struck, and the
// length in ticks of its longest track. The synthesiser's player, told to loop, starts
// a file with no length over and over within one call and never returns; a file with
// no note has nothing to play.
struct RMidiContent {
    bool notes = false;
    uint64_t ticks = 0;
};

RMidiContent Midi_Content(const uint8_t* data, size_t size)
{
    RMidiContent content;
    size_t pos = 14;  // past the header chunk
    while (pos + 8 <= size) {
        const uint32_t length = uint32_t(data[pos + 4]) << 24 | uint32_t(data[pos + 5]) << 16 |
                                uint32_t(data[pos + 6]) << 8 | data[pos + 7];
        const bool track = std::memcmp(data + pos, "MTrk", 4) == 0;
        pos += 8;
        const size_t end = std::min(size, pos + size_t(length));
        if (track) {
            uint64_t ticks = 0;
            uint8_t status = 0;
            size_t at = pos;
            auto number = [&](uint64_t& v) {
                v = 0;
                for (int k = 0; k < 4 && at < end; ++k) {
                    const uint8_t b = data[at++];
                    v = v << 7 | (b & 0x7F);
                    if (!(b & 0x80))
                        return true;
                }
                return false;
            };
            while (at < end) {
                uint64_t delta = 0, skip = 0;
                if (!number(delta) || at >= end)
                    break;
                ticks += delta;
                if (data[at] & 0x80)
                    status = data[at++];
                if (status == 0xFF || status == 0xF0 || status == 0xF7) {
                    // A meta event (its type, then its length) or a system message: no
                    // status runs on past them.
                    if ((status == 0xFF && ++at > end) || !number(skip))
                        break;
                    status = 0;
                } else if (status >= 0x80) {
                    const uint8_t kind = status & 0xF0;
                    skip = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
                    if (kind == 0x90 && at + 1 < end && data[at + 1] > 0)
                        content.notes = true;
                } else {
                    break;  // data with no status before it
                }
                at += size_t(std::min<uint64_t>(skip, end - at));
            }
            content.ticks = std::max(content.ticks, ticks);
        }
        pos = end;
    }
    return content;
}

bool IsRiffWave(const uint8_t* data, size_t size)
{
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

bool SoundFont_Present() { return std::filesystem::exists(kSoundFontPath); }

std::shared_ptr<Clip> Clip_Pcm(std::shared_ptr<Clip> clip)
{
    Decoder decoder;
    SF_INFO info;
    if (!decoder.Open(*clip, info))
        return nullptr;
    // A decoder that opens but yields no first frame is not a sound we can play.
    float frame[64];
    if (info.channels > 32 || sf_readf_float(decoder.File(), frame, 1) != 1)
        return nullptr;
    clip->kind = Clip::Kind::Pcm;
    clip->channels = info.channels;
    clip->rate = info.samplerate;
    clip->frames = info.frames;
    return clip;
}

std::shared_ptr<Clip> Clip_Midi(std::shared_ptr<Clip> clip)
{
    if (!SoundFont_Present())
        return nullptr;
    clip->kind = Clip::Kind::Midi;
    return clip;
}

// Reads a clip's frames at its own rate and gives them at the output rate: frames are
// copied when the rates agree, and drawn on a straight line between neighbours when
// they do not.
class PcmVoice : public Voice {
public:
    PcmVoice(std::shared_ptr<Clip> clip, bool loop, int rate) : m_clip(std::move(clip)), m_loop(loop)
    {
        SF_INFO info;
        m_ok = m_decoder.Open(*m_clip, info);
        m_channels = info.channels;
        m_step = m_ok ? double(info.samplerate) / rate : 1.0;
        m_ok = m_ok && Pull(m_prev);
        if (m_ok && !Pull(m_next)) {
            m_next[0] = m_prev[0];
            m_next[1] = m_prev[1];
            m_ended = true;
        }
    }

    bool Mix(float* out, int n) override
    {
        int k = 0;
        for (; k < n && m_ok; ++k) {
            out[2 * k] = m_prev[0] + float(m_frac) * (m_next[0] - m_prev[0]);
            out[2 * k + 1] = m_prev[1] + float(m_frac) * (m_next[1] - m_prev[1]);
            m_frac += m_step;
            while (m_frac >= 1.0 && m_ok) {
                m_frac -= 1.0;
                m_prev[0] = m_next[0];
                m_prev[1] = m_next[1];
                if (m_ended)
                    m_ok = false;
                else if (!Pull(m_next))
                    m_ended = true;
            }
        }
        std::memset(out + 2 * k, 0, sizeof(float) * 2 * size_t(n - k));
        return m_ok;
    }

private:
    // The next frame of the clip as left and right; at the end a looping voice starts
    // over, another one has none.
    bool Pull(float* frame)
    {
        if (m_at == m_have) {
            m_have = Fill();
            m_at = 0;
            if (m_have == 0 && m_loop && sf_seek(m_decoder.File(), 0, SEEK_SET) == 0)
                m_have = Fill();
            if (m_have == 0)
                return false;
        }
        const float* f = &m_buffer[size_t(m_at) * size_t(m_channels)];
        frame[0] = f[0];
        frame[1] = m_channels > 1 ? f[1] : f[0];
        ++m_at;
        return true;
    }

    int Fill()
    {
        m_buffer.resize(size_t(kChunk) * size_t(m_channels));
        sf_count_t got = sf_readf_float(m_decoder.File(), m_buffer.data(), kChunk);
        return got > 0 ? int(got) : 0;
    }

    static constexpr int kChunk = 1024;
    std::shared_ptr<Clip> m_clip;
    Decoder m_decoder;
    bool m_loop;
    bool m_ok = false;
    bool m_ended = false;
    int m_channels = 1;
    double m_step = 1.0;
    double m_frac = 0.0;
    float m_prev[2] = {0, 0};
    float m_next[2] = {0, 0};
    std::vector<float> m_buffer;
    int m_have = 0;
    int m_at = 0;
};

// A MIDI file with nothing to play: the voice ends at its first mix.
class EmptyVoice : public Voice {
public:
    bool Mix(float* out, int n) override
    {
        std::memset(out, 0, sizeof(float) * 2 * size_t(n));
        return false;
    }
};

}  // namespace

std::shared_ptr<Clip> Clip_FromMemory(const uint8_t* data, size_t size)
{
    if (!data || size == 0)
        return nullptr;
    auto clip = std::make_shared<Clip>();
    clip->bytes = std::make_shared<const std::vector<uint8_t>>(data, data + size);
    if (IsMidi(data, size))
        return Clip_Midi(clip);
    if (!IsRiffWave(data, size))
        return nullptr;
    return Clip_Pcm(clip);
}

std::shared_ptr<Clip> Clip_FromFile(const std::string& path)
{
    // A regular file within the bound of a sound, or nothing: music is read whole, a
    // wave is read as it plays.
    const int fd = File_OpenRegular(path, O_RDONLY);
    if (fd < 0)
        return nullptr;
    struct stat st;
    uint8_t head[22] = {};
    size_t got = 0;
    const bool fits = ::fstat(fd, &st) == 0 && uint64_t(st.st_size) <= kFileBoundSound;
    while (fits && got < sizeof head) {
        const ssize_t n = ::read(fd, head + got, sizeof head - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    if (!fits)
        return nullptr;
    if (got == sizeof head && IsMidi(head, sizeof head)) {
        std::vector<uint8_t> bytes;
        if (!File_ReadAll(path, bytes, kFileBoundSound))
            return nullptr;
        auto clip = std::make_shared<Clip>();
        clip->bytes = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
        return Clip_Midi(clip);
    }
    auto clip = std::make_shared<Clip>();
    clip->path = path;
    return Clip_Pcm(clip);
}

std::unique_ptr<Synth> Synth::Create(int rate)
{
    const auto* calls = static_cast<const RMidiCalls*>(Module_Calls("midi"));
    return calls ? std::unique_ptr<Synth>(calls->createSynth(rate)) : nullptr;
}

std::unique_ptr<Voice> Voice_Create(const std::shared_ptr<Clip>& clip, bool loop, int rate, Synth* synth, double tempo)
{
    if (clip->kind == Clip::Kind::Midi) {
        // A synthesiser is made only by the MIDI module, so the module is there.
        if (!synth)
            return nullptr;
        const RMidiContent content = Midi_Content(clip->bytes->data(), clip->bytes->size());
        if (!content.notes || (loop && content.ticks == 0))
            return std::make_unique<EmptyVoice>();
        return std::unique_ptr<Voice>(static_cast<const RMidiCalls*>(Module_Calls("midi"))->createVoice(clip, loop, synth, tempo));
    }
    return std::make_unique<PcmVoice>(clip, loop, rate);
}

}  // namespace platform::audio
