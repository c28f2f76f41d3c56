#pragma once
// A window-free physics world on Bullet: static and trigger colliders, rigid bodies made of child
// colliders, layers, exact trigger enter/exit per collider pair, raycasts. Single-threaded and
// deterministic: the same calls in the same order give the same poses and events.
//
// Trigger messages: a pair of colliders is reported when one of them is a trigger, their layers meet,
// both are enabled, at least one belongs to a body and they do not belong to the same body. A pair
// enters on the first step its shapes overlap and exits on the first step they no longer do, when
// either collider is disabled, removed, or stops being a trigger. Disabling or removing queues the
// exits at once; a collider enabled again re-enters on the next step. Contacts are found at the start
// of a step, on the poses set before it, so a teleport shows in the events of the next Step().
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class PhysicsWorld {
public:
    explicit PhysicsWorld(Vector3 gravity = {0, -9.81f, 0});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // While a batch is open (a scene being woken), colliders without a body wait and enter the world
    // together when it closes; nothing steps in between. Batches nest.
    void BeginBatch();
    void EndBatch();

    // Layers. Changing the matrix re-filters every object, so set it up before populating the world.
    void SetLayersMeet(int a, int b, bool meet);
    const LayerMatrix& Layers() const;

    // Colliders. With a body, desc.pose is in the body's frame and the collider moves with it.
    ColliderId AddCollider(const ColliderDesc& desc, BodyId body = {});
    void RemoveCollider(ColliderId id);
    bool IsValid(ColliderId id) const;
    void SetColliderEnabled(ColliderId id, bool enabled);
    bool IsColliderEnabled(ColliderId id) const;
    void SetColliderTrigger(ColliderId id, bool isTrigger);
    bool IsColliderTrigger(ColliderId id) const;
    void SetColliderLayer(ColliderId id, int layer);
    int ColliderLayer(ColliderId id) const;
    void SetColliderPose(ColliderId id, const Pose& pose);  // world, or body frame when attached
    Pose ColliderWorldPose(ColliderId id) const;
    BodyId ColliderBody(ColliderId id) const;
    std::uint64_t ColliderUserData(ColliderId id) const;

    // Bodies. Removing a body removes its colliders too (with their exit events).
    BodyId AddBody(const BodyDesc& desc);
    void RemoveBody(BodyId id);
    bool IsValid(BodyId id) const;
    std::vector<ColliderId> BodyColliders(BodyId id) const;
    std::uint64_t BodyUserData(BodyId id) const;

    Pose BodyPose(BodyId id) const;
    void Teleport(BodyId id, const Pose& pose);  // keeps velocities; contacts change on the next step
    void SetKinematic(BodyId id, bool kinematic);
    bool IsKinematic(BodyId id) const;
    void SetMass(BodyId id, float mass);
    float Mass(BodyId id) const;
    void SetUseGravity(BodyId id, bool useGravity);
    bool UsesGravity(BodyId id) const;
    void SetFreeze(BodyId id, std::uint32_t freezeFlags);
    std::uint32_t FreezeFlags(BodyId id) const;
    void SetDamping(BodyId id, float linear, float angular);
    void SetFriction(BodyId id, float friction);  // the body and its trigger colliders

    Vector3 Velocity(BodyId id) const;
    void SetVelocity(BodyId id, Vector3 v);
    Vector3 AngularVelocity(BodyId id) const;  // rad/s, world frame
    void SetAngularVelocity(BodyId id, Vector3 w);
    // Ignored on kinematic bodies, as their motion is set, not simulated.
    void AddForce(BodyId id, Vector3 force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(BodyId id, Vector3 localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(BodyId id, Vector3 force, Vector3 worldPoint, ForceMode mode = ForceMode::Force);
    void AddTorque(BodyId id, Vector3 torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(BodyId id, Vector3 localTorque, ForceMode mode = ForceMode::Force);
    Vector3 PointVelocity(BodyId id, Vector3 worldPoint) const;

    // One fixed step; trigger events of the step are appended to the queue.
    void Step(float dt);
    std::uint64_t StepCount() const;
    std::vector<TriggerEvent> TakeEvents();
    const std::vector<TriggerEvent>& PendingEvents() const;
    bool AreTouching(ColliderId a, ColliderId b) const;
    std::size_t TouchingPairCount() const;

    // First hit along the ray, over colliders whose layer is in layerMask; triggers only on request.
    std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction, float maxDistance,
                                      std::uint32_t layerMask = kAllLayers, BodyId ignore = {},
                                      bool hitTriggers = false) const;

    // A hash over every body's pose and velocities, for determinism checks.
    std::uint64_t StateHash() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
