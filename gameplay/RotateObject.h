#pragma once
// Turns an object steadily about one of its own axes (speed in degrees per frame, not scaled by the
// frame time), or swings it like a pendulum symmetrically about the angle it had at start.
#include "engine/Component.h"

namespace engine {
class Registry;
}

class RotateObject : public engine::Behaviour {
public:
    enum class Typee { Rotation = 0, Pendulum = 1 };
    enum class RotationAxis { X = 0, Y = 1, Z = 2 };

    Typee r_type = Typee::Rotation;
    RotationAxis axis = RotationAxis::Z;
    float pendulum_dist = 1;  // half swing, degrees
    float pendumum_time = 1;  // seconds per swing
    float speed = 0;          // degrees per frame

    void Start() override;
    void Update() override;
    static void Register(engine::Registry& r);
};
