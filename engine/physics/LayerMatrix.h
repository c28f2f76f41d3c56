#pragma once
// Which of the 32 layers meet. The matrix is symmetric: if layer a meets b, b meets a. A pair of
// colliders can touch (solid contact or trigger message) only when their layers meet.
#include <array>
#include <cstdint>

namespace engine {

constexpr int kLayerCount = 32;
constexpr std::uint32_t kAllLayers = 0xFFFFFFFFu;

inline constexpr std::uint32_t LayerBit(int layer) {
    return layer >= 0 && layer < kLayerCount ? 1u << layer : 0u;
}

class LayerMatrix {
public:
    LayerMatrix() { rows_.fill(kAllLayers); }

    void SetMeet(int a, int b, bool meet) {
        if (!LayerBit(a) || !LayerBit(b)) return;
        if (meet) {
            rows_[a] |= LayerBit(b);
            rows_[b] |= LayerBit(a);
        } else {
            rows_[a] &= ~LayerBit(b);
            rows_[b] &= ~LayerBit(a);
        }
    }
    bool Meets(int a, int b) const { return LayerBit(a) && (rows_[a] & LayerBit(b)) != 0; }
    // The layers that meet `layer`, as a bit mask; 0 for a layer out of range.
    std::uint32_t MeetMask(int layer) const { return LayerBit(layer) ? rows_[layer] : 0u; }

private:
    std::array<std::uint32_t, kLayerCount> rows_;
};

}  // namespace engine
