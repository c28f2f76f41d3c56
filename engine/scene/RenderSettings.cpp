/*
 * Registers the scene-wide look as named statics and restores its defaults. Reset repeats the
 * initial values in the header, so change both together.
 */
#include "engine/scene/RenderSettings.h"

#include "engine/Registry.h"

namespace engine {

void RenderSettings::Reset() {
    ambientLight = {0.21f, 0.23f, 0.26f, 1};
    skybox = AssetRef{"material:SkyDay"};
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
}

void RenderSettings::Register(Registry& r) {
    r.Static("RenderSettings.ambientLight", &RenderSettings::ambientLight);
    r.Static("RenderSettings.skybox", &RenderSettings::skybox);
    r.Static("RenderSettings.fog", &RenderSettings::fog);
    r.Static("RenderSettings.fogColor", &RenderSettings::fogColor);
}

}  // namespace engine
