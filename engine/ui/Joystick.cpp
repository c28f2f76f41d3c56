/*
 * Maps a pointer's position to a stick value inside the unit circle and moves the handle to match.
 * A press starts the drag and is itself handled as the first drag, and later drags count only
 * while dragging_ is set. Pointer changes go through Set, which keeps value and handle together.
 */
#include "engine/ui/Joystick.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Joystick::Set(Vector2 v) {
    value = v;
    if (RectTransform* h = handle.Get()) {
        // The handle moves in canvas units: the radius in pixels over the canvas's scale factor.
        Rect r = RectTransform::ScreenRectOf(gameObject());
        const Canvas* canvas = RectTransform::RootCanvasOf(gameObject());
        float factor = canvas ? RectTransform::ScaleFactor(*canvas) : 1.0f;
        // A 200 by 100 pixel stick on a canvas with factor 2 has a radius of 50 pixels, or 25
        // canvas units.
        float radius = std::min(r.width, r.height) * 0.5f / factor;
        h->anchoredPosition = v * (radius * handleRange);
    }
}

void Joystick::OnPointerDown(Vector2 p) {
    if (!IsInteractable()) return;
    dragging_ = true;
    OnDrag(p);
}

void Joystick::OnDrag(Vector2 p) {
    if (!dragging_) return;
    Rect r = RectTransform::ScreenRectOf(gameObject());
    float radius = std::min(r.width, r.height) * 0.5f;
    // A stick with no size would divide by zero below, so it reads as centred.
    if (radius <= 0) return Set({0, 0});
    Vector2 c = r.center();
    Vector2 v{(p.x - c.x) / radius, (c.y - p.y) / radius};  // screen y is down; the stick's y is up
    float len = v.Length();
    // Only the length is limited, so the direction stays: with radius 50, a pointer 100 pixels
    // right of the centre gives (2, 0), then (1, 0).
    if (len > 1) v = v / len;
    if (len < deadZone) v = {0, 0};
    Set(v);
}

void Joystick::OnPointerUp(Vector2) {
    dragging_ = false;
    Set({0, 0});
}

void Joystick::OnDisable() {
    dragging_ = false;
    value = {0, 0};
}

void Joystick::Register(Registry& r) {
    r.Class<Joystick>("Joystick")
        .Base<Selectable>()
        .Field("value", &Joystick::value)
        .Field("deadZone", &Joystick::deadZone)
        .Field("handleRange", &Joystick::handleRange)
        .Field("handle", &Joystick::handle)
        .Field("axis", &Joystick::axis);
}

}  // namespace engine
