/*
 * Run is the worker's loop: it takes one due answer at a time and posts it, while callers add
 * answers and move the clock. One mutex guards the queue, clock, counters and stop flag; wake_
 * rouses the worker and posted_ rouses Advance. The mutex is released while post_ runs, so a post
 * may itself call Add.
 */
#include "platform/AnswerThread.h"

#include <chrono>

#include "engine/Log.h"

namespace platform {
namespace {

constexpr auto kPostWait = std::chrono::seconds(1);

}  // namespace

AnswerThread::AnswerThread(Post post) : post_(std::move(post)) {
    thread_ = std::thread([this] { Run(); });
}

AnswerThread::~AnswerThread() {
    Stop();
}

void AnswerThread::Stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void AnswerThread::Add(double seconds, Answer answer) {
    std::lock_guard lock(mutex_);
    if (stop_) return;
    pending_.push({now_ + seconds, order_++, std::move(answer)});
}

bool AnswerThread::ReleasedLocked() const {
    if (pending_.empty()) return false;
    const Pending& next = pending_.top();
    // If Advance saw order_ at 3, an answer added afterwards with 0 seconds gets order 3; 3 < 3
    // fails, so it waits for the next Advance. The 1e-9 absorbs rounding from summed frame times.
    return next.due <= now_ + 1e-9 && next.order < releasedOrder_;
}

void AnswerThread::Advance(double seconds) {
    std::unique_lock lock(mutex_);
    now_ += seconds;
    releasedOrder_ = order_;
    if (!ReleasedLocked() && inFlight_ == 0) return;
    wake_.notify_all();
    if (!posted_.wait_for(lock, kPostWait, [this] { return stop_ || (!ReleasedLocked() && inFlight_ == 0); }))
        engine::Log::Warn("stand-in")
            << "an SDK thread is slow: answers due by " << now_ << " s not handed over yet";
}

std::size_t AnswerThread::Waiting() const {
    std::lock_guard lock(mutex_);
    return pending_.size() + static_cast<std::size_t>(inFlight_);
}

void AnswerThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || ReleasedLocked(); });
        if (stop_) break;
        // A priority queue's top is const: the answer is moved out just before the pop.
        Answer answer = std::move(const_cast<Pending&>(pending_.top()).answer);
        pending_.pop();
        // Counts an answer popped but not yet posted; without it Advance could return between the
        // two.
        ++inFlight_;
        lock.unlock();
        if (post_ && answer) post_(std::move(answer));
        lock.lock();
        --inFlight_;
        posted_.notify_all();
    }
    posted_.notify_all();
}

}  // namespace platform
