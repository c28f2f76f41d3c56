#include "engine/camera/SmoothFollow.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/camera/ChaseCamera.h"

namespace engine {

void SmoothFollow::Awake() {
    Instance = this;
}

void SmoothFollow::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void SmoothFollow::Start() {
    if (!target) target = gameObject().world().FindWithTag("Player");
}

void SmoothFollow::LateUpdate() {
    GameObject* t = target.Get();
    if (!t) return;
    Transform& cam = transform();
    Pose next = ChaseCameraStep({cam.position(), cam.rotation()},
                                {t->transform().position(), t->transform().rotation()},
                                {distance, height, heightDamping, rotationDamping}, Time::deltaTime);
    cam.SetPosition(next.position);
    cam.SetRotation(next.rotation);
}

void SmoothFollow::Register(Registry& r) {
    r.Class<SmoothFollow>("SmoothFollow")
        .Field("target", &SmoothFollow::target)
        .Field("distance", &SmoothFollow::distance)
        .Field("height", &SmoothFollow::height)
        .Field("heightDamping", &SmoothFollow::heightDamping)
        .Field("rotationDamping", &SmoothFollow::rotationDamping);
}

}  // namespace engine
