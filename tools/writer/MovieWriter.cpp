#include "tools/writer/MovieWriter.h"

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace {

constexpr int kToneRate = 44100;

struct RStreamOut {
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
};

bool Encode(AVFormatContext* format, RStreamOut& out, AVFrame* frame)
{
    if (avcodec_send_frame(out.codec, frame) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    bool ok = packet != nullptr;
    while (ok) {
        const int got = avcodec_receive_packet(out.codec, packet);
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            break;
        if (got < 0) {
            ok = false;
            break;
        }
        av_packet_rescale_ts(packet, out.codec->time_base, out.stream->time_base);
        packet->stream_index = out.stream->index;
        ok = av_interleaved_write_frame(format, packet) >= 0;
    }
    av_packet_free(&packet);
    return ok;
}

// Y, Cb, Cr of a colour (red in the low byte), studio range.
void Color_ToYuv(int32_t color, uint8_t& y, uint8_t& u, uint8_t& v)
{
    const double r = color & 0xFF, g = (color >> 8) & 0xFF, b = (color >> 16) & 0xFF;
    y = static_cast<uint8_t>(std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255));
    u = static_cast<uint8_t>(std::lround(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255));
    v = static_cast<uint8_t>(std::lround(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255));
}

}  // namespace

bool Movie_Write(const std::string& path, const RMovieRecipe& recipe)
{
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, "avi", path.c_str()) < 0 || !format)
        return false;
    RStreamOut video, audio;
    AVFrame* frame = av_frame_alloc();
    bool ok = frame != nullptr;
    const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    ok = ok && videoCodec;
    if (ok) {
        video.stream = avformat_new_stream(format, nullptr);
        video.codec = avcodec_alloc_context3(videoCodec);
        ok = video.stream && video.codec;
    }
    if (ok) {
        video.codec->width = recipe.width;
        video.codec->height = recipe.height;
        video.codec->time_base = AVRational{1, recipe.framesPerSecond};
        video.codec->framerate = AVRational{recipe.framesPerSecond, 1};
        video.codec->pix_fmt = AV_PIX_FMT_YUV420P;
        video.codec->gop_size = 1;
        video.codec->max_b_frames = 0;
        video.codec->qmin = video.codec->qmax = 2;
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            video.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(video.codec, videoCodec, nullptr) >= 0 &&
             avcodec_parameters_from_context(video.stream->codecpar, video.codec) >= 0;
        video.stream->time_base = video.codec->time_base;
    }
    const AVCodec* audioCodec = recipe.sound ? avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE) : nullptr;
    if (ok && recipe.sound) {
        ok = audioCodec != nullptr;
        if (ok) {
            audio.stream = avformat_new_stream(format, nullptr);
            audio.codec = avcodec_alloc_context3(audioCodec);
            ok = audio.stream && audio.codec;
        }
        if (ok) {
            audio.codec->sample_fmt = AV_SAMPLE_FMT_S16;
            audio.codec->sample_rate = kToneRate;
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            ok = av_channel_layout_copy(&audio.codec->ch_layout, &mono) >= 0;
            audio.codec->time_base = AVRational{1, kToneRate};
            ok = ok && avcodec_open2(audio.codec, audioCodec, nullptr) >= 0 &&
                 avcodec_parameters_from_context(audio.stream->codecpar, audio.codec) >= 0;
            audio.stream->time_base = audio.codec->time_base;
        }
    }
    if (ok && !(format->oformat->flags & AVFMT_NOFILE))
        ok = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(format, nullptr) >= 0;
    for (size_t i = 0; ok && i < recipe.colors.size(); ++i) {
        av_frame_unref(frame);
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = recipe.width;
        frame->height = recipe.height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
        if (!ok)
            break;
        uint8_t y, u, v;
        Color_ToYuv(recipe.colors[i], y, u, v);
        for (int row = 0; row < recipe.height; ++row)
            std::fill_n(frame->data[0] + row * frame->linesize[0], recipe.width, y);
        for (int row = 0; row < (recipe.height + 1) / 2; ++row) {
            std::fill_n(frame->data[1] + row * frame->linesize[1], (recipe.width + 1) / 2, u);
            std::fill_n(frame->data[2] + row * frame->linesize[2], (recipe.width + 1) / 2, v);
        }
        frame->pts = static_cast<int64_t>(i);
        ok = Encode(format, video, frame);
    }
    ok = ok && Encode(format, video, nullptr);
    if (ok && recipe.sound) {
        const int total = static_cast<int>(recipe.colors.size()) * kToneRate / recipe.framesPerSecond;
        const int block = 1024;
        for (int start = 0; ok && start < total; start += block) {
            av_frame_unref(frame);
            frame->format = AV_SAMPLE_FMT_S16;
            frame->sample_rate = kToneRate;
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            ok = av_channel_layout_copy(&frame->ch_layout, &mono) >= 0;
            frame->nb_samples = std::min(block, total - start);
            ok = ok && av_frame_get_buffer(frame, 0) >= 0;
            if (!ok)
                break;
            auto* samples = reinterpret_cast<int16_t*>(frame->data[0]);
            for (int k = 0; k < frame->nb_samples; ++k)
                samples[k] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * (start + k) / kToneRate));
            frame->pts = start;
            ok = Encode(format, audio, frame);
        }
        ok = ok && Encode(format, audio, nullptr);
    }
    if (ok)
        ok = av_write_trailer(format) >= 0;
    av_frame_free(&frame);
    avcodec_free_context(&video.codec);
    avcodec_free_context(&audio.codec);
    if (format->pb && !(format->oformat->flags & AVFMT_NOFILE))
        avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}
