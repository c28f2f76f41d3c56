/*
 * Turns pointer positions and direct writes into a scrollbar value. A press or drag goes through
 * DragTo, which maps the pixel to a fraction of the handle's travel and hands it to SetValue. Both
 * value setters pass through Limit, so value_ stays within 0..1 and on a step; only SetValue
 * notifies.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/Registry.h"
#include "engine/ui/RectTransform.h"

namespace engine {

float Scrollbar::Limit(float v) const {
    // A NaN kept in value_ would compare unequal even to itself, so the unchanged test in SetValue
    // would fail.
    if (std::isnan(v)) v = 0;
    v = Clamp01(v);
    if (numberOfSteps > 1) {
        float steps = static_cast<float>(numberOfSteps - 1);
        // With 5 steps, 0.3 becomes round(1.2) / 4 = 0.25.
        v = std::round(v * steps) / steps;
    }
    return v;
}

void Scrollbar::SetValueWithoutNotify(float v) {
    value_ = Limit(v);
}

void Scrollbar::SetValue(float v) {
    float before = value_;
    value_ = Limit(v);
    if (value_ == before) return;
    RunBindings(onValueChanged, *this, "onValueChanged", value_);
    // A listener may add or remove listeners, which would invalidate the loop over the original.
    const auto copy = listeners;
    for (const auto& fn : copy)
        if (fn) fn(value_);
}

void Scrollbar::SetSize(float s) {
    size_ = std::isnan(s) ? 0.0f : Clamp01(s);
}

void Scrollbar::DragTo(Vector2 p) {
    if (!IsInteractable()) return;
    Rect r = RectTransform::ScreenRectOf(gameObject());
    bool horizontal = direction == ScrollDirection::LeftToRight || direction == ScrollDirection::RightToLeft;
    float length = horizontal ? r.width : r.height;
    float handle = length * size_;
    float travel = length - handle;
    // A handle as long as the track cannot move, and would divide by zero below.
    if (travel <= 0) return;
    // The handle's centre follows the pointer. Screen y grows downwards, so bottom-to-top is reversed.
    float along = horizontal ? p.x - r.x : p.y - r.y;
    // On a 200 pixel track with size 0.2, a pointer 100 pixels along gives (100 - 20) / 160 = 0.5.
    float t = (along - handle * 0.5f) / travel;
    if (direction == ScrollDirection::RightToLeft || direction == ScrollDirection::BottomToTop) t = 1 - t;
    SetValue(t);
}

void Scrollbar::Register(Registry& r) {
    r.Class<Scrollbar>("Scrollbar")
        .Base<Selectable>()
        .Property<float>("value", &Scrollbar::value, &Scrollbar::SetValueWithoutNotify)
        .Property<float>("size", &Scrollbar::size, &Scrollbar::SetSize)
        .Field("direction", &Scrollbar::direction)
        .Field("numberOfSteps", &Scrollbar::numberOfSteps)
        .Field("onValueChanged", &Scrollbar::onValueChanged)
        .Operation("SetValue", &Scrollbar::SetValue);
}

}  // namespace engine
