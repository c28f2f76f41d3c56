#pragma once
// A slot table keyed by Handle. Owns nothing: it maps handles to raw pointers whose lifetime the
// World controls. Freed slots are reused with a new generation.
#include <vector>

#include "engine/Ids.h"

namespace engine {

template <typename T>
class SlotTable {
public:
    Handle Add(T* item) {
        std::uint32_t index;
        if (!free_.empty()) {
            index = free_.back();
            free_.pop_back();
        } else {
            index = static_cast<std::uint32_t>(slots_.size());
            slots_.push_back({});
        }
        Slot& s = slots_[index];
        s.item = item;
        if (++s.generation == 0) s.generation = 1;
        return {index, s.generation};
    }
    void Remove(Handle h) {
        if (T* p = Get(h); p) {
            slots_[h.index].item = nullptr;
            free_.push_back(h.index);
        }
    }
    T* Get(Handle h) const {
        if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.item : nullptr;
    }
    std::size_t Capacity() const { return slots_.size(); }

private:
    struct Slot {
        T* item = nullptr;
        std::uint32_t generation = 0;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

}  // namespace engine
