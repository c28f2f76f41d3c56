/*
 * Publishes a light's settings to the Registry by name; enabled goes through the Behaviour
 * accessors, the rest are plain fields.
 */
#include "engine/scene/Light.h"

#include "engine/Registry.h"

namespace engine {

void Light::Register(Registry& r) {
    r.Class<Light>("Light")
        .Property<bool>("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        .Field("type", &Light::type)
        .Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("range", &Light::range)
        .Field("shadows", &Light::shadows);
}

}  // namespace engine
