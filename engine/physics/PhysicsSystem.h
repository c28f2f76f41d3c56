#pragma once
// The component layer's side of physics, one per World: it owns the PhysicsWorld, runs it in the
// frame's fixed steps and hands its trigger events to components.
//
// Each fixed step (FramePhase::PhysicsStep, after FixedUpdate):
//   1. poses that code gave to transforms since the last step (a tween, a teleport, a component) are
//      handed to the bodies and colliders;
//   2. the PhysicsWorld steps by Time::fixedDeltaTime;
//   3. every body's pose is written into its object's transform;
//   4. trigger messages: for each collider pair that began or ended touching, OnTriggerEnter/Exit(other)
//      goes to every component of each collider's object, and of its rigid body's object when that is
//      another object. One message per collider pair, so a body whose three colliders enter one zone
//      gets three messages.
//
// Messages never go to objects that are being destroyed or are inactive (an object switched off
// hears nothing, but the colliders it was touching hear it leave). They do go to disabled behaviours,
// as engines do. Exits caused by code (a collider disabled, destroyed or re-layered, an object
// switched off) are delivered at once, while both colliders still exist.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Ids.h"
#include "engine/Math.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

class World;
class GameObject;
class Collider;
class Rigidbody;

class PhysicsSystem {
public:
    explicit PhysicsSystem(World& world);
    ~PhysicsSystem();
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The system of a world, or of the current world; null where physics was not installed.
    static PhysicsSystem* Of(const World& world);
    static PhysicsSystem* Current();

    PhysicsWorld& physics() { return physics_; }
    World& world() const { return world_; }

    // One fixed step: pose sync, step, write-back, messages (the PhysicsStep hook).
    void FixedStep();
    // Delivers the events queued so far; components call it after a change that ends contacts.
    void DeliverEvents();
    // Moves an object and, when it carries a rigid body, that body. Contacts change on the next step.
    void Teleport(GameObject& go, Vector3 position, std::optional<Quaternion> rotation);

    std::uint64_t messagesDelivered() const { return messages_; }

    // Internal: the components register themselves while they exist in the PhysicsWorld.
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void OnActiveChanged(GameObject& go, bool active);
    void OnLayerChanged(GameObject& go);
    const std::vector<Collider*>& colliders() const { return colliders_; }
    static std::uint64_t UserData(Handle h) { return (std::uint64_t(h.index) << 32) | h.generation; }
    static Handle HandleFrom(std::uint64_t user) { return {std::uint32_t(user >> 32), std::uint32_t(user)}; }

private:
    void SyncFromTransforms();
    void WriteBack();
    void Send(Collider& self, Collider& other, Handle otherHandle, bool enter);
    void SendTo(GameObject& receiver, Collider& other, Handle otherHandle, bool enter);
    Collider* ColliderFrom(std::uint64_t user) const;

    World& world_;
    PhysicsWorld physics_;
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::uint64_t syncedStamp_ = 0;
    std::uint64_t messages_ = 0;
    int deliveryDepth_ = 0;
};

// Creates the world's physics system (once; later calls return the same one), applies the game's
// layer matrix and hooks the system into the frame.
PhysicsSystem& InstallPhysics(World& world);

// The driver's "teleport": moves the object and its body in the current world; the trigger
// messages of the new place come with the next fixed step.
void Teleport(GameObject& go, Vector3 position, std::optional<Quaternion> rotation = std::nullopt);

}  // namespace engine
