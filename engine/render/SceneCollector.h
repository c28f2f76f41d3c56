#pragma once
// Reads the World's 3D side each frame (mesh renderers, the directional light, the ambient and sky
// settings, the cameras) and draws every camera: render targets first, then the screen, each in
// depth order.
#include <vector>

#include "engine/render/GlBackend.h"
#include "engine/render/MeshBatcher.h"

namespace engine {
class World;
class Transform;
}  // namespace engine

namespace engine::render {

class SceneCollector {
public:
    // Cameras that draw into a named target use this size (the minimap's).
    static constexpr int kTargetSize = 512;

    void Collect(World& world);
    void DrawCameras(GlBackend& gl, MeshBatcher& batcher, int screenWidth, int screenHeight);

    const std::vector<MeshItem>& meshes() const { return meshes_; }
    const SceneLighting& lighting() const { return lighting_; }
    int objectsDrawn() const { return drawn_; }
    int objectsCulled() const { return culled_; }

private:
    void Walk(Transform& t, const Matrix4& parent);
    void AddModel(const Model& model, const MeshItem& object);

    std::vector<MeshItem> meshes_;
    std::vector<Matrix4> nodeWorld_;
    SceneLighting lighting_;
    bool lightFound_ = false;
    SkyGradient sky_;
    bool hasSky_ = false;
    World* world_ = nullptr;
    int drawn_ = 0, culled_ = 0;
};

}  // namespace engine::render
