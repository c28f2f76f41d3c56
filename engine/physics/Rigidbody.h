#pragma once
// A simulated body for its object (normally a root) and the colliders below it. After each fixed step
// the body's pose is written into the object's transform; a pose that code gives the transform reaches
// the body before the next step (a teleport: velocities are kept).
//
// The values may be set before the body exists (scene documents) or at any time after. A body whose
// object is switched off holds still and keeps its velocity for when it comes back.
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Registry;
class PhysicsSystem;

// The freeze flags, as in PhysicsTypes' Freeze (bit values 1..32; rotations about the world axes).
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1,
    FreezePositionY = 2,
    FreezePositionZ = 4,
    FreezeRotationX = 8,
    FreezeRotationY = 16,
    FreezeRotationZ = 32,
    FreezePosition = 7,
    FreezeRotation = 56,
    FreezeAll = 63,
};

class Rigidbody : public Component {
public:
    float mass() const { return mass_; }
    void SetMass(float m);
    bool isKinematic() const { return kinematic_; }
    void SetIsKinematic(bool on);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool on);
    int constraints() const { return int(constraints_); }  // RigidbodyConstraints bits
    void SetConstraints(int flags);
    float drag() const { return drag_; }
    void SetDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d);
    float friction() const { return friction_; }
    void SetFriction(float f);

    Vector3 velocity() const;
    void SetVelocity(Vector3 v);
    Vector3 angularVelocity() const;  // rad/s, world frame
    void SetAngularVelocity(Vector3 w);
    Vector3 position() const;  // the body's, which the transform follows after each step
    Quaternion rotation() const;

    // Ignored while kinematic, as a kinematic body's motion is set, not simulated.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(Vector3 localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(Vector3 localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    // Moves the body (and its transform) to a pose now; meant for kinematic bodies.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);

    void Awake() override;
    void OnDestroy() override;
    static void Register(Registry& r);

    // Internal (Collider, PhysicsSystem).
    BodyId EnsureBody();  // creates the body on first use
    BodyId body() const { return body_; }
    PhysicsSystem* system() const { return system_; }
    void OnActiveChanged(bool active);
    std::uint64_t syncedStamp = 0;
    std::size_t systemSlot = SIZE_MAX;  // where the physics system lists it, for O(1) removal

private:
    PhysicsSystem* system_ = nullptr;
    BodyId body_;
    float mass_ = 1.0f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    std::uint32_t constraints_ = 0;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    float friction_ = 0.6f;
    bool heldInactive_ = false;
    // While switched off, and before the body exists: the velocities it will have.
    Vector3 heldVelocity_, heldAngularVelocity_;
};

}  // namespace engine
