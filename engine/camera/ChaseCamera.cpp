#include "engine/camera/ChaseCamera.h"

namespace engine {

Pose ChaseCameraStep(const Pose& camera, const Pose& target, const ChaseCameraParams& p, float dt) {
    float wantedHeading = target.rotation.EulerAngles().y;
    float heading = camera.rotation.EulerAngles().y;
    heading += DeltaAngle(heading, wantedHeading) * Clamp01(p.rotationDamping * dt);
    float wantedHeight = target.position.y + p.height;
    float height = camera.position.y + (wantedHeight - camera.position.y) * Clamp01(p.heightDamping * dt);

    Pose out;
    out.position = target.position - Quaternion::Euler(0, heading, 0) * Vector3::Forward() * p.distance;
    out.position.y = height;
    Vector3 look = target.position - out.position;
    out.rotation = look.SqrLength() > 1e-12f ? Quaternion::LookRotation(look) : camera.rotation;
    return out;
}

}  // namespace engine
