/*
 * Works out camera placement from its arguments alone, keeping no state. ChaseCameraStep returns
 * the next pose behind a target, and the chase is smooth over frames when each pose is fed back in
 * as the camera. FrameTogether returns an offset to add to the camera's position so that a set of
 * points comes into view without turning it.
 */
#include "engine/camera/ChaseCamera.h"

#include <algorithm>
#include <cmath>

namespace engine {

Pose ChaseCameraStep(const Pose& camera, const Pose& target, const ChaseCameraParams& p, float dt) {
    float wantedHeading = target.rotation.EulerAngles().y;
    float heading = camera.rotation.EulerAngles().y;
    heading += DeltaAngle(heading, wantedHeading) * Clamp01(p.rotationDamping * dt);
    float wantedHeight = target.position.y + p.height;
    // Closes a share of the gap per step: from 2 towards 6, with damping 2 and dt 0.1, it covers
    // 0.2 of 4 and reaches 2.8. Clamp01 keeps a long dt from overshooting.
    float height = camera.position.y + (wantedHeight - camera.position.y) * Clamp01(p.heightDamping * dt);

    Pose out;
    out.position = target.position - Quaternion::Euler(0, heading, 0) * Vector3::Forward() * p.distance;
    // Set before look is taken, so the camera aims from its damped height.
    out.position.y = height;
    Vector3 look = target.position - out.position;
    out.rotation = look.SqrLength() > 1e-12f ? Quaternion::LookRotation(look) : camera.rotation;
    return out;
}

}  // namespace engine

namespace engine {

Vector3 FrameTogether(const Pose& camera, const Vector3* points, int count, float fovDeg, float aspect,
                      float margin) {
    if (count <= 0) return {};
    const Vector3 f = camera.rotation * Vector3::Forward();
    const Vector3 r = camera.rotation * Vector3::Right();
    const Vector3 u = camera.rotation * Vector3::Up();
    Vector3 lo = points[0], hi = points[0];
    for (int i = 1; i < count; ++i) {
        lo = {std::min(lo.x, points[i].x), std::min(lo.y, points[i].y), std::min(lo.z, points[i].z)};
        hi = {std::max(hi.x, points[i].x), std::max(hi.y, points[i].y), std::max(hi.z, points[i].z)};
    }
    const Vector3 middle = (lo + hi) * 0.5f;
    // The camera slides sideways and up or down in the plane it stands in, so that its view runs
    // through the middle: the rotation, which its chase maths damp, stays as they left it.
    const float depth = std::max(Dot(middle - camera.position, f), 0.5f);
    const Vector3 eye = middle - f * depth;
    // Margin shrinks the tangent, so the points land inside that fraction of the half view.
    const float tanV = std::tan(fovDeg * 0.5f * kDeg2Rad) * Clamp01(margin);
    const float tanH = tanV * std::max(aspect, 0.01f);
    float back = 0;
    for (int i = 0; i < count; ++i) {
        const Vector3 d = points[i] - eye;
        const float z = Dot(d, f);
        const float need = std::max(std::fabs(Dot(d, r)) / std::max(tanH, 1e-4f),
                                    std::fabs(Dot(d, u)) / std::max(tanV, 1e-4f));
        // With both tangents 1, a point 5 to the side at depth 3 needs depth 5, so back becomes 2.
        // Starting from 0, back never moves the eye forward.
        back = std::max(back, need - z);
    }
    return eye - f * back - camera.position;
}

}  // namespace engine
