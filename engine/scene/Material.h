#pragma once
// A named look for meshes and skies, defined in assets/materials.json. A sky material paints the
// background as a vertical gradient from skyBottom at the horizon to skyTop overhead.
#include <string>

#include "engine/Math.h"
#include "engine/Refs.h"

namespace engine {

struct Material {
    std::string name;
    Color color{1, 1, 1, 1};
    AssetRef texture;  // "texture:name", optional
    bool isSky = false;
    Color skyTop{0.25f, 0.45f, 0.85f, 1};
    Color skyBottom{0.75f, 0.85f, 0.95f, 1};
    float sunIntensity = 1;  // how strongly the scene's directional light is felt under this sky
    // Distance fog under this sky, in metres from the camera, fading into skyBottom (the horizon);
    // none when fogEnd <= fogStart.
    float fogStart = 0, fogEnd = 0;
};

}  // namespace engine
