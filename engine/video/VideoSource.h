#pragma once
// One video file opened for decoding into RGBA frames. The bytes come from downloads, so they are
// hostile: only the MP4/MOV container is read (a playlist or any other format posing as a video opens
// nothing), nothing but the given file or bytes is ever opened (no protocols, no external
// references), only H.264 is decoded, and size, frame rate and duration are capped. Every refusal is
// an error text naming the file; nothing is thrown. Not thread-safe: one thread uses a source at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace engine {

struct VideoLimits {
    int maxSide = 4096;
    long long maxPixels = 1920LL * 1080LL;  // a promotion clip is a few hundred pixels a side
    double maxSeconds = 300;
    double maxFrameRate = 120;
};

struct VideoInfo {
    int width = 0;
    int height = 0;
    double frameRate = 0;  // frames a second
    double duration = 0;   // seconds
    long long frameCount = 0;
};

class VideoSource {
public:
    static Result<std::unique_ptr<VideoSource>> OpenFile(const std::string& path, VideoLimits limits = {});
    // The same checks over bytes in memory (the fuzz target's way in).
    static Result<std::unique_ptr<VideoSource>> OpenBytes(std::vector<std::uint8_t> bytes, std::string name,
                                                          VideoLimits limits = {});
    ~VideoSource();
    VideoSource(const VideoSource&) = delete;
    VideoSource& operator=(const VideoSource&) = delete;

    const VideoInfo& Info() const { return info_; }
    const std::string& Name() const { return name_; }

    // Decodes the next frame. With `rgba` it is converted to width * height * 4 bytes, top row first;
    // without, it is only decoded (skipping ahead). False at the end of the stream.
    Result<bool> NextFrame(std::vector<std::uint8_t>* rgba);
    // Back to the first frame.
    Result<void> Rewind();
    // Index of the frame NextFrame returned last, -1 before the first.
    long long Position() const { return position_; }

    struct Impl;

private:
    explicit VideoSource(std::unique_ptr<Impl> impl, std::string name);
    static Result<std::unique_ptr<VideoSource>> Open(std::unique_ptr<Impl> impl, std::string name,
                                                     const VideoLimits& limits);

    std::unique_ptr<Impl> impl_;
    std::string name_;
    VideoInfo info_;
    long long position_ = -1;
};

}  // namespace engine
