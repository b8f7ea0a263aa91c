#include <algorithm>
#include <cstring>

#include "platform/Movie.h"
#include "platform/movie/MovieModule.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace platform {

namespace {

constexpr int kIoBufferSize = 32768;
// What a splash can show, checked before anything is decoded: a video past it is refused
// whole. The largest picture is the largest screen a splash fills (8K), each side at most
// 8192; the pictures it keeps (the one decoded, the one ahead, the one drawn) and the sound
// track stay within a few hundred megabytes.
constexpr int kMaxSide = 8192;
constexpr int64_t kMaxPixels = 7680 * 4320;
constexpr int kMaxPacketsPerFrame = 4096;
constexpr int kSoundRate = 44100;
// Sound past the rates and channels any recording uses only ever costs memory: the
// resampler's buffers grow with the rate a stream declares.
constexpr int kMaxSourceRate = 384000;
constexpr int kMaxSourceChannels = 8;
// One decoded block of sound at most this long (a second at the highest rate).
constexpr int kMaxBlockSamples = kMaxSourceRate;
// More pictures a second than any screen shows, or more pictures than ten hours of them.
constexpr int kMaxFramesPerSecond = 1000;
constexpr int64_t kMaxFrames = int64_t(10) * 3600 * 240;
// A picture's length where the stream says neither its time nor its rate.
constexpr int64_t kDefaultPictureUs = 40000;

bool Picture_Fits(int width, int height)
{
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           int64_t(width) * int64_t(height) <= kMaxPixels;
}

bool Sound_Fits(int rate, int channels)
{
    return rate > 0 && rate <= kMaxSourceRate && channels > 0 && channels <= kMaxSourceChannels;
}

// Where the bytes come from: a file by name, or a copy in memory read through our own
// reader, so that damaged bytes never reach a file of their own.
struct RSource {
    std::string path;
    std::vector<uint8_t> bytes;
    bool inMemory = false;
};

struct RMemoryReader {
    const std::vector<uint8_t>* bytes = nullptr;
    int64_t position = 0;
};

int Memory_Read(void* opaque, uint8_t* buffer, int size)
{
    auto* reader = static_cast<RMemoryReader*>(opaque);
    const int64_t left = static_cast<int64_t>(reader->bytes->size()) - reader->position;
    if (left <= 0)
        return AVERROR_EOF;
    const int n = static_cast<int>(std::min<int64_t>(left, size));
    std::memcpy(buffer, reader->bytes->data() + reader->position, static_cast<size_t>(n));
    reader->position += n;
    return n;
}

int64_t Memory_Seek(void* opaque, int64_t offset, int whence)
{
    auto* reader = static_cast<RMemoryReader*>(opaque);
    const int64_t size = static_cast<int64_t>(reader->bytes->size());
    if (whence == AVSEEK_SIZE)
        return size;
    int64_t base = 0;
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET: base = 0; break;
    case SEEK_CUR: base = reader->position; break;
    case SEEK_END: base = size; break;
    default: return -1;
    }
    const int64_t target = base + offset;
    if (target < 0 || target > size)
        return -1;
    reader->position = target;
    return target;
}

// One opened container with the decoder of one of its streams.
class TDemuxer {
public:
    ~TDemuxer()
    {
        avcodec_free_context(&m_codec);
        if (m_format)
            avformat_close_input(&m_format);
        if (m_io) {
            av_freep(&m_io->buffer);
            avio_context_free(&m_io);
        }
    }

