/*
 * Places the camera in two layers: a damped chase pose, then an eased offset that brings a second
 * object into view. LateUpdate feeds the chase its own previous position, adds the offset and
 * stores the sum, which the next frame compares with the transform to notice an outside move.
 */
#include "engine/camera/SmoothFollow.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Screen.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/camera/ChaseCamera.h"
#include "engine/scene/Camera.h"

namespace engine {

void SmoothFollow::Awake() {
    Instance = this;
}

void SmoothFollow::OnDestroy() {
    // A later instance may have taken the pointer over in its Awake, so it is cleared only by its
    // current holder.
    if (Instance == this) Instance = nullptr;
}

void SmoothFollow::Start() {
    if (!target) target = gameObject().world().FindWithTag("Player");
}

void SmoothFollow::LateUpdate() {
    GameObject* t = target.Get();
    if (!t) return;
    Transform& cam = transform();
    // Moved by someone else since the last frame (a cut, a rig): the chase goes on from there.
    if (!wrote_ || (cam.position() - written_).SqrLength() > 1e-6f)
        chasePosition_ = cam.position(), framing_ = {};
    // Rotation comes from the transform, so an outside turn takes effect even when the position
    // has not moved.
    Pose next = ChaseCameraStep({chasePosition_, cam.rotation()},
                                {t->transform().position(), t->transform().rotation()},
                                {distance, height, heightDamping, rotationDamping}, Time::deltaTime);
    chasePosition_ = next.position;
    Vector3 wanted;
    GameObject* other = alsoInView.Get();
    if (other && other->activeInHierarchy()) {
        const Vector3 a = t->transform().position(), b = other->transform().position();
        // The hero from feet to head, the other object as a metre's box round its middle.
        const Vector3 points[] = {a + Vector3{0, 0.9f, 0}, a - Vector3{0, 0.9f, 0}, b + Vector3{1, 0, 0},
                                  b - Vector3{1, 0, 0},    b + Vector3{0, 1, 0},    b - Vector3{0, 0.5f, 0},
                                  b + Vector3{0, 0, 1},    b - Vector3{0, 0, 1}};
        const Camera* lens = GetComponent<Camera>();
        const float aspect = Screen::height > 0 ? static_cast<float>(Screen::width) / Screen::height : 1.0f;
        // Measured from the unframed chase pose, so this is the whole offset, not an addition to
        // framing_.
        wanted = FrameTogether(next, points, 8, lens ? lens->fieldOfView : 60.0f, aspect, inViewMargin);
    }
    // At speed 8 a 0.02 s frame closes 16% of the gap; from 0.125 s the clamp closes it all
    // without overshooting.
    framing_ = framing_ + (wanted - framing_) * Clamp01(framingSpeed * Time::deltaTime);
    // The next frame tolerates a 0.001 unit difference from this, the root of 1e-6.
    written_ = next.position + framing_;
    wrote_ = true;
    cam.SetPosition(written_);
    cam.SetRotation(next.rotation);
}

void SmoothFollow::Register(Registry& r) {
    r.Class<SmoothFollow>("SmoothFollow")
        .Field("target", &SmoothFollow::target)
        .Field("distance", &SmoothFollow::distance)
        .Field("height", &SmoothFollow::height)
        .Field("heightDamping", &SmoothFollow::heightDamping)
        .Field("rotationDamping", &SmoothFollow::rotationDamping)
        .Field("alsoInView", &SmoothFollow::alsoInView)
        .Field("inViewMargin", &SmoothFollow::inViewMargin)
        .Field("framingSpeed", &SmoothFollow::framingSpeed);
}

}  // namespace engine
