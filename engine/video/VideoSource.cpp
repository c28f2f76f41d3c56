/*
 * Reads a video through FFmpeg from a file or a block of memory and delivers its frames as RGBA
 * pixels. OpenFile and OpenBytes fill the Reader inside Impl, then Open connects it to the demuxer
 * by callbacks, checks stream, size, rate and length, and sets up the decoder. NextFrame feeds
 * packets to the decoder until a frame comes out, and Rewind puts demuxer, decoder and position
 * back to the start. Impl owns the FFmpeg objects, so dropping it at any failed step of Open
 * releases what was made so far.
 */
#include "engine/video/VideoSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace engine {

namespace {

constexpr int kIoBufferBytes = 32 * 1024;
// A frame comes within a few packets; a stream of packets that never gives one is refused rather than
// read to its (maybe enormous) end.
constexpr int kMaxPacketsPerFrame = 4096;
// Some damaged packets are tolerated; a longer unbroken run of them ends decoding.
constexpr int kMaxBadPacketsInARow = 64;
constexpr std::size_t kConverterOverrunBytes = 1024;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // The result is not checked because av_strerror writes a generic text for codes it doesn't
    // know.
    av_strerror(code, text, sizeof text);
    return text;
}

// The largest single block the libraries may take: a frame of the largest allowed size is 8 MB; a
// hostile index (a table of a billion entries declared in a few bytes) must not get gigabytes.
constexpr std::size_t kMaxLibraryBlockBytes = 32u << 20;

void SetUpLibraries() {
    // The libraries' own chatter would put many lines per bad file into the console; the player
    // writes one line of its own instead.
    static std::once_flag once;
    // Both settings hold for the whole process, and sources may be opened on several threads at
    // once, so they are made exactly once.
    std::call_once(once, [] {
        av_log_set_level(AV_LOG_QUIET);
        av_max_alloc(kMaxLibraryBlockBytes);
    });
}

// Where the demuxer reads from: an open file or bytes in memory. Nothing else can be reached, as the
// format context gets no protocol of its own.
struct Reader {
    // A null file means the data is in bytes. The read position is then kept in `at`; for a file
    // it is the FILE's own.
    std::FILE* file = nullptr;
    std::vector<std::uint8_t> bytes;
    std::int64_t at = 0;

    ~Reader() {
        if (file) std::fclose(file);
    }
    std::int64_t Size() const {
        if (!file) return static_cast<std::int64_t>(bytes.size());
        // Measuring moves the file position, so it is put back for the next Read to go on from.
        const long here = std::ftell(file);
        std::fseek(file, 0, SEEK_END);
        const long end = std::ftell(file);
        std::fseek(file, here, SEEK_SET);
        return end;
    }
    static int Read(void* opaque, std::uint8_t* buffer, int size) {
        auto* r = static_cast<Reader*>(opaque);
        if (r->file) {
            const std::size_t n = std::fread(buffer, 1, static_cast<std::size_t>(size), r->file);
            // FFmpeg expects AVERROR_EOF rather than 0 when nothing is left. A read error also
            // gives 0 bytes here and so counts as the end.
            return n == 0 ? AVERROR_EOF : static_cast<int>(n);
        }
        const std::int64_t left = static_cast<std::int64_t>(r->bytes.size()) - r->at;
        if (left <= 0) return AVERROR_EOF;
        const int n = static_cast<int>(std::min<std::int64_t>(left, size));
        std::copy_n(r->bytes.data() + r->at, n, buffer);
        r->at += n;
        return n;
    }
    // Returns the new position, or the size when asked with AVSEEK_SIZE, which moves nothing. The
    // target may be the very end but not past it: in 100 bytes, SEEK_END with -10 gives 90, and
    // with +1 is refused.
    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
        auto* r = static_cast<Reader*>(opaque);
        whence &= ~AVSEEK_FORCE;
        if (whence == AVSEEK_SIZE) return r->Size();
        std::int64_t base = 0;
        if (whence == SEEK_CUR)
            base = r->file ? std::ftell(r->file) : r->at;
        else if (whence == SEEK_END)
            base = r->Size();
        else if (whence != SEEK_SET)
            return AVERROR(EINVAL);
        const std::int64_t target = base + offset;
        if (target < 0 || target > r->Size()) return AVERROR(EINVAL);
        if (r->file) {
            if (std::fseek(r->file, static_cast<long>(target), SEEK_SET) != 0) return AVERROR(EIO);
        } else {
            r->at = target;
        }
        return target;
    }
};

