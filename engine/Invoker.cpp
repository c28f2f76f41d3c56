/*
 * Queues named operations on components and calls them once their time comes. Invoke turns the
 * name into a registered operation, counts the call in tracks_ and pushes an entry onto heap_;
 * RunDue pops what is due and makes the calls. Cancel touches only tracks_, so heap entries stay
 * until popped and Pending counts them too. Due times are built from Time::time, so RunDue must be
 * given a time on that same clock.
 */
#include "engine/Invoker.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Refs.h"
#include "engine/Registry.h"
#include "engine/Time.h"

namespace engine {

const OperationInfo* Invoker::Lookup(Handle target, std::string_view operation) const {
    Component* c = ResolveComponent(target);
    if (!c || !c->classInfo()) return nullptr;
    return c->classInfo()->FindOperation(operation, std::span<const ArgKind>());
}

bool Invoker::Invoke(Component& target, std::string_view operation, double delay, double repeat) {
    // Delayed calls take no argument: the overload without one.
    const OperationInfo* op = target.classInfo()
                                  ? target.classInfo()->FindOperation(operation, std::span<const ArgKind>())
                                  : nullptr;
    if (!op) {
        Log::Error() << "Trying to Invoke method: " << target.ClassName() << "." << operation
                     << " couldn't be called.";
        return false;
    }
    Track& t = tracks_[Key{target.handle(), op}];
    ++t.live;
    // The entry copies the track's current epoch; RunDue compares the two to see whether a Cancel
    // came in between.
    heap_.push_back({Time::time + std::max(0.0, delay), seq_++, target.handle(), op, repeat, t.epoch});
    std::push_heap(heap_.begin(), heap_.end(), Later{});
    return true;
}

void Invoker::Cancel(Handle target) {
    for (auto& [key, track] : tracks_)
        if (key.target == target) {
            ++track.epoch;
            track.live = 0;
        }
}

void Invoker::Cancel(Handle target, std::string_view operation) {
    const OperationInfo* op = Lookup(target, operation);
    if (!op) return;
    auto it = tracks_.find(Key{target, op});
    if (it == tracks_.end()) return;
    ++it->second.epoch;
    it->second.live = 0;
}

bool Invoker::IsInvoking(Handle target, std::string_view operation) const {
    // A destroyed target resolves to null in Lookup, so the answer is false even if its entries
    // still wait.
    const OperationInfo* op = Lookup(target, operation);
    if (!op) return false;
    auto it = tracks_.find(Key{target, op});
    return it != tracks_.end() && it->second.live > 0;
}

bool Invoker::IsInvoking(Handle target) const {
    for (const auto& [key, track] : tracks_)
        if (key.target == target && track.live > 0) return true;
    return false;
}

void Invoker::RunDue(double now) {
    while (!heap_.empty() && heap_.front().due <= now + 1e-9) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        Entry e = heap_.back();
        heap_.pop_back();
        auto it = tracks_.find(Key{e.target, e.op});
        if (it == tracks_.end() || it->second.epoch != e.epoch) continue;  // cancelled
        Component* c = ResolveComponent(e.target);
        if (!c) {
            tracks_.erase(it);
            continue;
        }
        // The repeat is queued before the call is made, so an operation that cancels itself also
        // stops its next round. With due 1, repeat 0.5 and now 2, this loop calls it three times,
        // for 1, 1.5 and 2.
        if (e.repeat > 0) {
            // Repeats are measured from the due time, not from now, so they do not drift.
            e.due += e.repeat;
            e.seq = seq_++;
            heap_.push_back(e);
            std::push_heap(heap_.begin(), heap_.end(), Later{});
        } else if (--it->second.live <= 0) {
            tracks_.erase(it);
        }
        // As in any engine, a delayed call still reaches a disabled behaviour or an inactive object.
        e.op->call(*c, Arg{});
    }
}

void Invoker::Clear() {
    heap_.clear();
    tracks_.clear();
}

}  // namespace engine
