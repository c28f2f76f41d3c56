/*
 * Runs timed steps by polling. Each co_await stores in the promise what the coroutine waits for
 * and suspends it; Resume then checks every entry once per pass and steps those that are ready.
 * Start runs a new coroutine to its first wait at once, and Step does the same for children that
 * were awaited. Stopping only marks an entry, and its frame is destroyed later, when it is not
 * running.
 */
#include "engine/Coroutine.h"

#include <exception>

#include "engine/Log.h"
#include "engine/Refs.h"
#include "engine/Time.h"

namespace engine {

void Coroutine::promise_type::unhandled_exception() {
    try {
        // Rethrown to learn its type. The coroutine then goes on to its final suspend, which sets
        // done, so a parent waiting for it continues.
        throw;
    } catch (const std::exception& e) {
        Log::Error("coroutine") << "stopped by an exception: " << e.what();
    } catch (...) {
        Log::Error("coroutine") << "stopped by an exception";
    }
}

std::suspend_always Coroutine::promise_type::await_transform(NextFrame) {
    wait = Wait::Frame;
    frame = Time::frameCount;
    return {};
}

std::suspend_always Coroutine::promise_type::await_transform(Seconds s) {
    wait = Wait::ScaledTime;
    until = Time::time + s.seconds;
    return {};
}

std::suspend_always Coroutine::promise_type::await_transform(RealSeconds s) {
    wait = Wait::RealTime;
    until = Time::realtimeSinceStartup + s.seconds;
    return {};
}

std::suspend_always Coroutine::promise_type::await_transform(Until u) { return WaitFor(std::move(u.predicate)); }

std::suspend_always Coroutine::promise_type::await_transform(Coroutine child) {
    // An empty child leaves nothing to wait for, but the parent still suspends and goes on at the
    // next pass.
    if (!child.Valid()) {
        wait = Wait::None;
        return {};
    }
    // The flag is shared because the child's frame may be destroyed before the parent next checks
    // it.
    std::shared_ptr<bool> childDone = child.h_.promise().done;
    // The child is only handed over here; Step starts it once the parent has suspended.
    if (spawned) spawned->push_back(std::move(child));
    return WaitFor([childDone] { return *childDone; });
}

CoroutineScheduler::~CoroutineScheduler() { Clear(); }

void CoroutineScheduler::Clear() {
    for (Entry& e : entries_)
        if (e.h) e.h.destroy();
    entries_.clear();
}

bool CoroutineScheduler::Ready(const Coroutine::promise_type& p) const {
    switch (p.wait) {
        case Coroutine::Wait::None: return true;
        case Coroutine::Wait::Frame: return Time::frameCount > p.frame;
        // The tolerance absorbs rounding in the time sum: waiting 2 seconds from time 5 sets until
        // to 7, and 6.9999999999 already counts.
        case Coroutine::Wait::ScaledTime: return Time::time >= p.until - 1e-9;
        case Coroutine::Wait::RealTime: return Time::realtimeSinceStartup >= p.until - 1e-9;
        case Coroutine::Wait::Predicate: return p.predicate && p.predicate();
    }
    return true;
}

void CoroutineScheduler::Adopt(Handle owner, std::vector<Coroutine>& children) {
    std::vector<Coroutine> pending = std::move(children);
    children.clear();
    // Children get the parent's owner, so StopAll on that owner stops them too.
    for (Coroutine& c : pending) Start(owner, std::move(c));
}

void CoroutineScheduler::Step(std::size_t index) {
    std::vector<Coroutine> children;
    Coroutine::HandleType h = entries_[index].h;
    Handle owner = entries_[index].owner;
    h.promise().spawned = &children;
    h.promise().wait = Coroutine::Wait::None;
    // While this is set, the sweep in Resume keeps the entry even if it is stopped, because its
    // frame is still in use.
    entries_[index].executing = true;
    h.resume();
    // entries_ may have grown (the coroutine started others), so index again.
    entries_[index].executing = false;
    h.promise().spawned = nullptr;
    Adopt(owner, children);
}

CoroutineId CoroutineScheduler::Start(Handle owner, Coroutine c) {
    if (!c.Valid()) return 0;
    CoroutineId id = next_++;
    entries_.push_back({id, owner, c.Release()});
    std::size_t index = entries_.size() - 1;
    Step(index);
    // Taken only after Step, which may have grown entries_ and moved its elements.
    Entry& e = entries_[index];
    if (e.h.done() || e.stopped) {
        e.h.destroy();
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(index));
        return 0;
    }
    return id;
}

void CoroutineScheduler::Stop(CoroutineId id) {
    // Only marks the entry, so a coroutine may stop itself while it runs.
    for (Entry& e : entries_)
        if (e.id == id) e.stopped = true;
}

void CoroutineScheduler::StopAll(Handle owner) {
    for (Entry& e : entries_)
        if (e.owner == owner) e.stopped = true;
}

void CoroutineScheduler::Resume() {
    // Coroutines started during this pass have already run to their first wait, so they are first
    // checked in the next one.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& e = entries_[i];
        if (e.stopped || !ResolveComponent(e.owner)) {
            e.stopped = true;
            continue;
        }
        if (!Ready(e.h.promise())) continue;
        Step(i);
    }
    // Closes the gaps in place and keeps the order: with A, B, C and B done, C moves to slot 1 and
    // the size becomes 2.
    std::size_t out = 0;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.executing && (e.stopped || e.h.done() || !ResolveComponent(e.owner))) {
            e.h.destroy();
            continue;
        }
        if (out != i) entries_[out] = entries_[i];
        ++out;
    }
    entries_.resize(out);
}

std::size_t CoroutineScheduler::Running() const {
    std::size_t n = 0;
    for (const Entry& e : entries_)
        if (!e.stopped && !e.h.done()) ++n;
    return n;
}

}  // namespace engine
