#include "engine/physics/PhysicsSystem.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
// A component's exits can make another component switch something off, whose exits are delivered
// from inside that call; past this depth they wait for the end of the step.
constexpr int kMaxDeliveryDepth = 8;
}  // namespace

PhysicsSystem::PhysicsSystem(World& world) : world_(world) {
    layers::ApplyMatrix(physics_);
}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::Of(const World& world) {
    return world.FindSystem<PhysicsSystem>();
}

PhysicsSystem* PhysicsSystem::Current() {
    World* w = World::Current();
    return w ? Of(*w) : nullptr;
}

PhysicsSystem& InstallPhysics(World& world) {
    if (PhysicsSystem* existing = PhysicsSystem::Of(world)) return *existing;
    PhysicsSystem& system = world.AddSystem(std::make_unique<PhysicsSystem>(world));
    PhysicsSystem* s = &system;
    world.AddFrameHook(FramePhase::PhysicsStep, [s] { s->FixedStep(); });
    // Exits queued by changes outside the component layer still reach their components this frame.
    world.AddFrameHook(FramePhase::EndOfFrame, [s] { s->DeliverEvents(); });
    world.AddBatchListener([s](bool opening) {
        if (opening)
            s->physics().BeginBatch();
        else
            s->physics().EndBatch();
    });
    world.onActiveChanged.Add([s](GameObject& go, bool on) { s->OnActiveChanged(go, on); });
    world.onLayerChanged.Add([s](GameObject& go) { s->OnLayerChanged(go); });
    return system;
}

void Teleport(GameObject& go, Vector3 position, std::optional<Quaternion> rotation) {
    if (PhysicsSystem* s = PhysicsSystem::Of(go.world())) {
        s->Teleport(go, position, rotation);
        return;
    }
    go.transform().SetPosition(position);
    if (rotation) go.transform().SetRotation(*rotation);
}

namespace {
// A scene of thousands of colliders registers and unregisters each one: both are O(1). Removal moves the
// last entry into the hole; the order of the lists carries no meaning (each step syncs and writes back
// every entry independently).
template <typename T>
void ListAdd(std::vector<T*>& list, T& item) {
    if (item.systemSlot < list.size() && list[item.systemSlot] == &item) return;
    item.systemSlot = list.size();
    list.push_back(&item);
}

template <typename T>
void ListRemove(std::vector<T*>& list, T& item) {
    const std::size_t slot = item.systemSlot;
    if (slot >= list.size() || list[slot] != &item) return;
    list[slot] = list.back();
    list[slot]->systemSlot = slot;
    list.pop_back();
    item.systemSlot = SIZE_MAX;
}
}  // namespace

void PhysicsSystem::Register(Collider& c) {
    ListAdd(colliders_, c);
}

void PhysicsSystem::Unregister(Collider& c) {
    ListRemove(colliders_, c);
}

void PhysicsSystem::Register(Rigidbody& rb) {
    ListAdd(bodies_, rb);
}

void PhysicsSystem::Unregister(Rigidbody& rb) {
    ListRemove(bodies_, rb);
}

void PhysicsSystem::OnActiveChanged(GameObject& go, bool active) {
    if (Rigidbody* rb = go.GetComponent<Rigidbody>(); rb && !rb->body().IsNull()) rb->OnActiveChanged(active);
}

void PhysicsSystem::OnLayerChanged(GameObject& go) {
    for (Collider* c : go.GetComponents<Collider>())
        if (!c->id().IsNull()) physics_.SetColliderLayer(c->id(), go.layer());
    DeliverEvents();
}

void PhysicsSystem::Teleport(GameObject& go, Vector3 position, std::optional<Quaternion> rotation) {
    Transform& t = go.transform();
    t.SetPosition(position);
    if (rotation) t.SetRotation(*rotation);
    // The body follows now, so that its pose reads right at once; the colliders of the subtree
    // follow with the next step's sync.
    if (Rigidbody* rb = go.GetComponent<Rigidbody>(); rb && !rb->body().IsNull()) {
        physics_.Teleport(rb->body(), {t.position(), t.rotation()});
        rb->syncedStamp = Transform::LastChangeStamp();
    }
}

