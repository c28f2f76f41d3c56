/*
 * Hands the Camera on the same object a fade point and opacity each frame, keeping a reference to
 * the followed object so that the tag search runs only while that reference is empty or inactive.
 */
#include "engine/camera/OccluderFade.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/scene/Camera.h"

namespace engine {

void OccluderFade::LateUpdate() {
    Camera* cam = GetComponent<Camera>();
    if (!cam) return;
    GameObject* t = target_.Get();
    if (!t || !t->activeInHierarchy()) {
        // The bike is spawned (and respawned) by the game: look again while there is none.
        t = gameObject().world().FindWithTag(targetTag);
        target_ = t ? ObjectRef(t) : ObjectRef{};
    }
    cam->fadeOccluders = t != nullptr;
    // The offset turns with the object: rolled by 90 degrees, the default (0, 1, 0) points
    // sideways.
    if (t) cam->fadeTarget = t->transform().position() + t->transform().rotation() * targetOffset;
    cam->fadeOpacity = Clamp01(opacity);
}

void OccluderFade::OnDisable() {
    // The flag would otherwise keep its last value on the Camera.
    if (Camera* cam = GetComponent<Camera>()) cam->fadeOccluders = false;
}

void OccluderFade::Register(Registry& r) {
    r.Class<OccluderFade>("OccluderFade")
        .Property<bool>("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        .Field("targetTag", &OccluderFade::targetTag)
        .Field("targetOffset", &OccluderFade::targetOffset)
        .Field("opacity", &OccluderFade::opacity);
}

}  // namespace engine
