#pragma once
// Text meshes and sprite renderers: placed in the world, drawn over the 3D scene and under the
// canvases, facing the screen camera, by the same text layer and glyph atlas as the UI.
#include "engine/render/GlBackend.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/UiBatcher.h"

namespace engine {
class World;
}

namespace engine::render {

class WorldLabels {
public:
    void Collect(World& world, UiBatcher& ui, GlyphAtlas& atlas, GlBackend& gl, int screenWidth,
                 int screenHeight);
};

}  // namespace engine::render
