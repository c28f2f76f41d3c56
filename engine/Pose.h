#pragma once
// A position and a rotation in one frame: what physics bodies, colliders and cameras exchange.
#include "engine/Math.h"

namespace engine {

struct Pose {
    Vector3 position;
    Quaternion rotation;

    Vector3 TransformPoint(Vector3 local) const { return position + rotation * local; }
    Vector3 TransformDirection(Vector3 local) const { return rotation * local; }
    Pose operator*(const Pose& local) const {
        return {TransformPoint(local.position), (rotation * local.rotation).Normalized()};
    }
};

}  // namespace engine
