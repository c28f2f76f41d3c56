#pragma once
// A handle sliding along a track: value 0 is the start of the content, 1 its end; values outside
// 0..1 are limited to it. size is the handle's share of the track. Dragging moves the value with the
// pointer; every change through SetValue (or a drag) runs onValueChanged with the new float.
#include <functional>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiBinding.h"

namespace engine {

class Registry;

enum class ScrollDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

class Scrollbar : public Selectable {
public:
    ScrollDirection direction = ScrollDirection::LeftToRight;
    int numberOfSteps = 0;  // 0 or 1: continuous; n >= 2: n evenly spaced values
    std::vector<UiBinding> onValueChanged;
    std::vector<std::function<void(float)>> listeners;

    float value() const { return value_; }
    void SetValue(float v);  // limited to 0..1 and to the steps; notifies when it changes
    void SetValueWithoutNotify(float v);
    float size() const { return size_; }
    void SetSize(float s);  // 0..1

    void OnPointerDown(Vector2 p) override { DragTo(p); }
    void OnDrag(Vector2 p) override { DragTo(p); }
    const char* SelectableKind() const override { return "Scrollbar"; }
    static void Register(Registry& r);

private:
    float Limit(float v) const;
    void DragTo(Vector2 screenPoint);
    float value_ = 0;
    float size_ = 0.2f;
};

}  // namespace engine
