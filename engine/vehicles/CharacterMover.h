#pragma once
// The hero on foot: a capsule body moved by a joystick vector relative to its camera's heading, with
// gravity, a ground check by raycast and a simple jump. The capsule never tips (its rotations are
// frozen); it turns to face where it walks.
#include <cstdint>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

struct CharacterInput {
    Vector2 joystick;     // x right, y forward, each -1..1; longer vectors are cut to length 1
    float cameraYaw = 0;  // deg, the heading of the camera the joystick is read against
    bool jump = false;
};

struct CharacterSettings {
    float radius = 0.35f;
    float height = 1.8f;  // capsule length including caps; the body's origin is its centre
    float mass = 70.0f;
    float moveSpeed = 6.0f;      // m/s at full stick
    float acceleration = 40.0f;  // m/s², how fast walking speed follows the stick on the ground
    float airControl = 0.3f;     // share of that acceleration while airborne
    float jumpSpeed = 5.5f;      // m/s upward
    float groundProbe = 0.15f;   // m checked below the capsule's bottom
    float turnSpeed = 720.0f;    // deg/s towards the walking direction
    std::uint32_t groundMask = kAllLayers;
    int layer = 0;
};

// A capsule body set up for CharacterMover: rotations frozen, no friction, never asleep.
BodyId CreateCharacterBody(PhysicsWorld& world, const Pose& pose, const CharacterSettings& settings = {});

class CharacterMover {
public:
    CharacterMover(PhysicsWorld& world, BodyId body, const CharacterSettings& settings = {});

    // Once per fixed step, before PhysicsWorld::Step.
    void FixedStep(float dt, const CharacterInput& input);

    bool IsGrounded() const { return grounded_; }
    float FacingYaw() const { return facingYaw_; }  // deg
    BodyId Body() const { return body_; }

private:
    bool ProbeGround() const;

    PhysicsWorld& world_;
    BodyId body_;
    CharacterSettings settings_;
    bool grounded_ = false;
    float facingYaw_ = 0;
};

}  // namespace engine
