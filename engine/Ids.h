#pragma once
// Handles to objects and components: a slot index plus the generation the slot had when the handle
// was made. Once the thing is destroyed the slot's generation moves on and the handle resolves to null,
// so a timer, coroutine or binding that outlives its owner finds nothing instead of a dangling pointer.
#include <cstdint>
#include <functional>

namespace engine {

struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live thing
    bool IsNull() const { return generation == 0; }
    bool operator==(const Handle&) const = default;
};

struct HandleHash {
    std::size_t operator()(Handle h) const { return (std::size_t(h.index) << 32) ^ h.generation; }
};

}  // namespace engine
