#pragma once
// An on-screen stick: while the pointer that pressed it drags, value is the pointer's offset from the
// stick's centre divided by its radius (half the smaller side of its rectangle), limited to the unit
// circle, x right and y up. Back to zero on release. Offsets under deadZone read as zero. The handle,
// when set, is moved to show the stick's position. The driver may set value directly.
#include <string>

#include "engine/Math.h"
#include "engine/Refs.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Registry;
class RectTransform;

class Joystick : public Selectable {
public:
    Vector2 value{0, 0};
    float deadZone = 0;
    float handleRange = 1;  // how far the handle travels, in radii
    Ref<RectTransform> handle;
    std::string axis;  // the driver's "axis" name for this stick, e.g. "stick"

    bool dragging() const { return dragging_; }
    float Horizontal() const { return value.x; }
    float Vertical() const { return value.y; }

    void OnPointerDown(Vector2 p) override;
    void OnDrag(Vector2 p) override;
    void OnPointerUp(Vector2) override;
    void OnDisable() override;
    const char* SelectableKind() const override { return "Joystick"; }
    static void Register(Registry& r);

private:
    void Set(Vector2 v);
    bool dragging_ = false;
};

}  // namespace engine