// The container may name other files (external data references, playlists): none is ever opened.
int RefuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) {
    return AVERROR(EPERM);
}

}  // namespace

struct VideoSource::Impl {
    Reader reader;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    SwsContext* scaler = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    bool draining = false;

    // Works on a half-built Impl, since these calls accept null pointers. The format context goes
    // before the io context it reads through, and the reader, being a member, outlives both.
    ~Impl() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);  // does not free our own io context
        // Freed through the context because FFmpeg may have replaced the buffer it was given.
        if (io) av_freep(&io->buffer);
        avio_context_free(&io);
    }
};

VideoSource::VideoSource(std::unique_ptr<Impl> impl, std::string name)
    : impl_(std::move(impl)), name_(std::move(name)) {}

VideoSource::~VideoSource() = default;

Result<std::unique_ptr<VideoSource>> VideoSource::OpenFile(const std::string& path, VideoLimits limits) {
    auto impl = std::make_unique<Impl>();
    // The reader owns the file from here, so every later failure closes it.
    impl->reader.file = std::fopen(path.c_str(), "rb");
    if (!impl->reader.file) return Fail(path + ": cannot open");
    return Open(std::move(impl), path, limits);
}

Result<std::unique_ptr<VideoSource>> VideoSource::OpenBytes(std::vector<std::uint8_t> bytes, std::string name,
                                                            VideoLimits limits) {
    auto impl = std::make_unique<Impl>();
    impl->reader.bytes = std::move(bytes);
    return Open(std::move(impl), std::move(name), limits);
}

