/*
 * Turns an object in one of two ways, chosen by r_type. A pendulum is set up once in Start and
 * then driven by a looping tween, while a steady rotation is applied by Update on each frame.
 */
#include "gameplay/RotateObject.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/World.h"

using namespace engine;

namespace {
float& AxisOf(Vector3& v, int axis) {
    return axis == 0 ? v.x : axis == 1 ? v.y : v.z;
}
}  // namespace

void RotateObject::Start() {
    if (r_type != Typee::Pendulum) return;
    const int a = static_cast<int>(axis);
    Vector3 e = transform().localEulerAngles();
    // The swing begins at one end, not in the middle: with an angle of 30 and a pendulum_dist of
    // 10, the object is set to 20 and swings to 40 and back.
    float start = AxisOf(e, a) - pendulum_dist;
    AxisOf(e, a) = start;
    transform().SetLocalEulerAngles(e);
    gameObject()
        .world()
        .tweens()
        .RotateAxis(gameObject(), a, start + 2 * pendulum_dist, pendumum_time, Space::Self)
        .SetEase(Ease::InOutSine)
        .SetLoop(LoopType::PingPong);
}

void RotateObject::Update() {
    if (r_type != Typee::Rotation || speed == 0) return;
    Vector3 turn{0, 0, 0};
    AxisOf(turn, static_cast<int>(axis)) = speed;
    transform().Rotate(turn, Space::Self);
}

void RotateObject::Register(Registry& r) {
    r.Class<RotateObject>("RotateObject")
        .Field("r_type", &RotateObject::r_type)
        .Field("axis", &RotateObject::axis)
        .Field("pendulum_dist", &RotateObject::pendulum_dist)
        .Field("pendumum_time", &RotateObject::pendumum_time)
        .Field("speed", &RotateObject::speed);
}