    bool Open(const RSource& source, AVMediaType type)
    {
        m_format = avformat_alloc_context();
        if (!m_format)
            return false;
        if (source.inMemory) {
            m_reader.bytes = &source.bytes;
            auto* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
            if (!buffer)
                return false;
            m_io = avio_alloc_context(buffer, kIoBufferSize, 0, &m_reader, Memory_Read, nullptr, Memory_Seek);
            if (!m_io) {
                av_free(buffer);
                return false;
            }
            m_format->pb = m_io;
            m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
        }
        // A name from the game is a file and nothing else: never a protocol or a list of
        // other files that the library would follow.
        const std::string url = source.inMemory ? std::string() : "file:" + source.path;
        AVDictionary* options = nullptr;
        av_dict_set(&options, "protocol_whitelist", "file", 0);
        const int opened = avformat_open_input(&m_format, url.c_str(), nullptr, &options);
        av_dict_free(&options);
        if (opened < 0) {
            m_format = nullptr;  // freed by the failed open
            return false;
        }
        if (avformat_find_stream_info(m_format, nullptr) < 0)
            return false;
        m_stream = av_find_best_stream(m_format, type, -1, -1, nullptr, 0);
        if (m_stream < 0)
            return false;
        const AVCodecParameters* parameters = m_format->streams[m_stream]->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
        if (!decoder)
            return false;
        m_codec = avcodec_alloc_context3(decoder);
        if (!m_codec || avcodec_parameters_to_context(m_codec, parameters) < 0)
            return false;
        m_codec->thread_count = 1;
        return avcodec_open2(m_codec, decoder, nullptr) >= 0;
    }

    // The next decoded frame of the stream; false at the end or on damage.
    bool Next(AVFrame* frame)
    {
        for (int guard = 0; guard < kMaxPacketsPerFrame; ++guard) {
            const int got = avcodec_receive_frame(m_codec, frame);
            if (got == 0)
                return true;
            if (got != AVERROR(EAGAIN))
                return false;
            if (m_drained)
                return false;
            AVPacket* packet = av_packet_alloc();
            if (!packet)
                return false;
            const int read = av_read_frame(m_format, packet);
            if (read < 0) {
                m_drained = true;
                (void)avcodec_send_packet(m_codec, nullptr);
            } else if (packet->stream_index == m_stream) {
                // A packet the decoder refuses is skipped; the next one may decode.
                (void)avcodec_send_packet(m_codec, packet);
            }
            av_packet_free(&packet);
        }
        return false;
    }

    bool Rewind()
    {
        if (av_seek_frame(m_format, m_stream, 0, AVSEEK_FLAG_BACKWARD) < 0 &&
            avformat_seek_file(m_format, -1, INT64_MIN, 0, INT64_MAX, 0) < 0)
            return false;
        avcodec_flush_buffers(m_codec);
        m_drained = false;
        return true;
    }

    AVCodecContext* Codec() const { return m_codec; }
    AVRational TimeBase() const { return m_format->streams[m_stream]->time_base; }
    AVRational FrameRate() const { return m_format->streams[m_stream]->avg_frame_rate; }

    // The pictures the stream declares: no more of them, and no faster, than a splash shows.
    bool FrameCountFits() const
    {
        const AVStream* stream = m_format->streams[m_stream];
        const AVRational rate = stream->avg_frame_rate;
        return stream->nb_frames >= 0 && stream->nb_frames <= kMaxFrames &&
               (rate.num <= 0 || rate.den <= 0 || rate.num / rate.den <= kMaxFramesPerSecond);
    }

    // No sound stream of the file past the rates and channels a splash plays (one that
    // declares none is only left silent).
    bool SoundFits() const
    {
        for (unsigned k = 0; k < m_format->nb_streams; ++k) {
            const AVCodecParameters* p = m_format->streams[k]->codecpar;
            if (p->codec_type == AVMEDIA_TYPE_AUDIO &&
                (p->sample_rate > kMaxSourceRate || p->ch_layout.nb_channels > kMaxSourceChannels))
                return false;
        }
        return true;
    }

private:
    AVFormatContext* m_format = nullptr;
    AVIOContext* m_io = nullptr;
    AVCodecContext* m_codec = nullptr;
    RMemoryReader m_reader;
    int m_stream = -1;
    bool m_drained = false;
};

