#include "engine/scene/Camera.h"

#include <algorithm>

#include "engine/Registry.h"
#include "engine/World.h"

namespace engine {

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    Camera* found = nullptr;
    w->ForEachObject([&](GameObject& go) {
        if (found || !go.activeInHierarchy() || go.IsBeingDestroyed() || !go.CompareTag("MainCamera")) return;
        for (Camera* c : go.GetComponents<Camera>())
            if (c->enabled()) {
                found = c;
                return;
            }
    });
    return found;
}

std::vector<Camera*> Camera::allCameras(const World& world) {
    std::vector<Camera*> out;
    world.ForEachObject([&](GameObject& go) {
        if (!go.activeInHierarchy() || go.IsBeingDestroyed()) return;
        for (Camera* c : go.GetComponents<Camera>())
            if (c->enabled()) out.push_back(c);
    });
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::Register(Registry& r) {
    r.Class<Camera>("Camera")
        .Property<bool>("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("clearFlags", &Camera::clearFlags)
        .Field("backgroundColor", &Camera::backgroundColor)
        .Field("depth", &Camera::depth)
        .Field("targetTexture", &Camera::targetTexture)
        .Field("cullingMask", &Camera::cullingMask)
        .Field("rect", &Camera::rect);
}

}  // namespace engine
