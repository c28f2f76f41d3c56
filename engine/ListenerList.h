#pragma once
// Several systems listen to the same world event (physics and tweens to an object going away): each
// adds its own listener and may take it back, and nobody overwrites anybody else's.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <typename... Args>
class ListenerList {
public:
    using Id = std::uint32_t;

    Id Add(std::function<void(Args...)> fn) {
        Id id = ++lastId_;
        listeners_.push_back({id, std::move(fn)});
        return id;
    }
    void Remove(Id id) {
        for (auto& l : listeners_)
            if (l.id == id) l.fn = nullptr;  // cleared, not erased: a dispatch may be walking the list
        if (depth_ == 0) Compact();
    }
    // In the order they were added. One added during a dispatch hears the next event, not this one.
    void operator()(Args... args) {
        ++depth_;
        const std::size_t n = listeners_.size();
        for (std::size_t i = 0; i < n; ++i)
            if (listeners_[i].fn) listeners_[i].fn(args...);
        if (--depth_ == 0) Compact();
    }
    bool empty() const { return listeners_.empty(); }
    std::size_t size() const { return listeners_.size(); }

private:
    struct Listener {
        Id id;
        std::function<void(Args...)> fn;
    };
    void Compact() {
        std::erase_if(listeners_, [](const Listener& l) { return !l.fn; });
    }
    std::vector<Listener> listeners_;
    Id lastId_ = 0;
    int depth_ = 0;
};

}  // namespace engine