void Append16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void Append32(std::vector<uint8_t>& out, uint32_t v)
{
    Append16(out, v & 0xFFFF);
    Append16(out, v >> 16);
}

std::vector<uint8_t> Wave_Make(const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.reserve(44 + dataBytes);
    for (char c : std::string("RIFF"))
        out.push_back(uint8_t(c));
    Append32(out, 36 + dataBytes);
    for (char c : std::string("WAVEfmt "))
        out.push_back(uint8_t(c));
    Append32(out, 16);
    Append16(out, 1);  // PCM
    Append16(out, 2);
    Append32(out, kSoundRate);
    Append32(out, kSoundRate * 4);
    Append16(out, 4);
    Append16(out, 16);
    for (char c : std::string("data"))
        out.push_back(uint8_t(c));
    Append32(out, dataBytes);
    const auto* bytes = reinterpret_cast<const uint8_t*>(samples.data());
    out.insert(out.end(), bytes, bytes + dataBytes);
    return out;
}

class TFfmpegMovie final : public Movie {
public:
    explicit TFfmpegMovie(RSource source) : m_source(std::move(source)) {}
    ~TFfmpegMovie() override
    {
        sws_freeContext(m_scaler);
        av_frame_free(&m_frame);
    }

    bool Open()
    {
        m_frame = av_frame_alloc();
        if (!m_frame || !m_video.Open(m_source, AVMEDIA_TYPE_VIDEO))
            return false;
        m_width = m_video.Codec()->width;
        m_height = m_video.Codec()->height;
        return Picture_Fits(m_width, m_height) && m_video.FrameCountFits() && m_video.SoundFits();
    }

    int Width() const override { return m_width; }
    int Height() const override { return m_height; }

    bool Advance(int64_t& timeUs, int64_t& endUs) override
    {
        // The decoder's own picture is let go first, so that a format that draws each
        // picture over the last one does so in place rather than on a copy.
        av_frame_unref(m_frame);
        m_haveFrame = false;
        if (!m_video.Next(m_frame))
            return false;
        // The picture is drawn at the size the stream declared; a frame of another size
        // (a damaged or changing stream) is scaled to it.
        if (!Picture_Fits(m_frame->width, m_frame->height))
            return false;
        const int64_t pts = m_frame->best_effort_timestamp;
        if (pts != AV_NOPTS_VALUE) {
            const AVRational base = m_video.TimeBase();
            timeUs = av_rescale_q(pts, base, AVRational{1, 1000000});
            if (m_firstUs < 0)
                m_firstUs = timeUs;
            timeUs -= m_firstUs;
        } else {
            timeUs = m_lastUs + kDefaultPictureUs;
        }
        if (timeUs < 0)
            timeUs = 0;
        m_lastUs = timeUs;
        endUs = timeUs + PictureLength();
        m_haveFrame = true;
        return true;
    }

