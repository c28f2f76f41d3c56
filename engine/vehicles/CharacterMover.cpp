/*
 * Walks a capsule by correcting its velocity with bounded pushes. FixedStep probes the ground
 * first, because the result decides both how hard the stick may push and whether a jump is
 * allowed; then it steers the horizontal velocity, adds the jump and turns the body. The physics
 * step that follows carries out the motion.
 */
#include "engine/vehicles/CharacterMover.h"

#include <cmath>

namespace engine {

BodyId CreateCharacterBody(PhysicsWorld& world, const Pose& pose, const CharacterSettings& s) {
    BodyDesc d;
    d.pose = pose;
    d.mass = s.mass;
    d.freeze = kFreezeRotation;
    d.friction = 0;
    d.canSleep = false;
    BodyId body = world.AddBody(d);
    ColliderDesc c;
    c.type = ShapeType::Capsule;
    c.radius = s.radius;
    c.height = s.height;
    c.layer = s.layer;
    world.AddCollider(c, body);
    return body;
}

CharacterMover::CharacterMover(PhysicsWorld& world, BodyId body, const CharacterSettings& settings)
    : world_(world), body_(body), settings_(settings) {
    facingYaw_ = world_.BodyPose(body_).rotation.EulerAngles().y;
}

bool CharacterMover::ProbeGround() const {
    Vector3 centre = world_.BodyPose(body_).position;
    // Measured from the capsule's centre: with the default sizes 0.9 + 0.15 = 1.05 m.
    float reach = settings_.height * 0.5f + settings_.groundProbe;
    return world_.Raycast(centre, -Vector3::Up(), reach, settings_.groundMask, body_).has_value();
}

void CharacterMover::FixedStep(float dt, const CharacterInput& in) {
    if (!world_.IsValid(body_) || !(dt > 0)) return;
    const CharacterSettings& s = settings_;
    grounded_ = ProbeGround();

    Vector2 stick = in.joystick;
    float len = stick.Length();
    if (len > 1.0f) stick = stick / len;
    Vector3 wish = Quaternion::Euler(0, in.cameraYaw, 0) * Vector3{stick.x, 0, stick.y};
    Vector3 v = world_.Velocity(body_);
    Vector3 horizontal{v.x, 0, v.z};
    Vector3 delta = wish * s.moveSpeed - horizontal;
    float maxChange = s.acceleration * (grounded_ ? 1.0f : s.airControl) * dt;
    // With the defaults and a 0.02 s step this allows 0.8 m/s of change on the ground and 0.24 m/s
    // in the air. A released stick makes wish zero, so braking obeys the same limit.
    if (delta.Length() > maxChange) delta = delta.Normalized() * maxChange;
    world_.AddForce(body_, delta, ForceMode::VelocityChange);

    if (in.jump && grounded_) {
        // Taking v.y off gives the same take-off speed every time: a body sinking at 1 m/s gets
        // 6.5 m/s and leaves at 5.5.
        world_.AddForce(body_, Vector3::Up() * (s.jumpSpeed - v.y), ForceMode::VelocityChange);
        grounded_ = false;
    }

    // A nearly centred stick has no usable direction, so the last heading is kept.
    if (wish.SqrLength() > 1e-4f) {
        float wanted = std::atan2(wish.x, wish.z) * kRad2Deg;
        float turn = std::clamp(DeltaAngle(facingYaw_, wanted), -s.turnSpeed * dt, s.turnSpeed * dt);
        facingYaw_ += turn;
        Pose pose = world_.BodyPose(body_);
        world_.Teleport(body_, {pose.position, Quaternion::Euler(0, facingYaw_, 0)});
    }
}

}  // namespace engine
