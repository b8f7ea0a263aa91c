/*
 * Writes a list of equally sized pictures, and mono 16-bit sound when there is any, into an AVI
 * file with FFmpeg's MPEG-4 and PCM encoders. Movie_Encode sets up the muxer and one encoder per
 * stream, then turns each picture into YUV with Picture_ToYuv and passes it through Encode, which
 * moves finished packets into the file; the sound follows the same way. FFmpeg needs the order
 * kept here: streams, header, frames, a drain of each encoder, trailer.
 */
#include "platform/MovieEncoder.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace platform {

namespace {

// The stream belongs to the format context and goes with it; the codec context is freed on its own
// at the end of Movie_Encode.
struct RStreamOut {
    AVStream* stream = nullptr;
    AVCodecContext* codec = nullptr;
};

// Sends one frame and writes whatever packets the encoder has ready, which may be none. A null
// frame starts the drain: the encoder gives up what it held back and takes no more frames.
bool Encode(AVFormatContext* format, RStreamOut& out, AVFrame* frame)
{
    if (avcodec_send_frame(out.codec, frame) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    bool ok = packet != nullptr;
    while (ok) {
        const int got = avcodec_receive_packet(out.codec, packet);
        // Neither is a failure: the first means the encoder wants another frame, the second that
        // its drain is complete.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            break;
        if (got < 0) {
            ok = false;
            break;
        }
        // The muxer may choose another time base for the stream when the header is written, so
        // times counted in the encoder's units are converted here.
        av_packet_rescale_ts(packet, out.codec->time_base, out.stream->time_base);
        packet->stream_index = out.stream->index;
        // This call takes over the packet's data and leaves the packet blank, so the loop can fill
        // it again.
        ok = av_interleaved_write_frame(format, packet) >= 0;
    }
    av_packet_free(&packet);
    return ok;
}

// Y, Cb, Cr of red, green and blue (0 to 255), studio range.
uint8_t Luma(double r, double g, double b)
{
    // The weights add up to 219, so black gives 16 and white 16 + 219 = 235.
    return uint8_t(std::lround(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255));
}
uint8_t Cb(double r, double g, double b)
{
    // The weights cancel out for greys, which give 128; pure blue gives 128 + 112 = 240.
    return uint8_t(std::lround(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255));
}
uint8_t Cr(double r, double g, double b)
{
    return uint8_t(std::lround(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255));
}

// A picture into the frame's planes; each chroma sample is that of the mean colour of the
// pixels it covers.
void Picture_ToYuv(const Image& picture, AVFrame* frame)
{
    const int w = picture.width, h = picture.height;
    // Pixels are four bytes in the order blue, green, red, alpha, with no padding between rows.
    auto pixel = [&](int x, int y) { return &picture.bgra[(size_t(y) * size_t(w) + size_t(x)) * 4]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = pixel(x, y);
            // A row in the frame can be longer than the picture is wide, so rows are stepped by
            // linesize.
            frame->data[0][y * frame->linesize[0] + x] = Luma(p[2], p[1], p[0]);
        }
    // Odd sizes round up: a width of 5 gives 3 chroma columns, the last covering pixel column 4
    // alone. Each block thus holds at least one pixel, and n is never zero below.
    for (int cy = 0; cy < (h + 1) / 2; ++cy)
        for (int cx = 0; cx < (w + 1) / 2; ++cx) {
            double r = 0, g = 0, b = 0;
            int n = 0;
            for (int y = 2 * cy; y < std::min(h, 2 * cy + 2); ++y)
                for (int x = 2 * cx; x < std::min(w, 2 * cx + 2); ++x, ++n) {
                    const uint8_t* p = pixel(x, y);
                    r += p[2];
                    g += p[1];
                    b += p[0];
                }
            r /= n;
            g /= n;
            b /= n;
            frame->data[1][cy * frame->linesize[1] + cx] = Cb(r, g, b);
            frame->data[2][cy * frame->linesize[2] + cx] = Cr(r, g, b);
        }
}

}  // namespace

// Returns false at the first failure. `ok` carries it past the remaining steps to the single
// cleanup at the end; a file already begun is not removed.
bool Movie_Encode(const std::string& path, const MovieContent& content)
{
    // Picture_ToYuv indexes the pixels unchecked and the encoder has one fixed size, so a mismatch
    // is turned down before anything is allocated.
    for (const Image& picture : content.frames)
        if (picture.width != content.width || picture.height != content.height ||
            picture.bgra.size() != size_t(content.width) * size_t(content.height) * 4)
            return false;
    const bool sound = !content.samples.empty();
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
        video.codec->width = content.width;
        video.codec->height = content.height;
        video.codec->time_base = AVRational{1, content.framesPerSecond};
        video.codec->framerate = AVRational{content.framesPerSecond, 1};
        video.codec->pix_fmt = AV_PIX_FMT_YUV420P;
        // Makes each picture a key frame, decodable without its neighbours.
        video.codec->gop_size = 1;
        video.codec->max_b_frames = 0;
        // Equal bounds fix the quantizer, so the data rate follows the content.
        video.codec->qmin = video.codec->qmax = 2;
        // Must be set before the encoder opens, which is when it decides where its headers go.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            video.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        ok = avcodec_open2(video.codec, videoCodec, nullptr) >= 0 &&
             avcodec_parameters_from_context(video.stream->codecpar, video.codec) >= 0;
        video.stream->time_base = video.codec->time_base;
    }
    const AVCodec* audioCodec = sound ? avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE) : nullptr;
    if (ok && sound) {
        ok = audioCodec != nullptr;
        if (ok) {
            audio.stream = avformat_new_stream(format, nullptr);
            audio.codec = avcodec_alloc_context3(audioCodec);
            ok = audio.stream && audio.codec;
        }
        if (ok) {
            audio.codec->sample_fmt = AV_SAMPLE_FMT_S16;
            audio.codec->sample_rate = content.sampleRate;
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            ok = av_channel_layout_copy(&audio.codec->ch_layout, &mono) >= 0;
            audio.codec->time_base = AVRational{1, content.sampleRate};
            ok = ok && avcodec_open2(audio.codec, audioCodec, nullptr) >= 0 &&
                 avcodec_parameters_from_context(audio.stream->codecpar, audio.codec) >= 0;
            audio.stream->time_base = audio.codec->time_base;
        }
    }
    if (ok && !(format->oformat->flags & AVFMT_NOFILE))
        ok = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0;
    ok = ok && avformat_write_header(format, nullptr) >= 0;
    for (size_t i = 0; ok && i < content.frames.size(); ++i) {
        av_frame_unref(frame);
        frame->format = AV_PIX_FMT_YUV420P;
        frame->width = content.width;
        frame->height = content.height;
        ok = av_frame_get_buffer(frame, 0) >= 0;
        if (!ok)
            break;
        Picture_ToYuv(content.frames[i], frame);
        // Counted in frames, the encoder's time base: at 25 frames per second, picture 50 is shown
        // at 2 seconds.
        frame->pts = static_cast<int64_t>(i);
        ok = Encode(format, video, frame);
    }
    ok = ok && Encode(format, video, nullptr);
    if (ok && sound) {
        const int total = static_cast<int>(content.samples.size());
        const int block = 1024;
        for (int start = 0; ok && start < total; start += block) {
            // Drops the previous block's buffer and resets the fields, so they are all set again.
            av_frame_unref(frame);
            frame->format = AV_SAMPLE_FMT_S16;
            frame->sample_rate = content.sampleRate;
            AVChannelLayout mono = AV_CHANNEL_LAYOUT_MONO;
            ok = av_channel_layout_copy(&frame->ch_layout, &mono) >= 0;
            // The last block may be short: 2500 samples go out as 1024, 1024 and 452, with times
            // 0, 1024 and 2048.
            frame->nb_samples = std::min(block, total - start);
            ok = ok && av_frame_get_buffer(frame, 0) >= 0;
            if (!ok)
                break;
            std::copy_n(content.samples.begin() + start, frame->nb_samples, reinterpret_cast<int16_t*>(frame->data[0]));
            frame->pts = start;
            ok = Encode(format, audio, frame);
        }
        ok = ok && Encode(format, audio, nullptr);
    }
    if (ok)
        ok = av_write_trailer(format) >= 0;
    // Reached on success and failure alike; the free calls accept pointers that are still null.
    av_frame_free(&frame);
    avcodec_free_context(&video.codec);
    avcodec_free_context(&audio.codec);
    // The file is closed before the context that holds its handle is freed.
    if (format->pb && !(format->oformat->flags & AVFMT_NOFILE))
        avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

}  // namespace platform
