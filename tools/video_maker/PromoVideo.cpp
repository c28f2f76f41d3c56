/*
 * Draws a synthetic clip frame by frame and encodes it through FFmpeg into a container file.
 * WriteClip sets up the muxer, encoder and colour converter in a Writer; then DrawFrame fills an
 * RGB buffer, the converter turns it into the YUV frame, and Drain encodes that and hands the
 * packets to the muxer. The order matters: the encoder opens before its parameters are copied to
 * the stream, the header precedes the packets, and the encoder is flushed before the trailer.
 * Failures come back as text, the empty text meaning success.
 */
#include "tools/video_maker/PromoVideo.h"

#include <algorithm>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace tools {

namespace {

using Clip = PromoClip;

std::string AvError(const char* what, int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // An unknown code still gets a generic message, so the result needs no check.
    av_strerror(code, text, sizeof text);
    return std::string(what) + ": " + text;
}

// Frame i as RGB24: the second's colour, and a white block crossing the bottom strip once a second.
void DrawFrame(const ClipOptions& o, int i, std::vector<std::uint8_t>& rgb) {
    // At 30 frames a second, frame 95 gives 95 / 30 = 3, the fourth colour; frame 120 wraps to the
    // first. The frame rate must be above zero.
    const PromoColour c = Clip::kColours[(i / o.frameRate) % Clip::kSeconds];
    const int stripTop = o.height * Clip::kStripTop / Clip::kHeight;
    const int block = std::max(1, o.height * 32 / Clip::kHeight);
    // The block goes from edge to edge within each second: at width 480 and 30 frames a second,
    // frame 29 gives 29 * 448 / 29 = 448, and 448 + 32 is the right edge. The max avoids dividing
    // by zero at one frame a second.
    const int blockX = (i % o.frameRate) * (o.width - block) / std::max(1, o.frameRate - 1);
    for (int y = 0; y < o.height; ++y) {
        for (int x = 0; x < o.width; ++x) {
            std::uint8_t* p = &rgb[(static_cast<std::size_t>(y) * o.width + x) * 3];
            const bool strip = y >= stripTop;
            const bool inBlock = strip && y >= stripTop + block / 5 && y < stripTop + block / 5 + block &&
                                 x >= blockX && x < blockX + block;
            if (inBlock) {
                p[0] = p[1] = p[2] = 255;
            } else if (strip) {
                p[0] = 24, p[1] = 24, p[2] = 32;
            } else if (o.busy) {
                std::uint32_t h = static_cast<std::uint32_t>(x * 73856093) ^
                                  static_cast<std::uint32_t>(y * 19349663) ^
                                  static_cast<std::uint32_t>(i * 83492791);
                h = (h ^ (h >> 13)) * 0x5bd1e995u;
                // Six bits give an offset from -32 to 31, shared by the three channels. The clamp
                // is needed: 235 + 31 = 266 would wrap to 10 in a byte.
                const int n = static_cast<int>((h >> 24) & 63) - 32;
                p[0] = static_cast<std::uint8_t>(std::clamp(c.r + n, 0, 255));
                p[1] = static_cast<std::uint8_t>(std::clamp(c.g + n, 0, 255));
                p[2] = static_cast<std::uint8_t>(std::clamp(c.b + n, 0, 255));
            } else {
                p[0] = c.r, p[1] = c.g, p[2] = c.b;
            }
        }
    }
}

// Owns the FFmpeg objects, so that WriteClip can return at any step without leaking. The stream
// belongs to `out` and is freed with it.
struct Writer {
    AVFormatContext* out = nullptr;
    AVCodecContext* enc = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* sws = nullptr;
    AVStream* stream = nullptr;

    // The free calls accept null, so a half-built Writer is fine. The file is closed first because
    // freeing the context does not close it.
    ~Writer() {
        sws_freeContext(sws);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&enc);
        if (out) {
            if (out->pb) avio_closep(&out->pb);
            avformat_free_context(out);
        }
    }

    // Sends one frame, or null to start the flush, then takes packets until the encoder wants more
    // input (EAGAIN) or is empty (EOF). One frame may yield no packet yet.
    std::string Drain(bool flush) {
        if (const int r = avcodec_send_frame(enc, flush ? nullptr : frame); r < 0)
            return AvError("encode", r);
        for (;;) {
            const int r = avcodec_receive_packet(enc, packet);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return {};
            if (r < 0) return AvError("encode", r);
            // The muxer may have replaced the stream's time base when writing the header: from
            // 1/30 to 1/15360, time 3 becomes 1536.
            av_packet_rescale_ts(packet, enc->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The muxer takes over the packet's data and leaves the packet blank, ready for reuse.
            if (const int w = av_interleaved_write_frame(out, packet); w < 0) return AvError("write", w);
        }
    }
};

}  // namespace

