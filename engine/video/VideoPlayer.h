#pragma once
// A video player on an object, the way game engines have one. Prepare() opens and probes `url` (a file
// path or file:// address; nothing else is opened) on a thread of its own; isPrepared() turns true on a
// later frame, not before `prepareDelay` seconds of unscaled time. Play() runs a frame clock on
// unscaled time (a paused game keeps a menu video going): frame() = floor(time() x rate), wrapping
// when looping. Pictures go to the texture library under OutputTexture(), for a RawImage to show.
//
// With a renderer (a window or a screenshot's offscreen one) frames are decoded ahead on the thread and
// the main thread only swaps the picture in. Without one nothing is decoded unless a picture is asked
// for (Picture(), or the texture looked up by whatever draws it), which then decodes up to the frame
// on show; preparation then waits for the probe at the frame it becomes due, so a headless run stays
// the same from run to run.
//
// The clip's sound is not played: promotion clips run muted (`muted` is kept for the scene).
// Anything the player refuses (not MP4/MOV, not H.264, too large, too long, no such file) fails
// preparation with one log line; isPrepared() stays false and Error() says why.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/media/Texture.h"
#include "engine/video/VideoSource.h"

namespace engine {

class Registry;
class VideoWorker;

class VideoPlayer : public Behaviour {
public:
    std::string url;
    bool playOnAwake = false;  // prepares and plays once the object is live
    bool isLooping = true;
    bool muted = true;
    float prepareDelay = 0;     // s of unscaled time preparation takes at least (slow devices, tests)
    std::string targetTexture;  // the texture library's name for the frames; empty: "video:<object>"

    VideoPlayer();
    ~VideoPlayer() override;

    void Prepare();
    void Play();  // prepares first when needed; playback starts once prepared
    void Pause();
    void Stop();  // back to the first frame, not playing

    bool isPrepared() const { return prepared_; }
    bool isPlaying() const { return playing_; }
    bool isPreparing() const { return worker_ != nullptr && !prepared_ && error_.empty(); }
    double time() const { return time_; }
    int frame() const;  // the frame on show by the clock; -1 before preparation
    int frameCount() const { return static_cast<int>(info_.frameCount); }
    double frameRate() const { return info_.frameRate; }
    int width() const { return info_.width; }
    int height() const { return info_.height; }
    const std::string& Error() const { return error_; }
    std::string OutputTexture() const;

    // The picture of the frame on show, decoding it now when no renderer decodes ahead; null before
    // preparation.
    std::shared_ptr<const Texture> Picture();
    // How many frames were decoded and converted on the main thread (on-demand decoding only).
    int framesDecodedHere() const { return decodedHere_; }

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Register(Registry& r);

    // What every player may take from a file (the promotion clip's caps).
    static VideoLimits limits;

private:
    void CollectPreparation();
    void StartPlaying();
    long long Playhead() const;  // floor(time x rate), not wrapped
    void Publish(std::shared_ptr<const Texture> picture);
    void Reset();

    std::unique_ptr<VideoWorker> worker_;
    std::unique_ptr<VideoSource> source_;  // on-demand decoding
    bool decodeAhead_ = false;
    bool prepared_ = false, playing_ = false, playAsked_ = false;
    double preparingFor_ = 0;  // unscaled seconds since Prepare
    double time_ = 0;
    bool justStarted_ = false;  // the clock stands still on the frame playback starts
    VideoInfo info_;
    std::string error_;
    std::string preparedUrl_;
    std::shared_ptr<const Texture> shown_;
    bool published_ = false;      // the texture library asks this player for its frame
    long long shownNumber_ = -1;  // running number (ahead) or frame index (on demand) of shown_
    int decodedHere_ = 0;
};

}  // namespace engine