void PhysicsSystem::SyncFromTransforms() {
    if (Transform::LastChangeStamp() == syncedStamp_) return;  // nothing moved by code
    for (Rigidbody* rb : bodies_) {
        if (rb->body().IsNull()) continue;
        const Transform& t = rb->transform();
        if (t.HierarchyStamp() <= std::max(syncedStamp_, rb->syncedStamp)) continue;
        physics_.Teleport(rb->body(), {t.position(), t.rotation()});
    }
    for (Collider* c : colliders_)
        if (!c->id().IsNull()) c->SyncPose(syncedStamp_);
}

void PhysicsSystem::WriteBack() {
    for (Rigidbody* rb : bodies_) {
        if (rb->body().IsNull() || rb->isKinematic() || !rb->gameObject().activeInHierarchy()) continue;
        Pose p = physics_.BodyPose(rb->body());
        Transform& t = rb->transform();
        t.SetPosition(p.position);
        t.SetRotation(p.rotation);
    }
}

void PhysicsSystem::FixedStep() {
    SyncFromTransforms();
    physics_.Step(Time::fixedDeltaTime);
    WriteBack();
    // Everything moved so far is in the bodies now (the write-back included).
    syncedStamp_ = Transform::LastChangeStamp();
    DeliverEvents();
}

Collider* PhysicsSystem::ColliderFrom(std::uint64_t user) const {
    Handle h = HandleFrom(user);
    if (h.IsNull()) return nullptr;  // a body made outside the component layer (a thrown rider)
    return dynamic_cast<Collider*>(world_.ComponentAt(h));
}

void PhysicsSystem::DeliverEvents() {
    if (physics_.PendingEvents().empty() || deliveryDepth_ >= kMaxDeliveryDepth) return;
    ++deliveryDepth_;
    std::vector<TriggerEvent> events = physics_.TakeEvents();
    for (const TriggerEvent& e : events) {
        Collider* a = ColliderFrom(e.userA);
        Collider* b = ColliderFrom(e.userB);
        if (!a || !b) continue;
        Handle ha = a->handle(), hb = b->handle();
        bool enter = e.kind == TriggerEvent::Kind::Enter;
        Send(*a, *b, hb, enter);
        // The first side's messages may have destroyed either collider at once.
        a = dynamic_cast<Collider*>(world_.ComponentAt(ha));
        b = dynamic_cast<Collider*>(world_.ComponentAt(hb));
        if (a && b) Send(*b, *a, ha, enter);
    }
    --deliveryDepth_;
}

void PhysicsSystem::Send(Collider& self, Collider& other, Handle otherHandle, bool enter) {
    GameObject& own = self.gameObject();
    GameObject* bodyObject = nullptr;
    if (Rigidbody* rb = self.attachedRigidbody(); rb && &rb->gameObject() != &own)
        bodyObject = &rb->gameObject();
    SendTo(own, other, otherHandle, enter);
    if (bodyObject && world_.ComponentAt(otherHandle)) SendTo(*bodyObject, other, otherHandle, enter);
}

void PhysicsSystem::SendTo(GameObject& receiver, Collider& other, Handle otherHandle, bool enter) {
    if (receiver.IsBeingDestroyed() || !receiver.activeInHierarchy()) return;
    // Handles first: a message may add or remove components of the receiver.
    std::vector<Handle> targets;
    targets.reserve(receiver.components().size());
    for (const auto& c : receiver.components()) targets.push_back(c->handle());
    Handle receiverHandle = receiver.handle();
    for (Handle h : targets) {
        Component* c = world_.ComponentAt(h);
        if (!c || c->IsBeingDestroyed()) continue;
        // Stop when a message destroyed the other collider or switched the receiver off.
        if (!world_.ComponentAt(otherHandle)) return;
        GameObject* r = world_.ObjectAt(receiverHandle);
        if (!r || r->IsBeingDestroyed() || !r->activeInHierarchy()) return;
        ++messages_;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}

}  // namespace engine
