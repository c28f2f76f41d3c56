#pragma once
// A stand-in SDK's own thread for its answers, as a phone's SDK answers on a thread of its own. An
// answer is held for a latency in game seconds; when it falls due the thread hands it to `post`, which
// queues it for the main thread (the game's MainThread.Call), so the answer really crosses threads.
//
// The clock moves only on the main thread (Advance, at the end of each frame): an answer added during a
// frame is released at the next Advance at the earliest, and Advance waits, bounded, until the thread
// has posted every answer due by then, so runs repeat exactly.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace platform {

class AnswerThread {
public:
    using Answer = std::function<void()>;
    using Post = std::function<void(Answer)>;

    explicit AnswerThread(Post post);
    ~AnswerThread();
    AnswerThread(const AnswerThread&) = delete;
    AnswerThread& operator=(const AnswerThread&) = delete;

    // Main thread: `answer` falls due `seconds` of game time from now.
    void Add(double seconds, Answer answer);
    // Main thread: the clock moves on by `seconds`; every answer due by then is posted before this
    // returns (or after a bounded wait of a second, logged).
    void Advance(double seconds);
    // Stops and joins the thread; answers not yet posted are dropped. Safe to call twice.
    void Stop();
    // Answers added and not yet posted.
    std::size_t Waiting() const;

private:
    struct Pending {
        double due;
        std::uint64_t order;
        Answer answer;
        bool operator>(const Pending& o) const { return due != o.due ? due > o.due : order > o.order; }
    };
    bool ReleasedLocked() const;
    void Run();

    Post post_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, posted_;
    std::priority_queue<Pending, std::vector<Pending>, std::greater<>> pending_;
    std::uint64_t order_ = 0;
    std::uint64_t releasedOrder_ = 0;  // answers added before the last Advance
    double now_ = 0;
    int inFlight_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace platform
