/*
 * Registers the canvas's drawing order and its enabled state, which is written through SetEnabled.
 */
#include "engine/ui/Canvas.h"

#include "engine/Registry.h"

namespace engine {

void Canvas::Register(Registry& r) {
    r.Class<Canvas>("Canvas")
        .Property<bool>("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        .Field("sortingOrder", &Canvas::sortingOrder);
}

}  // namespace engine
