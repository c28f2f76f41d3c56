/*
 * Decodes one video on its own thread and passes finished pictures to the caller through a queue
 * guarded by mutex_. Main opens the file as soon as the object exists and settles on Prepared or
 * Failed; after that the caller either takes the source away or calls Run, and TakeUpTo then
 * empties the queue that Main refills. One condition variable, wake_, serves both sides, so each
 * waiter tests its own predicate and signals go out with notify_all.
 */
#include "engine/video/VideoWorker.h"

#include "engine/Log.h"

namespace engine {

namespace {
constexpr std::size_t kQueueFrames = 3;  // about 0.1 s at 30 frames a second
}

VideoWorker::VideoWorker(std::string path, bool decodeAhead, bool looping, std::string textureName,
                         VideoLimits limits)
    : path_(std::move(path)),
      decodeAhead_(decodeAhead),
      looping_(looping),
      textureName_(std::move(textureName)),
      limits_(limits),
      thread_([this] { Main(); }) {}

VideoWorker::~VideoWorker() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    // Main looks at quit_ only when it is about to decode a later frame, so the join can last as
    // long as opening the file or decoding a frame.
    thread_.join();
}

VideoWorker::State VideoWorker::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

void VideoWorker::WaitUntilPrepared() {
    std::unique_lock lock(mutex_);
    wake_.wait(lock, [this] { return state_ != State::Preparing; });
}

std::unique_ptr<VideoSource> VideoWorker::TakeSource() {
    std::lock_guard lock(mutex_);
    // Null with decodeAhead, because Main goes on decoding from its own source; a second call also
    // gives null, since the first one moved source_ out.
    if (decodeAhead_ || state_ != State::Prepared) return nullptr;
    return std::move(source_);
}

void VideoWorker::Run() {
    {
        std::lock_guard lock(mutex_);
        running_ = true;
    }
    wake_.notify_all();
}

std::shared_ptr<const Texture> VideoWorker::TakeUpTo(long long upTo) {
    playhead_ = upTo;
    std::shared_ptr<const Texture> newest;
    {
        std::lock_guard lock(mutex_);
        // With frames 4, 5 and 6 queued and upTo 5, frame 4 is replaced by 5, which is returned,
        // and 6 stays queued.
        while (!queue_.empty() && queue_.front().number <= upTo) {
            newest = std::move(queue_.front().picture);
            queue_.pop_front();
        }
    }
    if (newest) wake_.notify_all();
    return newest;
}

void VideoWorker::Fail(std::string error) {
    std::lock_guard lock(mutex_);
    error_ = std::move(error);
    state_ = State::Failed;
    wake_.notify_all();
}

void VideoWorker::Main() {
    auto opened = VideoSource::OpenFile(path_, limits_);
    if (!opened) return Fail(opened.error());
    std::unique_ptr<VideoSource> source = std::move(*opened);
    // The next frame (after the last one comes the first again when looping); false at the end.
    auto decode = [&](std::shared_ptr<const Texture>* picture) -> Result<bool> {
        std::vector<std::uint8_t> pixels;
        for (int attempt = 0;; ++attempt) {
            auto more = source->NextFrame(picture ? &pixels : nullptr);
            if (!more) return engine::Error{more.error()};
            if (*more) break;
            // A second end right after a rewind means the file yields no frames; giving up here
            // keeps a looping video from spinning forever.
            if (!looping_ || attempt == 1) return false;
            if (auto r = source->Rewind(); !r) return engine::Error{r.error()};
        }
        if (picture) {
            auto t = std::make_shared<Texture>();
            t->name = textureName_;
            t->width = source->Info().width;
            t->height = source->Info().height;
            t->pixels = std::move(pixels);
            *picture = std::move(t);
        }
        return true;
    };

    if (!decodeAhead_) {
        std::lock_guard lock(mutex_);
        info_ = source->Info();
        source_ = std::move(source);
        state_ = State::Prepared;
        wake_.notify_all();
        return;
    }
    std::shared_ptr<const Texture> first;
    auto got = decode(&first);
    if (!got) return Fail(got.error());
    if (!*got) return Fail(path_ + ": no picture in the video");
    {
        std::lock_guard lock(mutex_);
        info_ = source->Info();
        queue_.push_back({0, std::move(first)});
        state_ = State::Prepared;
    }
    wake_.notify_all();

    for (long long number = 1;; ++number) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || (running_ && queue_.size() < kQueueFrames); });
            if (quit_) return;
        }
        // A frame the playhead has already passed (and that is not the next to show) is only decoded.
        const bool late = number < playhead_.load();
        std::shared_ptr<const Texture> picture;
        // With number 4 and the playhead at 7, frames 4 to 6 pass with a null picture and 7 is the
        // next one queued. They still go through decode, since NextFrame moves the source on one
        // frame at a time.
        auto more = decode(late ? nullptr : &picture);
        if (!more || !*more) {  // the end, or a decoding error mid-way: what was shown stays
            if (!more) Log::Warn("video") << more.error() << "; playback ends here";
            ended_ = true;
            return;
        }
        if (late) continue;
        std::lock_guard lock(mutex_);
        queue_.push_back({number, std::move(picture)});
    }
}

}  // namespace engine
