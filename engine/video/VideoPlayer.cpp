/*
 * Plays a clip by a clock and puts the picture for the current time into the texture library.
 * Prepare hands the file to a VideoWorker, and Update collects the result once the delay has
 * passed. From there either the worker stays and Update publishes the pictures it has ready, or
 * the player takes over the worker's source and Picture decodes when the library asks. A Play that
 * comes too early is remembered in playAsked_, and Reset takes everything back to the unprepared
 * state.
 */
#include "engine/video/VideoPlayer.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Refs.h"
#include "engine/Registry.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/media/TextureLibrary.h"
#include "engine/video/VideoWorker.h"

namespace engine {

namespace {
constexpr const char* kLog = "video";

// A file path from the player's address: a plain path or a file:// address. Anything else (http,
// content, a data address) is refused: downloads arrive as files first.
Result<std::string> FilePath(const std::string& url) {
    constexpr std::string_view file = "file://";
    if (url.empty()) return Fail("no video address set");
    if (url.compare(0, file.size(), file) == 0) return url.substr(file.size());
    if (url.find("://") != std::string::npos) return Fail(url + ": only files are played");
    return url;
}
}  // namespace

// Shared by all players and handed to the worker in Prepare, so a change reaches later
// preparations.
VideoLimits VideoPlayer::limits;

// Defined here because unique_ptr needs the complete VideoWorker type, which the header only
// declares.
VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

void VideoPlayer::Register(Registry& r) {
    r.Class<VideoPlayer>("VideoPlayer")
        .Field("url", &VideoPlayer::url)
        .Field("playOnAwake", &VideoPlayer::playOnAwake)
        .Field("isLooping", &VideoPlayer::isLooping)
        .Field("muted", &VideoPlayer::muted)
        .Field("prepareDelay", &VideoPlayer::prepareDelay)
        .Field("targetTexture", &VideoPlayer::targetTexture)
        .Operation("Prepare", &VideoPlayer::Prepare)
        .Operation("Play", &VideoPlayer::Play)
        .Operation("Pause", &VideoPlayer::Pause)
        .Operation("Stop", &VideoPlayer::Stop)
        .Operation("isPrepared", &VideoPlayer::isPrepared)
        .Operation("isPlaying", &VideoPlayer::isPlaying)
        .Operation("time", &VideoPlayer::time)
        .Operation("frame", &VideoPlayer::frame)
        .Operation("frameCount", &VideoPlayer::frameCount)
        .Operation("frameRate", &VideoPlayer::frameRate)
        .Operation("OutputTexture", &VideoPlayer::OutputTexture);
}

std::string VideoPlayer::OutputTexture() const {
    if (!targetTexture.empty()) return targetTexture;
    // Index and generation of the handle keep objects of the same name apart, as in
    // "video:Menu#12.3".
    const Handle h = gameObject().handle();
    return "video:" + gameObject().name() + "#" + std::to_string(h.index) + "." +
           std::to_string(h.generation);
}

void VideoPlayer::Reset() {
    worker_.reset();  // joins its thread
    source_.reset();
    prepared_ = playing_ = playAsked_ = justStarted_ = false;
    preparingFor_ = time_ = 0;
    info_ = {};
    error_.clear();
    // The name is cleared only if this player put a picture or a source there.
    if (shown_ || published_) TextureLibrary::Add(OutputTexture(), nullptr);
    published_ = false;
    shown_.reset();
    shownNumber_ = -1;
}

// After a failure the player is neither prepared nor preparing, so another call tries the file
// again.
void VideoPlayer::Prepare() {
    // The file it holds or is preparing is kept: a panel shown again plays on at once.
    if ((prepared_ || isPreparing()) && url == preparedUrl_) return;
    Reset();
    preparedUrl_ = url;
    auto path = FilePath(url);
    if (!path) {
        error_ = path.error();
        Log::Warn(kLog) << error_;
        return;
    }
    // Decided once per preparation; a renderer that comes or goes later changes nothing until the
    // next one.
    decodeAhead_ = Screen::renderers > 0;
    worker_ = std::make_unique<VideoWorker>(*path, decodeAhead_, isLooping, OutputTexture(), limits);
}

void VideoPlayer::Play() {
    if (!prepared_ && !isPreparing()) Prepare();
    // Set after Prepare, whose Reset would clear it.
    playAsked_ = true;
    if (prepared_ && !playing_) StartPlaying();
}

void VideoPlayer::StartPlaying() {
    playing_ = true;
    justStarted_ = true;
    if (decodeAhead_ && worker_) worker_->Run();
}

// Clearing playAsked_ also calls off a start still waiting for preparation. The time is kept, so
// Play goes on from here.
void VideoPlayer::Pause() {
    playing_ = false;
    playAsked_ = false;
}

// Gives up the file and the worker too, so the next Play prepares from scratch.
void VideoPlayer::Stop() {
    Reset();
}

void VideoPlayer::OnEnable() {
    if (playOnAwake && !url.empty()) Play();
}

void VideoPlayer::OnDisable() {
    Pause();  // keeps the file and its thread (which idles with its few frames ahead)
}

void VideoPlayer::OnDestroy() {
    Reset();
}

void VideoPlayer::CollectPreparation() {
    if (!decodeAhead_) worker_->WaitUntilPrepared();  // the probe alone: a few milliseconds
    switch (worker_->state()) {
        case VideoWorker::State::Preparing:
            return;  // on a later frame
        case VideoWorker::State::Failed:
            error_ = worker_->Error();
            Log::Warn(kLog) << error_;
            // Without a worker Update no longer comes here, so the failure is logged once.
            worker_.reset();
            return;
        case VideoWorker::State::Prepared:
            break;
    }
    info_ = worker_->Info();
    prepared_ = true;
    if (decodeAhead_) {
        // The first picture goes up before playback starts, if the worker has one.
        if (auto first = worker_->TakeUpTo(0)) {
            shownNumber_ = 0;
            Publish(std::move(first));
        }
    } else {
        // The source has to be taken out before its worker is destroyed.
        source_ = worker_->TakeSource();
        worker_.reset();
        // Whatever draws the texture (a headless run's screenshot) asks for the frame on show.
        TextureLibrary::AddSource(OutputTexture(), [self = Ref<VideoPlayer>(this)] {
            VideoPlayer* p = self.Get();
            return p ? p->Picture() : nullptr;
        });
        published_ = true;
    }
    if (playAsked_) StartPlaying();
}

// The small addend makes up for rounding: 0.29 s at 100 frames a second multiplies to
// 28.999999999999996, which would floor to 28 instead of 29.
long long VideoPlayer::Playhead() const {
    return static_cast<long long>(std::floor(time_ * info_.frameRate + 1e-9));
}

int VideoPlayer::frame() const {
    if (!prepared_) return -1;
    const long long n = Playhead();
    // With 48 frames and a playhead of 50, a looping clip shows frame 2 and any other stays on 47.
    if (isLooping) return static_cast<int>(n % std::max(1LL, info_.frameCount));
    return static_cast<int>(std::min(n, info_.frameCount - 1));
}

void VideoPlayer::Update() {
    if (!prepared_ && worker_) {
        preparingFor_ += Time::unscaledDeltaTime;
        // The tolerance lets a sum of frame times that falls just short of the delay through on
        // the frame it is due.
        if (preparingFor_ + 1e-6 >= prepareDelay) CollectPreparation();
        if (!prepared_) return;
    }
    if (!playing_) return;
    // The frame time at this point was spent before playback began; adding it would skip into the
    // clip.
    if (justStarted_)
        justStarted_ = false;
    else
        time_ += Time::unscaledDeltaTime;
    if (!isLooping && Playhead() >= info_.frameCount) {
        // Time goes back to the start of the last frame: 48 frames at 24 a second give 47 / 24,
        // about 1.958 s. The block below still fetches that last picture.
        time_ = static_cast<double>(info_.frameCount - 1) / info_.frameRate;
        playing_ = false;  // the last frame stays on show
    }
    if (decodeAhead_ && worker_) {
        // The worker was told about looping and gets the unwrapped number; when it returns
        // nothing, the old picture stays.
        if (auto picture = worker_->TakeUpTo(Playhead())) Publish(std::move(picture));
    }
}

void VideoPlayer::Publish(std::shared_ptr<const Texture> picture) {
    shown_ = std::move(picture);
    TextureLibrary::Add(OutputTexture(), shown_);
}

std::shared_ptr<const Texture> VideoPlayer::Picture() {
    if (!prepared_ || decodeAhead_ || !source_) return shown_;
    const long long target = frame();
    if (shown_ && shownNumber_ == target) return shown_;
    // Decoding only runs forward, so a target at or behind the last decoded frame, as after a
    // loop, needs a restart. From position 47 to target 2, frames 0 and 1 are decoded without
    // conversion and frame 2 with it.
    if (source_->Position() >= target) {
        if (auto r = source_->Rewind(); !r) {
            Log::Warn(kLog) << r.error();
            return shown_;
        }
    }
    std::vector<std::uint8_t> pixels;
    while (source_->Position() < target) {
        const bool last = source_->Position() + 1 == target;
        auto more = source_->NextFrame(last ? &pixels : nullptr);
        ++decodedHere_;
        if (!more) {
            Log::Warn(kLog) << more.error();
            return shown_;
        }
        if (!*more) return shown_;  // the clip has fewer frames than its header said
    }
    // A new Texture for each picture, as callers may still hold the previous one.
    auto t = std::make_shared<Texture>();
    t->name = OutputTexture();
    t->width = info_.width;
    t->height = info_.height;
    t->pixels = std::move(pixels);
    shownNumber_ = target;
    shown_ = std::move(t);  // the library asks through its source
    return shown_;
}

}  // namespace engine
