#pragma once
// An axis-aligned rectangle: position of its minimum corner and its size. Which way y points depends
// on the space it is in; screen rectangles have their origin top-left, y down.
#include "engine/FieldCodec.h"
#include "engine/Math.h"

namespace engine {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open, so a rectangle of zero size (a page scaled to nothing) never contains a point.
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const Rect&) const = default;
};

template <>
struct FieldCodec<Rect> {  // [x, y, width, height]
    static std::string TypeName() { return "rect"; }
    static nlohmann::json Write(Rect r) { return {r.x, r.y, r.width, r.height}; }
    static Result<void> Read(const nlohmann::json& j, Rect& r, FieldContext&) {
        return ReadFloats(j, &r.x, 4, "[x, y, width, height]");
    }
};

}  // namespace engine