std::string WritePromoVideo(const std::string& path) {
    return WriteClip(path, {});
}

// The target folder must exist. A failure after the file is opened leaves a partial file behind.
std::string WriteClip(const std::string& path, const ClipOptions& o) {
    av_log_set_level(AV_LOG_ERROR);
    Writer w;
    if (const int r = avformat_alloc_output_context2(&w.out, nullptr, o.container.c_str(), path.c_str());
        r < 0)
        return AvError("container", r);
    w.out->flags |= AVFMT_FLAG_BITEXACT;  // no library version in the file: the same bytes every run
    const AVCodec* codec = avcodec_find_encoder_by_name(o.encoder.c_str());
    if (!codec) return "no encoder " + o.encoder + " in this FFmpeg";
    w.stream = avformat_new_stream(w.out, nullptr);
    w.enc = avcodec_alloc_context3(codec);
    if (!w.stream || !w.enc) return "out of memory";
    w.enc->width = o.width;
    w.enc->height = o.height;
    w.enc->pix_fmt = AV_PIX_FMT_YUV420P;
    w.enc->time_base = {1, o.frameRate};
    w.enc->framerate = {o.frameRate, 1};
    w.enc->gop_size = o.frameRate;  // a keyframe every second
    w.enc->max_b_frames = 0;
    // Scales the rate by picture area: 240x135 gets 125000. The cast comes first because the
    // product overflows 32 bits even at the default size.
    w.enc->bit_rate =
        static_cast<std::int64_t>(Clip::kBitRate) * o.width * o.height / (Clip::kWidth * Clip::kHeight);
    w.enc->thread_count = 1;  // one thread encodes the same bytes every run
    // The global header keeps the codec's setup data out of the stream, where MP4 expects it; it
    // must be set before the encoder opens.
    w.enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER | AV_CODEC_FLAG_BITEXACT;
    if (o.encoder == "libx264") {
        av_opt_set(w.enc->priv_data, "preset", "medium", 0);
        av_opt_set(w.enc->priv_data, "profile", "main", 0);
    }
    if (const int r = avcodec_open2(w.enc, codec, nullptr); r < 0) return AvError("encoder", r);
    if (const int r = avcodec_parameters_from_context(w.stream->codecpar, w.enc); r < 0)
        return AvError("stream", r);
    w.stream->time_base = w.enc->time_base;
    w.stream->avg_frame_rate = w.enc->framerate;
    if (const int r = avio_open(&w.out->pb, path.c_str(), AVIO_FLAG_WRITE); r < 0)
        return AvError(path.c_str(), r);
    AVDictionary* options = nullptr;
    if (o.container == "mp4")
        av_dict_set(&options, "movflags", "+faststart", 0);  // the index first: playable while it downloads
    const int header = avformat_write_header(w.out, &options);
    // The header call leaves unused options in the dictionary, so it is freed before the error
    // return.
    av_dict_free(&options);
    if (header < 0) return AvError("header", header);

    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (!w.frame || !w.packet) return "out of memory";
    w.frame->format = w.enc->pix_fmt;
    w.frame->width = o.width;
    w.frame->height = o.height;
    if (const int r = av_frame_get_buffer(w.frame, 0); r < 0) return AvError("frame", r);
    w.sws = sws_getContext(o.width, o.height, AV_PIX_FMT_RGB24, o.width, o.height, AV_PIX_FMT_YUV420P,
                           SWS_BILINEAR | SWS_ACCURATE_RND | SWS_BITEXACT, nullptr, nullptr, nullptr);
    if (!w.sws) return "no colour conversion";
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(o.width) * o.height * 3);
    for (int i = 0; i < o.frames; ++i) {
        DrawFrame(o, i, rgb);
        // The encoder may still hold the previous frame's buffer; this gives the frame a fresh one
        // in that case, so that drawing does not alter queued pictures.
        if (const int r = av_frame_make_writable(w.frame); r < 0) return AvError("frame", r);
        const std::uint8_t* src[1] = {rgb.data()};
        const int srcStride[1] = {o.width * 3};
        sws_scale(w.sws, src, srcStride, 0, o.height, w.frame->data, w.frame->linesize);
        w.frame->pts = i;
        if (std::string e = w.Drain(false); !e.empty()) return e;
    }
    // The encoder can hold frames back; without the flush the clip would lose its end.
    if (std::string e = w.Drain(true); !e.empty()) return e;
    if (const int r = av_write_trailer(w.out); r < 0) return AvError("trailer", r);
    return {};
}

}  // namespace tools
