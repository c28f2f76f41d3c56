#include "engine/render/SceneCollector.h"

#include <algorithm>
#include <cmath>

#include "engine/World.h"
#include "engine/media/TextureLibrary.h"
#include "engine/model/ModelLibrary.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Light.h"
#include "engine/scene/MaterialLibrary.h"
#include "engine/scene/MeshRenderer.h"
#include "engine/scene/RenderSettings.h"

namespace engine::render {

// A model part's own picture (a model's parts are drawn in their own colours; its material tints only).
const std::shared_ptr<const Texture>* SceneCollector::PartTexture(const Model& model, const ModelMesh& mesh) {
    if (mesh.texture >= 0 && mesh.texture < static_cast<int>(model.textures.size()))
        return &model.textures[static_cast<std::size_t>(mesh.texture)];
    return nullptr;
}

// A material's picture from the texture library, looked up once a frame per name and held here until
// the next frame's collection (a video's picture changes between frames). A name the library does not
// know draws the shape in its colour alone.
const std::shared_ptr<const Texture>* SceneCollector::MaterialTexture(const std::string& uri) {
    auto [it, added] = materialTextures_.try_emplace(uri);
    if (added || !texturesLooked_.contains(uri)) {
        it->second = TextureLibrary::Find(uri);
        texturesLooked_.insert(uri);
    }
    return it->second ? &it->second : nullptr;
}

void SceneCollector::Walk(Transform& t, const Matrix4& parent) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy() || go.IsBeingDestroyed()) return;  // nor anything under it
    const Matrix4 world = parent * Matrix4::TRS(t.localPosition(), t.localRotation(), t.localScale());
    for (const auto& c : go.components()) {
        if (c->IsBeingDestroyed() || !c->IsBehaviour()) continue;
        if (auto* mr = dynamic_cast<MeshRenderer*>(c.get())) {
            if (!mr->enabled()) continue;
            MeshItem item;
            item.shape = static_cast<PrimitiveShape>(std::clamp(static_cast<int>(mr->shape), 0, 5));
            item.world = world;
            item.color = mr->color;
            if (!mr->material.empty())
                if (const Material* m = MaterialLibrary::Find(mr->material)) {
                    item.color = m->color;
                    if (!m->texture.empty()) item.texture = MaterialTexture(m->texture.uri);
                }
            item.layer = go.layer();
            item.unlit = mr->unlit;
            item.id = reinterpret_cast<std::uintptr_t>(mr) * kIdsPerRenderer;
            // Flat ground only receives: a plane has nothing under it to shade.
            item.castShadows = mr->castShadows && item.shape != PrimitiveShape::Plane;
            if (ModelPtr model = mr->model.empty() ? nullptr : ModelLibrary::Find(mr->model))
                AddModel(model, item, mr->nodeTurns);
            else {
                meshes_.push_back(item);
                if (item.shape == PrimitiveShape::Plane && item.color.a >= 0.999f)
                    grounds_.push_back({world, item.layer});
            }
        } else if (auto* light = dynamic_cast<Light*>(c.get())) {
            // One directional light shades the scene: the first one found in hierarchy order.
            if (!light->enabled() || light->type != LightType::Directional || lightFound_) continue;
            lightFound_ = true;
            lighting_.hasLight = true;
            lighting_.lightDirection = world.MultiplyVector(Vector3::Forward()).Normalized();
            lighting_.lightColor = light->color;
            lighting_.intensity = light->intensity;
        }
    }
    for (Transform* child : t.children()) Walk(*child, world);
}

// One item per node that carries a mesh, placed by the node tree (at rest, or turned as the animator
// and the wheels ask); a skinned mesh becomes one skinned item with its joints' matrices.
void SceneCollector::AddModel(const ModelPtr& modelPtr, const MeshItem& object,
                              const std::vector<Quaternion>& turns) {
    const Model& model = *modelPtr;
    nodeWorld_.resize(model.nodes.size());
    for (std::size_t i = 0; i < model.nodes.size(); ++i) {
        const ModelNode& n = model.nodes[i];
        const Quaternion rotation = i < turns.size() ? n.local.rotation * turns[i] : n.local.rotation;
        const Matrix4 local = Matrix4::TRS(n.local.position, rotation, n.local.scale);
        nodeWorld_[i] =
            (n.parent >= 0 ? nodeWorld_[static_cast<std::size_t>(n.parent)] : object.world) * local;
        if (n.mesh < 0) continue;
        const ModelMesh& mesh = model.meshes[static_cast<std::size_t>(n.mesh)];
        if (mesh.skinned()) continue;  // its joints may come later in the tree: below
        MeshItem item = object;
        item.world = nodeWorld_[i];
        item.model = &mesh;
        item.id = i < kIdsPerRenderer ? object.id + i : 0;
        item.texture = PartTexture(model, mesh);
        meshes_.push_back(item);
    }
    for (const ModelNode& n : model.nodes) {
        if (n.mesh < 0 || n.skin < 0 || !model.meshes[static_cast<std::size_t>(n.mesh)].skinned()) continue;
        const ModelSkin& skin = model.skins[static_cast<std::size_t>(n.skin)];
        SkinnedItem item;
        item.model = modelPtr;
        item.mesh = &model.meshes[static_cast<std::size_t>(n.mesh)];
        item.color = object.color;
        item.layer = object.layer;
        item.castShadows = object.castShadows;
        item.texture = PartTexture(model, *item.mesh);
        item.joints.resize(skin.joints.size());
        for (std::size_t j = 0; j < skin.joints.size(); ++j) {
            Matrix4 inverseBind;
            std::copy(skin.inverseBind[j].begin(), skin.inverseBind[j].end(), inverseBind.m);
            item.joints[j] = nodeWorld_[static_cast<std::size_t>(skin.joints[j])] * inverseBind;
        }
        skinned_.push_back(std::move(item));
    }
}

