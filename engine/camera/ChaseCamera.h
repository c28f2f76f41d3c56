#pragma once
// The damped chase camera's maths, over poses only. Each frame, after movement: the heading turns
// towards the target's heading by the shorter way with the fraction clamp(rotationDamping × dt, 0, 1);
// the height moves towards target height + height with clamp(heightDamping × dt, 0, 1); the camera
// sits `distance` behind the target along that heading, at that height, looking at the target.
#include "engine/Pose.h"

namespace engine {

struct ChaseCameraParams {
    float distance = 10.0f;
    float height = 5.0f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
};

Pose ChaseCameraStep(const Pose& camera, const Pose& target, const ChaseCameraParams& params, float dt);

}  // namespace engine
