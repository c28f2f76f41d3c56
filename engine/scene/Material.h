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
    // Night skies: how much of the parts' own light shows (0 by day, 1 at night: lit windows, lamp
    // heads, the night-only lights of ShowAtNight), and the ambient light under this sky when it has
    // one of its own (alpha 0: the scene's RenderSettings.ambientLight stays).
    float glow = 0;
    Color ambient{0, 0, 0, 0};
    bool IsNight() const { return isSky && glow >= 0.5f; }
};

}  // namespace engine