float SceneCollector::CoveredDepth(const Camera& cam, Vector3 eye) const {
    // A level, opaque plane under the eye, around it: every ray that falls more steeply than toward its
    // nearest edge meets it, inside the far plane when that edge is nearer than the far plane.
    float covered = GlBackend::kSkyFloorDepth;
    for (const Ground& g : grounds_) {
        if (g.layer < 0 || g.layer > 31 || !(static_cast<std::uint32_t>(cam.cullingMask) & (1u << g.layer)))
            continue;
        const Vector3 across = g.world.MultiplyVector(Vector3::Right()),
                      along = g.world.MultiplyVector(Vector3::Forward()),
                      normal = g.world.MultiplyVector(Vector3::Up());
        const float acrossLength = across.Length(), alongLength = along.Length();
        // Level to a millimetre in 10 m, unsheared, facing up (a plane drawn from below shows its back).
        if (acrossLength <= 0 || alongLength <= 0 || std::abs(across.y) > 1e-4f * acrossLength ||
            std::abs(along.y) > 1e-4f * alongLength || normal.y <= 0 ||
            std::abs(Dot(across, along)) > 1e-4f * acrossLength * alongLength)
            continue;
        const Vector3 toEye = eye - g.world.MultiplyPoint({});
        const float height = toEye.y;
        const float u = std::abs(Dot(toEye, across)) / (acrossLength * acrossLength),
                    v = std::abs(Dot(toEye, along)) / (alongLength * alongLength);
        if (height <= 0 || u >= 0.5f || v >= 0.5f) continue;
        const float edge = std::min((0.5f - u) * acrossLength, (0.5f - v) * alongLength);
        const float reach = std::sqrt(height * height + edge * edge);
        if (reach >= cam.farClipPlane * 0.99f) continue;
        covered = std::min(covered, height / reach);
    }
    return covered;
}

void SceneCollector::Collect(World& world) {
    world_ = &world;
    meshes_.clear();
    grounds_.clear();
    skinned_.clear();
    texturesLooked_.clear();
    lighting_ = SceneLighting{};
    lighting_.hasLight = false;
    lightFound_ = false;
    for (GameObject* root : world.roots()) Walk(root->transform(), Matrix4{});
    lighting_.ambient = RenderSettings::ambientLight;
    hasSky_ = false;
    fogStart_ = fogEnd_ = 0;
    if (const Material* m = MaterialLibrary::Find(RenderSettings::skybox); m && m->isSky) {
        hasSky_ = true;
        sky_.zenith = m->skyTop;
        sky_.horizon = m->skyBottom;
        // Below the horizon: the horizon colour darkened, as distant ground would look.
        sky_.ground = {m->skyBottom.r * 0.45f, m->skyBottom.g * 0.45f, m->skyBottom.b * 0.45f, 1};
        lighting_.intensity *= m->sunIntensity;
        lighting_.emission = std::clamp(m->glow, 0.0f, 1.0f);
        if (m->ambient.a > 0) lighting_.ambient = {m->ambient.r, m->ambient.g, m->ambient.b, 1};
        fogStart_ = m->fogStart, fogEnd_ = m->fogEnd;
    }
    if (hasSky_ && lighting_.hasLight) {
        // The sun sits where the light comes from, as bright as the light is under this sky.
        const float k = std::min(1.0f, lighting_.intensity);
        sky_.sun = {lighting_.lightColor.r * k, lighting_.lightColor.g * k, lighting_.lightColor.b * k, 1};
        sky_.sunDirection = -lighting_.lightDirection;
    } else {
        sky_.sun = {0, 0, 0, 1};
    }
}

