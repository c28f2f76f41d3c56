#pragma once
// The thread behind one video player: opens and probes the file (and, when frames are shown, decodes
// the first one), then, when asked, decodes ahead into a short queue so that the main thread only
// takes finished pictures. Frames carry a running number that keeps counting across loops; a frame
// already late when its turn comes is decoded but not converted.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/media/Texture.h"
#include "engine/video/VideoSource.h"

namespace engine {

class VideoWorker {
public:
    struct Frame {
        long long number = 0;  // 0, 1, 2, ... across loops
        std::shared_ptr<const Texture> picture;
    };
    enum class State { Preparing, Prepared, Failed };

    // Starts the thread. `decodeAhead`: a renderer shows the frames, so the first frame is decoded
    // during preparation and later ones ahead of time; else only open and probe, and the source is
    // handed over (TakeSource) for decoding on demand.
    VideoWorker(std::string path, bool decodeAhead, bool looping, std::string textureName,
                VideoLimits limits = {});
    ~VideoWorker();  // stops and joins the thread
    VideoWorker(const VideoWorker&) = delete;
    VideoWorker& operator=(const VideoWorker&) = delete;

    State state() const;
    void WaitUntilPrepared();                            // blocks until preparation has ended either way
    const VideoInfo& Info() const { return info_; }      // valid once Prepared
    const std::string& Error() const { return error_; }  // valid once Failed
    std::unique_ptr<VideoSource> TakeSource();           // once Prepared, without decodeAhead

    // Decode ahead from now on (after preparation).
    void Run();
    // The newest decoded frame numbered `upTo` or lower, dropping older ones; null when none is
    // ready. Tells the thread how far playback has got.
    std::shared_ptr<const Texture> TakeUpTo(long long upTo);
    bool Ended() const { return ended_; }  // a clip that does not loop has been decoded to its end

private:
    void Main();
    void Fail(std::string error);

    const std::string path_;
    const bool decodeAhead_, looping_;
    const std::string textureName_;
    const VideoLimits limits_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    State state_ = State::Preparing;
    bool running_ = false, quit_ = false;
    std::atomic<bool> ended_{false};
    std::atomic<long long> playhead_{0};
    std::deque<Frame> queue_;
    VideoInfo info_;
    std::string error_;
    std::unique_ptr<VideoSource> source_;
    std::thread thread_;  // last: starts after everything it reads
};

}  // namespace engine