Result<std::unique_ptr<VideoSource>> VideoSource::Open(std::unique_ptr<Impl> impl, std::string name,
                                                       const VideoLimits& limits) {
    SetUpLibraries();
    Impl& m = *impl;
    auto fail = [&name](const std::string& why) { return Fail(name + ": " + why); };

    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    if (!buffer) return fail("out of memory");
    // The reader's address is kept by the io context; it stays valid because Impl lives on the
    // heap and is only passed on by pointer. The 0 and the null callback make it read-only.
    m.io = avio_alloc_context(buffer, kIoBufferBytes, 0, &m.reader, &Reader::Read, nullptr, &Reader::Seek);
    if (!m.io) {
        // No context has taken the buffer over yet, so it must be freed by hand.
        av_free(buffer);
        return fail("out of memory");
    }
    m.format = avformat_alloc_context();
    if (!m.format) return fail("out of memory");
    m.format->pb = m.io;
    m.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    m.format->io_open = &RefuseNestedOpen;
    // The lists are copied with av_strdup because the format context frees them itself.
    m.format->format_whitelist = av_strdup("mov,mp4,m4a,3gp,3g2,mj2");
    m.format->protocol_whitelist = av_strdup("file");
    m.format->codec_whitelist = av_strdup("h264");

    // Naming the demuxer keeps FFmpeg from guessing the format from the content.
    const AVInputFormat* mov = av_find_input_format("mov");
    if (const int r = avformat_open_input(&m.format, "", mov, nullptr); r < 0)
        return fail("not an MP4/MOV video (" + AvError(r) + ")");  // the context is freed on failure
    if (const int r = avformat_find_stream_info(m.format, nullptr); r < 0)
        return fail("cannot read the streams (" + AvError(r) + ")");

    // With several video streams FFmpeg picks one; NextFrame drops packets of all the others.
    m.stream = av_find_best_stream(m.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (m.stream < 0) return fail("no video stream");
    const AVStream* st = m.format->streams[m.stream];
    const AVCodecParameters* par = st->codecpar;
    if (par->codec_id != AV_CODEC_ID_H264)
        return fail(std::string("video codec ") + avcodec_get_name(par->codec_id) +
                    " (only H.264 is played)");
    if (par->width <= 0 || par->height <= 0) return fail("no picture size");
    // Both tests are needed: at the default limits 4096x4096 passes the side limit but has
    // 16,777,216 pixels against 2,073,600 allowed. The product is taken in long long so that it
    // can't overflow an int.
    if (par->width > limits.maxSide || par->height > limits.maxSide ||
        static_cast<long long>(par->width) * par->height > limits.maxPixels)
        return fail(std::to_string(par->width) + "x" + std::to_string(par->height) +
                    " is over the size limit");

    AVRational rate =
        st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
    const double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    // Written as a negation so that NaN would be refused as well.
    if (!(fps > 0) || fps > limits.maxFrameRate) return fail("no usable frame rate");

    // The stream's duration counts in its own time base: 360000 units of 1/90000 s are 4 s. The
    // container's, used when the stream has none, counts in AV_TIME_BASE units.
    double seconds = 0;
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0 && st->time_base.num > 0 && st->time_base.den > 0)
        seconds = static_cast<double>(st->duration) * av_q2d(st->time_base);
    else if (m.format->duration != AV_NOPTS_VALUE && m.format->duration > 0)
        seconds = static_cast<double>(m.format->duration) / AV_TIME_BASE;
    if (!(seconds > 0)) return fail("unknown duration");
    if (seconds > limits.maxSeconds)
        return fail(std::to_string(static_cast<long long>(seconds)) + " s is over the length limit");

    // The container's count, unless it claims more frames than the rate and length allow.
    const long long byLength = std::max(1LL, std::llround(seconds * fps));
    long long frames = st->nb_frames > 0 ? static_cast<long long>(st->nb_frames) : byLength;
    if (frames > byLength + 1) frames = byLength;

    const AVCodec* decoder = avcodec_find_decoder(AV_CODEC_ID_H264);
    if (!decoder) return fail("no H.264 decoder in this build");
    m.codec = avcodec_alloc_context3(decoder);
    if (!m.codec || avcodec_parameters_to_context(m.codec, par) < 0) return fail("cannot set up the decoder");
    m.codec->thread_count = 1;  // frame threads cut the cost per frame but delay the first one
    // The size check above saw only the header; this makes the decoder itself refuse larger
    // pictures later in the stream.
    m.codec->max_pixels = limits.maxPixels;
    if (const int r = avcodec_open2(m.codec, decoder, nullptr); r < 0)
        return fail("cannot open the decoder (" + AvError(r) + ")");
    m.packet = av_packet_alloc();
    m.frame = av_frame_alloc();
    if (!m.packet || !m.frame) return fail("out of memory");

    // Moving the pointer leaves Impl where it is, so par can still be read below. The name is
    // moved away too, so fail must not be used after this.
    std::unique_ptr<VideoSource> source(new VideoSource(std::move(impl), std::move(name)));
    source->info_ = {par->width, par->height, fps, seconds, frames};
    return source;
}

