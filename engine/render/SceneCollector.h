#pragma once
// Reads the World's 3D side each frame (mesh renderers, the directional light, the ambient and sky
// settings, the cameras) and draws every camera: render targets first, then the screen, each in
// depth order.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/GlBackend.h"
#include "engine/render/MeshBatcher.h"
#include "engine/render/SkinnedMeshes.h"

namespace engine {
class Camera;
class World;
class Transform;
}  // namespace engine

namespace engine::render {

// Where a camera draws this frame and through which projection.
struct CameraView {
    bool toTarget = false;  // into its named render target rather than the screen
    int targetWidth = 0, targetHeight = 0;
    int x = 0, y = 0, width = 0, height = 0;  // the viewport, pixels from the bottom left
    Vector3 eye;
    Quaternion rotation;
    float aspect = 1;
    Matrix4 viewProjection;
};

class SceneCollector {
public:
    // Cameras that draw into a named target use this size (the minimap's, shown about 200 pixels a side
    // in a 720-line window: a larger picture only costs the rasteriser more).
    static constexpr int kTargetSize = 256;
    // ... and draw into it on every this many frames (the first time at once).
    static constexpr int kTargetEvery = 2;

    void Collect(World& world);
    // False when the camera's viewport is empty.
    static bool ViewOf(const Camera& cam, int screenWidth, int screenHeight, CameraView& view);
    // With shadows, each screen camera first draws a shadow map of what it sees.
    void DrawCameras(GlBackend& gl, MeshBatcher& batcher, int screenWidth, int screenHeight,
                     bool shadows = true);
    // Metres each side of the shadowed square, and the depth of the light's view.
    static constexpr float kShadowHalfExtent = 40.0f;
    static constexpr float kShadowDepth = 300.0f;
    // How far the camera's shadowed square may move, as a share of its half extent, before the kept
    // map of the standing casters is drawn again (it covers that much more each side).
    static constexpr float kShadowKeepShare = 0.2f;
    // The half extent of a camera's shadowed square: its shadowDistance, within reason, or the default.
    static float ShadowHalfExtent(const Camera& cam);
    // The middle of the shadowed square: on the ground ahead of the camera.
    static Vector3 ShadowCentre(Vector3 eye, Vector3 forward, float halfExtent = kShadowHalfExtent);
    static Matrix4 ShadowView(Vector3 centre, Vector3 lightDirection, float halfExtent = kShadowHalfExtent);

    const std::vector<MeshItem>& meshes() const { return meshes_; }
    const std::vector<SkinnedItem>& skinned() const { return skinned_; }
    const SceneLighting& lighting() const { return lighting_; }
    int objectsDrawn() const { return drawn_; }
    int objectsCulled() const { return culled_; }

private:
    void Walk(Transform& t, const Matrix4& parent);
    void AddModel(const ModelPtr& model, const MeshItem& object, const std::vector<Quaternion>& turns);
    static const std::shared_ptr<const Texture>* PartTexture(const Model& model, const ModelMesh& mesh);
    const std::shared_ptr<const Texture>* MaterialTexture(const std::string& uri);

    // Ids of a renderer's model parts: its address times this, plus the part's node.
    static constexpr std::uintptr_t kIdsPerRenderer = 1024;
    // Whether the kept shadow map still serves `cam` with its square about `centre`; its centre.
    ShadowKeep KeptShadowSquare(const Camera& cam, Vector3 centre, float halfExtent, Vector3& keptCentre);
    const Camera* keptCamera_ = nullptr;
    bool keptValid_ = false, keptSeen_ = false;
    Vector3 keptCentre_, keptLight_;
    float keptHalfExtent_ = 0;

    std::vector<MeshItem> meshes_;
    // The opaque planes of the frame (their world and layer): ground that may hide the sky below it.
    struct Ground {
        Matrix4 world;
        int layer = 0;
    };
    std::vector<Ground> grounds_;
    // How far below the horizon (the sine) the camera's rays all meet one of grounds_.
    float CoveredDepth(const Camera& cam, Vector3 eye) const;
    std::vector<SkinnedItem> skinned_;  // drawn on the GPU, after each camera's batches
    SkinnedMeshes skinnedGl_;
    std::vector<Matrix4> nodeWorld_;
    // Materials' pictures by name: the nodes stay put, so items point at them for the frame.
    std::map<std::string, std::shared_ptr<const Texture>, std::less<>> materialTextures_;
    std::set<std::string, std::less<>> texturesLooked_;  // names looked up this frame
    SceneLighting lighting_;
    bool lightFound_ = false;
    SkyGradient sky_;
    bool hasSky_ = false;
    float fogStart_ = 0, fogEnd_ = 0;
    World* world_ = nullptr;
    int drawn_ = 0, culled_ = 0;
    unsigned frame_ = 0;
};

}  // namespace engine::render
