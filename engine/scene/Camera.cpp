/*
 * Finds the cameras a frame needs by walking the world's active objects on every call, with no
 * list kept between calls. The returned pointers belong to their objects, so use them at once
 * rather than store them.
 */
#include "engine/scene/Camera.h"

#include <algorithm>

#include "engine/Registry.h"
#include "engine/World.h"

namespace engine {

Camera* Camera::main() {
    World* w = World::Current();
    if (!w) return nullptr;
    Camera* found = nullptr;
    w->ForEachActiveObject([&](GameObject& go) {
        // Returning false moves on to the next object; true ends the walk at the first match.
        if (!go.CompareTag("MainCamera")) return false;
        for (Camera* c : go.GetComponents<Camera>())
            if (c->enabled()) {
                found = c;
                return true;
            }
        return false;
    });
    return found;
}

std::vector<Camera*> Camera::allCameras(const World& world) {
    std::vector<Camera*> out;
    world.ForEachActiveObject([&](GameObject& go) {
        for (Camera* c : go.GetComponents<Camera>())
            if (c->enabled()) out.push_back(c);
        return false;
    });
    // Stable, so cameras of equal depth stay in hierarchy order: depths 1, 0, 0 come out as
    // second, third, first.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

void Camera::Register(Registry& r) {
    // The fade fields are not registered; they are set from code while the game runs.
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
        .Field("rect", &Camera::rect)
        .Field("shadowDistance", &Camera::shadowDistance);
}

}  // namespace engine
