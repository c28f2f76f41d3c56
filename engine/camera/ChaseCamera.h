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

namespace engine {

// How far a camera of this pose must be moved, keeping its rotation, so that every point lies inside
// the central `margin` fraction (0–1) of its view (vertical field of view `fovDeg`, width over height
// `aspect`): aimed at the points' middle, then pulled back along its view as far as the widest point
// needs and never nearer to them than it was. The returned offset is added to the pose's position.
Vector3 FrameTogether(const Pose& camera, const Vector3* points, int count, float fovDeg, float aspect,
                      float margin);

}  // namespace engine