// An orthographic view along the light over the ground around and ahead of the camera. Its centre
// moves in whole shadow-map texels, so edges do not crawl as the camera moves.
Vector3 SceneCollector::ShadowCentre(Vector3 eye, Vector3 forward, float halfExtent) {
    Vector3 flat{forward.x, 0, forward.z};
    flat = flat.SqrLength() > 1e-6f ? flat.Normalized() : Vector3{};
    return eye + flat * (halfExtent * 0.6f);
}

float SceneCollector::ShadowHalfExtent(const Camera& cam) {
    return cam.shadowDistance > 0 ? std::clamp(cam.shadowDistance, 2.0f, 200.0f) : kShadowHalfExtent;
}

Matrix4 SceneCollector::ShadowView(Vector3 centre, Vector3 lightDirection, float halfExtent) {
    const Vector3 dir = lightDirection.Normalized();
    const Quaternion rot =
        Quaternion::LookRotation(dir, std::abs(dir.y) > 0.99f ? Vector3::Forward() : Vector3::Up());
    const Quaternion inv = rot.Inverse();
    Vector3 local = inv * centre;
    const float texel = 2 * halfExtent / static_cast<float>(GlBackend::kShadowMapSize);
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    const Vector3 snapped = rot * local;
    const Matrix4 view = Matrix4::View(snapped - dir * kShadowDepth * 0.5f, rot);
    return Matrix4::Orthographic(halfExtent, 1, 0.5f, kShadowDepth) * view;
}

ShadowKeep SceneCollector::KeptShadowSquare(const Camera& cam, Vector3 centre, float halfExtent,
                                            Vector3& keptCentre) {
    const Vector3 d = centre - keptCentre_;
    const float margin = halfExtent * kShadowKeepShare;
    const bool moved = !keptValid_ || &cam != keptCamera_ || halfExtent != keptHalfExtent_ ||
                       d.x * d.x + d.z * d.z > margin * margin || std::abs(d.y) > margin ||
                       (lighting_.lightDirection - keptLight_).SqrLength() > 1e-8f;
    if (moved) {
        keptCentre_ = centre, keptLight_ = lighting_.lightDirection, keptCamera_ = &cam;
        keptHalfExtent_ = halfExtent;
        keptValid_ = true;
    }
    keptCentre = keptCentre_;
    return moved ? ShadowKeep::Redraw : ShadowKeep::Keep;
}

bool SceneCollector::ViewOf(const Camera& cam, int screenWidth, int screenHeight, CameraView& view) {
    view.toTarget = !cam.targetTexture.empty();
    const int tw = view.toTarget ? kTargetSize : screenWidth, th = view.toTarget ? kTargetSize : screenHeight;
    view.targetWidth = tw, view.targetHeight = th;
    view.x = static_cast<int>(std::lround(cam.rect.x * tw));
    view.y = static_cast<int>(std::lround(cam.rect.y * th));
    view.width = static_cast<int>(std::lround(cam.rect.width * tw));
    view.height = static_cast<int>(std::lround(cam.rect.height * th));
    if (view.width <= 0 || view.height <= 0) return false;
    const Transform& t = cam.transform();
    view.eye = t.position();
    view.rotation = t.rotation();
    view.aspect = static_cast<float>(view.width) / static_cast<float>(view.height);
    const float nearZ = std::max(cam.nearClipPlane, 0.001f), farZ = std::max(cam.farClipPlane, nearZ + 0.01f);
    const Matrix4 proj = cam.orthographic
                             ? Matrix4::Orthographic(cam.orthographicSize, view.aspect, nearZ, farZ)
                             : Matrix4::Perspective(cam.fieldOfView, view.aspect, nearZ, farZ);
    view.viewProjection = proj * Matrix4::View(view.eye, view.rotation);
    return true;
}

