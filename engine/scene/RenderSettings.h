#pragma once
// Scene-wide look: the ambient light and the sky material ("material:SkyDay", "material:SkyNight").
// Statics, as the game reads and switches them; registered as "RenderSettings.ambientLight" and
// "RenderSettings.skybox" so documents and the driver can set them.
#include "engine/Math.h"
#include "engine/Refs.h"

namespace engine {

class Registry;

struct RenderSettings {
    static inline Color ambientLight{0.21f, 0.23f, 0.26f, 1};
    static inline AssetRef skybox{"material:SkyDay"};
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};

    static void Reset();
    static void Register(Registry& r);
};

}  // namespace engine