Result<bool> VideoSource::NextFrame(std::vector<std::uint8_t>* rgba) {
    Impl& m = *impl_;
    int badInARow = 0;
    // A frame in hand is the only way past this loop; all other exits return. Packets of other
    // streams don't count towards the limit.
    for (int packets = 0; packets <= kMaxPacketsPerFrame;) {
        // Asked before reading more, because the decoder may still hold frames from earlier
        // packets. EAGAIN means it needs another packet.
        int r = avcodec_receive_frame(m.codec, m.frame);
        if (r == 0) break;
        if (r == AVERROR_EOF) return false;
        if (r != AVERROR(EAGAIN)) return Fail(name_ + ": cannot decode (" + AvError(r) + ")");
        if (m.draining) return false;
        r = av_read_frame(m.format, m.packet);
        if (r < 0) {  // the end, or bytes past which nothing reads: what was decoded still shows
            // A null packet tells the decoder that no more input comes, and it then hands out the
            // frames it held back. The flag keeps the loop from reading on.
            avcodec_send_packet(m.codec, nullptr);
            m.draining = true;
            continue;
        }
        if (m.packet->stream_index != m.stream) {
            av_packet_unref(m.packet);
            continue;
        }
        ++packets;
        r = avcodec_send_packet(m.codec, m.packet);
        av_packet_unref(m.packet);
        if (r < 0 && r != AVERROR(EAGAIN)) {
            // The 65th refused packet in a row fails the call; one accepted packet starts the
            // count again.
            if (++badInARow > kMaxBadPacketsInARow)
                return Fail(name_ + ": cannot decode (" + AvError(r) + ")");
        } else {
            badInARow = 0;
        }
        if (packets == kMaxPacketsPerFrame)
            return Fail(name_ + ": no picture in " + std::to_string(kMaxPacketsPerFrame) + " packets");
    }
    // Counted before conversion: the decoder has moved past this frame even if converting it
    // fails.
    ++position_;
    if (rgba) {
        const int w = info_.width, h = info_.height;
        const AVFrame& f = *m.frame;
        // The converter is reused while the frame's size and format stay the same. Output is
        // scaled to the size in info_, so each picture has the same number of bytes even if the
        // stream changes size.
        m.scaler = sws_getCachedContext(m.scaler, f.width, f.height, static_cast<AVPixelFormat>(f.format), w,
                                        h, AV_PIX_FMT_RGBA, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
        if (!m.scaler || f.width <= 0 || f.height <= 0) {
            av_frame_unref(m.frame);
            return Fail(name_ + ": cannot convert the frame's pixels");
        }
        // The converter writes whole blocks of pixels into rows of aligned length, so it gets rows
        // padded to 64 bytes with room past the last one; rows are then packed to the picture's width
        // (the promotion's 480 pixels need no packing).
        const std::size_t row = static_cast<std::size_t>(w) * 4;
        // Rounds up to a multiple of 64: a width of 500 gives rows of 2000 bytes and a stride of
        // 2048, while 480 gives 1920 for both.
        const std::size_t stride = (row + 63) / 64 * 64;
        const std::size_t bytes = row * static_cast<std::size_t>(h);
        rgba->resize(stride * static_cast<std::size_t>(h) + kConverterOverrunBytes);
        std::uint8_t* planes[4] = {rgba->data(), nullptr, nullptr, nullptr};
        int strides[4] = {static_cast<int>(stride), 0, 0, 0};
        sws_scale(m.scaler, f.data, f.linesize, 0, f.height, planes, strides);
        // Going from the top down, each row moves towards the start and never over one still to be
        // moved. A row can overlap its own old place, hence memmove. Row 0 is already in place.
        if (stride != row)
            for (int y = 1; y < h; ++y)
                std::memmove(rgba->data() + row * static_cast<std::size_t>(y),
                             rgba->data() + stride * static_cast<std::size_t>(y), row);
        // Cut to size last, as the padding holds row data until the rows are packed.
        rgba->resize(bytes);
    }
    av_frame_unref(m.frame);
    return true;
}

Result<void> VideoSource::Rewind() {
    Impl& m = *impl_;
    const AVStream* st = m.format->streams[m.stream];
    // A stream's first timestamp need not be 0, so its own start is used when known.
    const std::int64_t start = st->start_time != AV_NOPTS_VALUE ? st->start_time : 0;
    if (const int r = av_seek_frame(m.format, m.stream, start, AVSEEK_FLAG_BACKWARD); r < 0)
        return Fail(name_ + ": cannot go back to the start (" + AvError(r) + ")");
    // Throws away frames from the old position and ends the drained state, without which the
    // decoder would take no more packets. If the seek failed, none of this is touched.
    avcodec_flush_buffers(m.codec);
    m.draining = false;
    position_ = -1;
    return Ok();
}

}  // namespace engine