void SceneCollector::DrawCameras(GlBackend& gl, MeshBatcher& batcher, int screenWidth, int screenHeight,
                                 bool shadows) {
    drawn_ = culled_ = 0;
    ++frame_;
    // The kept map's camera is gone (a new scene) or drew nothing last frame: the next one takes it.
    if (!keptSeen_) keptCamera_ = nullptr, keptValid_ = false;
    keptSeen_ = false;
    gl.ReleaseUnheldTextures();
    std::vector<Camera*> cameras = world_ ? Camera::allCameras(*world_) : std::vector<Camera*>{};
    bool screenCleared = false;
    // Render targets first, so that a RawImage on screen shows this frame's picture.
    for (int pass = 0; pass < 2; ++pass)
        for (Camera* cam : cameras) {
            CameraView view;
            if (!ViewOf(*cam, screenWidth, screenHeight, view) || view.toTarget != (pass == 0)) continue;
            // A picture shown on a panel (the minimap) is drawn every other frame: at 30 pictures a
            // second it looks the same, and each one costs a wait for the rasteriser mid-frame.
            if (view.toTarget && frame_ % kTargetEvery != 0 && gl.TargetTexture(cam->targetTexture) != 0)
                continue;
            const bool toTarget = view.toTarget;
            const int tw = view.targetWidth, th = view.targetHeight;
            const Vector3 eye = view.eye;
            const Quaternion rot = view.rotation;
            const float aspect = view.aspect;
            const Matrix4& viewProj = view.viewProjection;
            const bool shadowed = shadows && lighting_.hasLight && !toTarget && !cam->orthographic;
            const float seen = ShadowHalfExtent(*cam);
            Vector3 shadowCentre = ShadowCentre(eye, rot * Vector3::Forward(), seen);
            // The first shadowed camera keeps the standing casters' map while the camera stays within
            // a margin of where it was drawn; the square is that much larger, so what the camera sees
            // stays inside it. Others draw theirs each frame.
            ShadowKeep keep = ShadowKeep::Off;
            float halfExtent = seen;
            if (shadowed && (!keptCamera_ || keptCamera_ == cam)) {
                keep = KeptShadowSquare(*cam, shadowCentre, seen, shadowCentre);
                halfExtent = seen * (1 + kShadowKeepShare);
                keptSeen_ = true;
            }
            batcher.SetShadowCasters(shadowCentre, shadowed ? halfExtent * 1.42f : 0.0f, keep);
            if (cam->fadeOccluders && !toTarget) {
                // Up to 2 m short of the target: the bike and its rider are never faded.
                const Vector3 toTargetDir = cam->fadeTarget - eye;
                const float length = toTargetDir.Length();
                batcher.SetFade(length > 2.5f, eye,
                                eye + toTargetDir * ((length - 2.0f) / std::max(length, 1e-3f)),
                                cam->fadeOpacity);
            } else {
                batcher.SetFade(false);
            }
            batcher.Build(meshes_, viewProj, eye, lighting_, static_cast<std::uint32_t>(cam->cullingMask));
            MeshLook look;
            look.eye = eye;
            look.fogColor = sky_.horizon;
            if (hasSky_ && !cam->orthographic) look.fogStart = fogStart_, look.fogEnd = fogEnd_;
            // The screen's perspective cameras get shadows; the minimap's top view does without.
            if (shadowed) {
                look.shadows = true;
                look.lightViewProjection = ShadowView(shadowCentre, lighting_.lightDirection, halfExtent);
                gl.DrawShadowMap(batcher, look.lightViewProjection);
                skinnedGl_.DrawShadows(skinned_, look.lightViewProjection, gl.stats());
            }
            gl.BindTarget(cam->targetTexture, tw, th);
            gl.SetViewport(view.x, view.y, view.width, view.height, tw, th);
            // A sky camera clears depth only: the sky fills, after the opaque meshes, whatever they left.
            const bool sky = cam->clearFlags == CameraClearFlags::Skybox && hasSky_ && !cam->orthographic;
            switch (cam->clearFlags) {
                case CameraClearFlags::Skybox:
                    // Under the sky, the colour it shows below the rows it draws (a tile clear costs the
                    // rasteriser far less than shading those rows).
                    gl.Clear(true,
                             sky       ? GlBackend::SkyFloorColour(sky_)
                             : hasSky_ ? sky_.horizon
                                       : cam->backgroundColor,
                             true);
                    break;
                case CameraClearFlags::SolidColor:
                    gl.Clear(true, cam->backgroundColor, true);
                    break;
                case CameraClearFlags::DepthOnly:
                    gl.Clear(false, {}, true);
                    break;
                case CameraClearFlags::Nothing:
                    break;
            }
            if (!toTarget) screenCleared = true;
            gl.DrawOpaque(batcher, viewProj, look);
            skinnedGl_.Draw(gl, skinned_, viewProj, look, lighting_, look.shadows ? gl.ShadowTexture() : 0,
                            static_cast<std::uint32_t>(cam->cullingMask), gl.stats());
            if (sky) {
                const float tanY = std::tan(cam->fieldOfView * kDeg2Rad * 0.5f);
                gl.DrawSky(rot * Vector3::Forward(), rot * Vector3::Right() * (tanY * aspect),
                           rot * Vector3::Up() * tanY, sky_, CoveredDepth(*cam, eye));
            }
            gl.DrawTransparent(batcher, viewProj, look);
            drawn_ += batcher.drawn();
            culled_ += batcher.culled();
        }
    gl.BindTarget("", screenWidth, screenHeight);
    gl.SetViewport(0, 0, screenWidth, screenHeight, screenWidth, screenHeight);
    if (!screenCleared) gl.Clear(true, {0, 0, 0, 1}, true);  // no camera: a black screen under the UI
}

}  // namespace engine::render
