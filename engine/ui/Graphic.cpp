/*
 * Registers what scene data and bindings can reach on a graphic; enabled goes through its setter
 * instead of being written directly.
 */
#include "engine/ui/Graphic.h"

#include "engine/Registry.h"

namespace engine {

void Graphic::Register(Registry& r) {
    r.Class<Graphic>("Graphic")
        .Property<bool>("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Operation("SetAlpha", &Graphic::SetAlpha);
}

}  // namespace engine
