/*
 * Ties a game object to one simulated body in the physics world. Settings live in fields here and
 * are pushed to the body whenever one exists, so they can be set before Awake creates it and are
 * read when it is built. Velocities work the same way, with held copies standing in while there is
 * no body or the object is inactive. Colliders join the body on waking and are rebuilt without it
 * on destruction. Poses pass from transform to body on creation, reactivation, kinematic changes
 * and the Move calls.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

BodyId Rigidbody::EnsureBody() {
    // Repeated calls return the same body, so callers need not check first. During destruction no
    // new body is made, and the result is null once the old one is gone.
    if (!body_.IsNull() || IsBeingDestroyed()) return body_;
    if (!system_) system_ = PhysicsSystem::Of(gameObject().world());
    if (!system_) {
        Log::Warn("physics") << gameObject().Path()
                             << ": Rigidbody in a world without physics; it never moves";
        return {};
    }
    const Transform& t = transform();
    BodyDesc d;
    d.pose = {t.position(), t.rotation()};
    d.mass = mass_;
    d.kinematic = kinematic_;
    d.useGravity = useGravity_;
    d.freeze = constraints_;
    d.linearDamping = drag_;
    d.angularDamping = angularDrag_;
    d.friction = friction_;
    d.userData = PhysicsSystem::UserData(handle());
    body_ = system_->physics().AddBody(d);
    if (!kinematic_) {  // velocities given before the body existed (a scene document's)
        system_->physics().SetVelocity(body_, heldVelocity_);
        system_->physics().SetAngularVelocity(body_, heldAngularVelocity_);
    }
    // The held copies have been handed over, or dropped for a kinematic body; from here the
    // world's values count until the object goes inactive.
    heldVelocity_ = heldAngularVelocity_ = {};
    syncedStamp = Transform::LastChangeStamp();
    system_->Register(*this);
    return body_;
}

// Only colliders already built, not yet attached here, and whose nearest Rigidbody upwards is this
// one are rebuilt. One under a nested Rigidbody is left to that body.
void Rigidbody::Awake() {
    if (EnsureBody().IsNull()) return;
    // Colliders that woke before this body existed are static; they join it now.
    for (Collider* c : gameObject().GetComponentsInChildren<Collider>(true))
        if (!c->id().IsNull() && c->attachedRigidbody() != this &&
            c->gameObject().GetComponentInParent<Rigidbody>() == this)
            c->Build();
}

void Rigidbody::OnDestroy() {
    if (body_.IsNull()) return;
    // Handles are kept rather than pointers because each collider is looked up again after events
    // are delivered, and one that no longer resolves is skipped.
    std::vector<Handle> attached;
    for (Collider* c : system_->colliders())
        if (c->bodyHandle() == handle()) {
            // Detaching comes before RemoveBody, which also removes the body's colliders from the
            // world.
            c->Detach();
            attached.push_back(c->handle());
        }
    system_->physics().RemoveBody(body_);
    // Cleared before events go out, so a handler that queries this component gets the held
    // velocities and the transform's pose instead of a removed body.
    body_ = {};
    system_->Unregister(*this);
    system_->DeliverEvents();
    // The colliders that stay become static (or join a body further up).
    World& world = gameObject().world();
    for (Handle h : attached) {
        auto* c = dynamic_cast<Collider*>(world.ComponentAt(h));
        if (c && !c->IsBeingDestroyed() && !c->gameObject().IsBeingDestroyed()) c->Build();
    }
}

// Going inactive saves the velocities and then makes the body kinematic; coming back restores
// both. heldInactive_ makes repeated calls harmless. A velocity set meanwhile replaces the saved
// one: a body paused at (3, 0, 0) and given (5, 0, 0) resumes at (5, 0, 0).
void Rigidbody::OnActiveChanged(bool active) {
    PhysicsWorld& w = system_->physics();
    if (!active && !heldInactive_) {
        heldVelocity_ = w.Velocity(body_);
        heldAngularVelocity_ = w.AngularVelocity(body_);
        heldInactive_ = true;
        w.SetKinematic(body_, true);
    } else if (active && heldInactive_) {
        heldInactive_ = false;
        const Transform& t = transform();
        w.Teleport(body_, {t.position(), t.rotation()});
        // Uses the field, so a SetIsKinematic call made while inactive takes effect here.
        // Velocities follow once the body is back in its proper mode.
        w.SetKinematic(body_, kinematic_);
        w.SetVelocity(body_, heldVelocity_);
        w.SetAngularVelocity(body_, heldAngularVelocity_);
    }
}

void Rigidbody::SetMass(float m) {
    mass_ = m;
    if (!body_.IsNull()) system_->physics().SetMass(body_, m);
}

void Rigidbody::SetIsKinematic(bool on) {
    if (on == kinematic_) return;
    kinematic_ = on;
    // While inactive the body must stay kinematic, so only the field changes and OnActiveChanged
    // applies it later.
    if (body_.IsNull() || heldInactive_) return;
    PhysicsWorld& w = system_->physics();
    // A kinematic body follows its transform; bring the body there before it starts simulating.
    const Transform& t = transform();
    w.Teleport(body_, {t.position(), t.rotation()});
    w.SetKinematic(body_, on);
}

void Rigidbody::SetUseGravity(bool on) {
    useGravity_ = on;
    if (!body_.IsNull()) system_->physics().SetUseGravity(body_, on);
}

void Rigidbody::SetConstraints(int flags) {
    // Bits outside kFreezeAll are dropped, so the getter may return less than was passed in.
    constraints_ = std::uint32_t(flags) & kFreezeAll;
    if (!body_.IsNull()) system_->physics().SetFreeze(body_, constraints_);
}

void Rigidbody::SetDrag(float d) {
    drag_ = d;
    // The world takes both dampings in one call, so the angular value is sent along unchanged.
    if (!body_.IsNull()) system_->physics().SetDamping(body_, drag_, angularDrag_);
}

void Rigidbody::SetAngularDrag(float d) {
    angularDrag_ = d;
    if (!body_.IsNull()) system_->physics().SetDamping(body_, drag_, angularDrag_);
}

void Rigidbody::SetFriction(float f) {
    friction_ = f;
    if (!body_.IsNull()) system_->physics().SetFriction(body_, f);
}

Vector3 Rigidbody::velocity() const {
    if (heldInactive_ || body_.IsNull()) return heldVelocity_;
    return system_->physics().Velocity(body_);
}

void Rigidbody::SetVelocity(Vector3 v) {
    if (heldInactive_ || body_.IsNull())
        heldVelocity_ = v;
    else if (!body_.IsNull())
        system_->physics().SetVelocity(body_, v);
}

Vector3 Rigidbody::angularVelocity() const {
    if (heldInactive_ || body_.IsNull()) return heldAngularVelocity_;
    return system_->physics().AngularVelocity(body_);
}

void Rigidbody::SetAngularVelocity(Vector3 w) {
    if (heldInactive_ || body_.IsNull())
        heldAngularVelocity_ = w;
    else if (!body_.IsNull())
        system_->physics().SetAngularVelocity(body_, w);
}

// Reads the simulated pose, which can differ from the transform until the two are synced.
Vector3 Rigidbody::position() const {
    return body_.IsNull() ? transform().position() : system_->physics().BodyPose(body_).position;
}

Quaternion Rigidbody::rotation() const {
    return body_.IsNull() ? transform().rotation() : system_->physics().BodyPose(body_).rotation;
}

// Without a body the force is lost, not held as a velocity would be. It also has no effect while
// inactive, since the body is kinematic then.
void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (!body_.IsNull()) system_->physics().AddForce(body_, force, mode);
}

void Rigidbody::AddRelativeForce(Vector3 localForce, ForceMode mode) {
    if (!body_.IsNull()) system_->physics().AddRelativeForce(body_, localForce, mode);
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (!body_.IsNull()) system_->physics().AddTorque(body_, torque, mode);
}

void Rigidbody::AddRelativeTorque(Vector3 localTorque, ForceMode mode) {
    if (!body_.IsNull()) system_->physics().AddRelativeTorque(body_, localTorque, mode);
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 worldPoint, ForceMode mode) {
    if (!body_.IsNull()) system_->physics().AddForceAtPosition(body_, force, worldPoint, mode);
}

// Moves the transform first and sends its full pose, so the rotation is kept. Velocities survive,
// as Teleport leaves them alone.
void Rigidbody::MovePosition(Vector3 position) {
    transform().SetPosition(position);
    if (body_.IsNull()) return;
    system_->physics().Teleport(body_, {transform().position(), transform().rotation()});
    // Taken after the transform write so that the stamp covers this move.
    syncedStamp = Transform::LastChangeStamp();
}

void Rigidbody::MoveRotation(Quaternion rotation) {
    transform().SetRotation(rotation);
    if (body_.IsNull()) return;
    system_->physics().Teleport(body_, {transform().position(), transform().rotation()});
    syncedStamp = Transform::LastChangeStamp();
}

// Properties go through the same setters as code does, so values loaded before a body exists wait
// in the fields for EnsureBody.
void Rigidbody::Register(Registry& r) {
    r.Class<Rigidbody>("Rigidbody")
        .Property("mass", &Rigidbody::mass, &Rigidbody::SetMass)
        .Property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::SetIsKinematic)
        .Property("useGravity", &Rigidbody::useGravity, &Rigidbody::SetUseGravity)
        .Property("constraints", &Rigidbody::constraints, &Rigidbody::SetConstraints)
        .Property("drag", &Rigidbody::drag, &Rigidbody::SetDrag)
        .Property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::SetAngularDrag)
        .Property("friction", &Rigidbody::friction, &Rigidbody::SetFriction)
        .Property("velocity", &Rigidbody::velocity, &Rigidbody::SetVelocity)
        .Property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::SetAngularVelocity);
}

}  // namespace engine
