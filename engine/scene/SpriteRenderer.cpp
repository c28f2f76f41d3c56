/*
 * Publishes the picture, tint and width to the Registry by name; WorldLabels does the drawing.
 */
#include "engine/scene/SpriteRenderer.h"

#include "engine/Registry.h"

namespace engine {

void SpriteRenderer::Register(Registry& r) {
    r.Class<SpriteRenderer>("SpriteRenderer")
        .Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("size", &SpriteRenderer::size);
}

}  // namespace engine
