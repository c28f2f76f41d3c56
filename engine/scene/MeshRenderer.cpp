/*
 * Publishes the mesh settings to the Registry by name. nodeTurns is left out, being a pose set
 * while the game runs rather than a saved setting.
 */
#include "engine/scene/MeshRenderer.h"

#include "engine/Registry.h"

namespace engine {

void MeshRenderer::Register(Registry& r) {
    r.Class<MeshRenderer>("MeshRenderer")
        .Property<bool>("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        .Field("shape", &MeshRenderer::shape)
        .Field("color", &MeshRenderer::color)
        .Field("material", &MeshRenderer::material)
        .Field("model", &MeshRenderer::model)
        .Field("castShadows", &MeshRenderer::castShadows)
        .Field("unlit", &MeshRenderer::unlit);
}

}  // namespace engine
