/*
 * Runs a click's document bindings, then its code listeners, if the button is interactable, and
 * registers the button by name.
 */
#include "engine/ui/Button.h"

#include "engine/Registry.h"

namespace engine {

bool Button::Click() {
    if (!IsInteractable()) return false;
    RunBindings(onClick, *this, "onClick");
    const auto copy = listeners;  // a listener may add another
    // Empty functions are skipped, since calling one throws.
    for (const auto& fn : copy)
        if (fn) fn();
    return true;
}

void Button::Register(Registry& r) {
    r.Class<Button>("Button")
        .Base<Selectable>()
        .Field("onClick", &Button::onClick)
        .Operation("Click", &Button::Click);
}

}  // namespace engine