    bool TakePicture(Image& out) override
    {
        if (!m_haveFrame)
            return false;
        m_scaler = sws_getCachedContext(m_scaler, m_frame->width, m_frame->height,
                                        static_cast<AVPixelFormat>(m_frame->format), m_width, m_height,
                                        AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m_scaler)
            return false;
        out.width = m_width;
        out.height = m_height;
        out.hasAlpha = false;
        out.bgra.assign(static_cast<size_t>(m_width) * static_cast<size_t>(m_height) * 4, 0);
        uint8_t* planes[4] = {out.bgra.data(), nullptr, nullptr, nullptr};
        int strides[4] = {m_width * 4, 0, 0, 0};
        if (sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, planes, strides) <= 0)
            return false;
        for (size_t i = 3; i < out.bgra.size(); i += 4)
            out.bgra[i] = 255;
        return true;
    }

    bool Rewind() override
    {
        av_frame_unref(m_frame);
        m_haveFrame = false;
        m_lastUs = -kDefaultPictureUs;
        return m_video.Rewind();
    }

    std::vector<uint8_t> SoundTrack(int maxSeconds) override
    {
        TDemuxer audio;
        if (!audio.Open(m_source, AVMEDIA_TYPE_AUDIO))
            return {};
        AVCodecContext* codec = audio.Codec();
        if (!Sound_Fits(codec->sample_rate, codec->ch_layout.nb_channels))
            return {};
        SwrContext* resampler = nullptr;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, kSoundRate, &codec->ch_layout,
                                codec->sample_fmt, codec->sample_rate, 0, nullptr) < 0 ||
            swr_init(resampler) < 0) {
            swr_free(&resampler);
            return {};
        }
        const size_t limit = static_cast<size_t>(std::max(0, maxSeconds)) * kSoundRate * 2;
        std::vector<int16_t> samples;
        AVFrame* frame = av_frame_alloc();
        std::vector<int16_t> block;
        while (frame && samples.size() < limit && audio.Next(frame)) {
            const int room = frame->nb_samples > kMaxBlockSamples || frame->ch_layout.nb_channels > kMaxSourceChannels
                                 ? 0
                                 : swr_get_out_samples(resampler, frame->nb_samples);
            if (room > 0 && room <= kMaxBlockSamples * 2) {
                block.resize(static_cast<size_t>(room) * 2);
                uint8_t* outPlanes[1] = {reinterpret_cast<uint8_t*>(block.data())};
                const int made = swr_convert(resampler, outPlanes, room, const_cast<const uint8_t**>(frame->extended_data),
                                             frame->nb_samples);
                if (made > 0)
                    samples.insert(samples.end(), block.begin(), block.begin() + made * 2);
            }
            av_frame_unref(frame);
        }
        av_frame_free(&frame);
        swr_free(&resampler);
        if (samples.size() > limit)
            samples.resize(limit);
        if (samples.empty())
            return {};
        return Wave_Make(samples);
    }

private:
    RSource m_source;
    TDemuxer m_video;
    AVFrame* m_frame = nullptr;
    SwsContext* m_scaler = nullptr;
    int m_width = 0, m_height = 0;
    int64_t m_firstUs = -1, m_lastUs = -kDefaultPictureUs;
    bool m_haveFrame = false;

    // How long the decoded picture is shown: its own length where the stream says it,
    // else one picture at the stream's rate.
    int64_t PictureLength() const
    {
#if LIBAVUTIL_VERSION_MAJOR >= 58
        const int64_t length = m_frame->duration;
#else
        const int64_t length = m_frame->pkt_duration;
#endif
        if (length > 0)
            return std::max<int64_t>(1, av_rescale_q(length, m_video.TimeBase(), AVRational{1, 1000000}));
        const AVRational rate = m_video.FrameRate();
        if (rate.num > 0 && rate.den > 0)
            return std::max<int64_t>(1, av_rescale_q(1, AVRational{rate.den, rate.num}, AVRational{1, 1000000}));
        return kDefaultPictureUs;
    }
};

std::unique_ptr<Movie> Movie_Open(RSource source)
{
    av_log_set_level(AV_LOG_QUIET);
    auto movie = std::make_unique<TFfmpegMovie>(std::move(source));
    if (!movie->Open())
        return nullptr;
    return movie;
}

std::unique_ptr<Movie> Movie_OpenFile(const std::string& path)
{
    RSource source;
    source.path = path;
    return Movie_Open(std::move(source));
}

std::unique_ptr<Movie> Movie_OpenMemory(std::vector<uint8_t> bytes)
{
    RSource source;
    source.bytes = std::move(bytes);
    source.inMemory = true;
    return Movie_Open(std::move(source));
}

const RMovieCalls kCalls = {Movie_OpenFile, Movie_OpenMemory};

}  // namespace

}  // namespace platform

BV_MODULE_ENTRY const void* bv_module_movie(int version)
{
    return version == platform::kModuleVersion ? &platform::kCalls : nullptr;
}
