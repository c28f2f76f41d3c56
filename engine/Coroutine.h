#pragma once
// Timed steps as C++20 coroutines, started on a behaviour and resumed by the frame (step 4).
//   engine::Coroutine Blink() { co_await engine::Seconds{2}; ... co_await engine::NextFrame{}; }
// A coroutine whose owner is destroyed or deactivated is stopped and never resumed again; its frame is
// destroyed, so locals (web requests included) are released.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Ids.h"

namespace engine {

struct NextFrame {};
struct Seconds {  // scaled time: never ends while timeScale is 0
    double seconds;
};
struct RealSeconds {  // unscaled device time
    double seconds;
};
struct Until {
    std::function<bool()> predicate;
};

template <typename T>
concept Completable = requires(const T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};

class Coroutine {
public:
    struct promise_type;
    using HandleType = std::coroutine_handle<promise_type>;

    enum class Wait { None, Frame, ScaledTime, RealTime, Predicate };

    struct promise_type {
        Wait wait = Wait::None;
        std::int64_t frame = 0;
        double until = 0;
        std::function<bool()> predicate;
        std::shared_ptr<bool> done = std::make_shared<bool>(false);
        std::vector<Coroutine>* spawned = nullptr;  // children started with co_await Coroutine

        Coroutine get_return_object() { return Coroutine(HandleType::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            *done = true;
            return {};
        }
        void return_void() {}
        void unhandled_exception();

        std::suspend_always await_transform(NextFrame);
        std::suspend_always await_transform(Seconds s);
        std::suspend_always await_transform(RealSeconds s);
        std::suspend_always await_transform(Until u);
        std::suspend_always await_transform(Coroutine child);
        template <Completable T>
        std::suspend_always await_transform(T& thing) {
            return WaitFor([p = &thing] { return p->IsDone(); });
        }
        template <Completable T>
        std::suspend_always await_transform(const std::shared_ptr<T>& thing) {
            return WaitFor([p = thing] { return p->IsDone(); });
        }

    private:
        std::suspend_always WaitFor(std::function<bool()> pred) {
            wait = Wait::Predicate;
            predicate = std::move(pred);
            return {};
        }
    };

    Coroutine() = default;
    Coroutine(Coroutine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    ~Coroutine() { Reset(); }

    bool Valid() const { return bool(h_); }
    HandleType Release() { return std::exchange(h_, {}); }

private:
    explicit Coroutine(HandleType h) : h_(h) {}
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    HandleType h_;
};

using CoroutineId = std::uint64_t;

// Owns every running coroutine; the World resumes them once a frame.
class CoroutineScheduler {
public:
    ~CoroutineScheduler();
    // Runs the coroutine up to its first wait; returns 0 when it finished at once.
    CoroutineId Start(Handle owner, Coroutine c);
    void Stop(CoroutineId id);
    void StopAll(Handle owner);
    void Resume();  // once a frame, in step 4
    std::size_t Running() const;
    void Clear();

private:
    struct Entry {
        CoroutineId id;
        Handle owner;
        Coroutine::HandleType h;
        bool stopped = false;
        bool executing = false;
    };
    bool Ready(const Coroutine::promise_type& p) const;
    void Step(std::size_t index);  // resume one entry and adopt children it started
    void Adopt(Handle owner, std::vector<Coroutine>& children);
    std::vector<Entry> entries_;
    CoroutineId next_ = 1;
};

}  // namespace engine
