#pragma once
// Plain values exchanged with PhysicsWorld: handles, shape and body descriptions, events, hits.
#include <cstdint>

#include "engine/Math.h"
#include "engine/Pose.h"

namespace engine {

// Handles are a slot index and the slot's generation; generation 0 is the null handle. A handle
// whose slot was freed (and perhaps reused) no longer matches, and every call with it is a no-op.
struct ColliderId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
    bool operator==(const ColliderId&) const = default;
};

struct BodyId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    bool IsNull() const { return generation == 0; }
    bool operator==(const BodyId&) const = default;
};

enum class ShapeType { Box, Sphere, Capsule };

struct ColliderDesc {
    ShapeType type = ShapeType::Box;
    Vector3 size{1, 1, 1};  // box: full extents
    float radius = 0.5f;    // sphere, capsule
    float height = 2.0f;    // capsule: total length including both caps
    int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
    Vector3 center;         // shape centre in the collider's own frame
    // The collider's frame: in the world for a collider without a body, in the body's frame otherwise.
    Pose pose;
    bool isTrigger = false;
    bool enabled = true;
    int layer = 0;
    std::uint64_t userData = 0;  // handed back in events and hits (the component layer's collider)
};

// Bit flags; rotation freezes are about the world axes.
enum Freeze : std::uint32_t {
    kFreezeNone = 0,
    kFreezePositionX = 1,
    kFreezePositionY = 2,
    kFreezePositionZ = 4,
    kFreezeRotationX = 8,
    kFreezeRotationY = 16,
    kFreezeRotationZ = 32,
    kFreezePosition = 7,
    kFreezeRotation = 56,
    kFreezeAll = 63,
};

struct BodyDesc {
    Pose pose;  // the body's origin is its centre of mass
    float mass = 1.0f;
    bool kinematic = false;
    bool useGravity = true;
    std::uint32_t freeze = kFreezeNone;
    float linearDamping = 0.0f;
    float angularDamping = 0.05f;
    float friction = 0.6f;
    float restitution = 0.0f;
    bool canSleep = true;
    std::uint64_t userData = 0;
};

enum class ForceMode {
    Force,           // newtons, spread over the next step
    Impulse,         // newton-seconds, at once
    VelocityChange,  // m/s at once, whatever the mass
    Acceleration,    // m/s², spread over the next step, whatever the mass
};

struct TriggerEvent {
    enum class Kind { Enter, Exit };
    Kind kind = Kind::Enter;
    // The two colliders, lower slot first; either may already be removed for an exit, so the user
    // data and bodies are copied in.
    ColliderId a, b;
    std::uint64_t userA = 0, userB = 0;
    BodyId bodyA, bodyB;  // null for a collider without a body
};

struct RaycastHit {
    ColliderId collider;
    BodyId body;
    std::uint64_t userData = 0;
    Vector3 point;
    Vector3 normal;
    float distance = 0;
};

}  // namespace engine
