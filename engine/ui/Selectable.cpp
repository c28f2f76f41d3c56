/*
 * Registers the enabled and interactable switches, which widget classes naming Selectable as their
 * base build on.
 */
#include "engine/ui/Selectable.h"

#include "engine/Registry.h"

namespace engine {

void Selectable::Register(Registry& r) {
    r.Class<Selectable>("Selectable")
        .Property<bool>("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        .Field("interactable", &Selectable::interactable);
}

}  // namespace engine
