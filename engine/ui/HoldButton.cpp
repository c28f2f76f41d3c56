/*
 * Turns pointer presses, releases and disabling into changes of one flag, running the bindings
 * only when that flag really changes.
 */
#include "engine/ui/HoldButton.h"

#include "engine/Registry.h"

namespace engine {

void HoldButton::OnPointerDown(Vector2) {
    if (!IsInteractable() || pressed) return;
    pressed = true;
    RunBindings(onPress, *this, "onPress");
}

void HoldButton::OnPointerUp(Vector2) {
    if (!pressed) return;
    pressed = false;
    RunBindings(onRelease, *this, "onRelease");
}

void HoldButton::OnDisable() {
    if (!pressed) return;
    // The flag is cleared before the bindings run, so a binding that leads back here finds it
    // false and onRelease does not run twice.
    pressed = false;
    RunBindings(onRelease, *this, "onRelease");
}

void HoldButton::Register(Registry& r) {
    r.Class<HoldButton>("HoldButton")
        .Base<Selectable>()
        .Field("pressed", &HoldButton::pressed)
        .Field("onPress", &HoldButton::onPress)
        .Field("onRelease", &HoldButton::onRelease)
        .Field("axis", &HoldButton::axis)
        .Field("axisValue", &HoldButton::axisValue);
}

}  // namespace engine
