#pragma once
// Delayed calls of a registered operation by name, on scaled time. Pending calls sit in a min-heap by
// due time, so a frame with thousands waiting and none due costs one comparison.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Ids.h"

namespace engine {

class Component;
struct OperationInfo;

class Invoker {
public:
    // False (and one error line) when the component's class has no operation of that name.
    bool Invoke(Component& target, std::string_view operation, double delay, double repeat = -1);
    void Cancel(Handle target);
    void Cancel(Handle target, std::string_view operation);
    bool IsInvoking(Handle target, std::string_view operation) const;
    bool IsInvoking(Handle target) const;
    void RunDue(double now);  // step 4 of the frame
    std::size_t Pending() const { return heap_.size(); }
    void Clear();

private:
    struct Entry {
        double due;
        std::uint64_t seq;  // keeps calls due at the same moment in request order
        Handle target;
        const OperationInfo* op;
        double repeat;
        std::uint32_t epoch;
    };
    struct Later {
        bool operator()(const Entry& a, const Entry& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    struct Key {
        Handle target;
        const OperationInfo* op;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const {
            return HandleHash{}(k.target) ^ (reinterpret_cast<std::uintptr_t>(k.op) >> 4);
        }
    };
    struct Track {
        std::uint32_t epoch = 0;  // bumped by Cancel; older entries are dead
        int live = 0;
    };
    const OperationInfo* Lookup(Handle target, std::string_view operation) const;
    std::vector<Entry> heap_;
    std::unordered_map<Key, Track, KeyHash> tracks_;
    std::uint64_t seq_ = 0;
};

}  // namespace engine
