/*
 * Keeps a scene object's collision shape in step with the physics world. Awake finds the world's
 * physics system, registers there and builds the shape; enabling and disabling then switch that
 * shape, and OnDestroy removes it. Build asks the derived class for type and size through
 * Describe, and adds centre, pose, layer and trigger flag itself. Without a physics system,
 * system_ stays null and these steps do nothing.
 */
#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float Axis(Vector3 v, int axis) {
    return axis == 0 ? v.x : axis == 2 ? v.z : v.y;
}

}  // namespace

// Looks the handle up on every call instead of keeping a pointer. Build alone sets it, so this is
// the body the shape was built into, which after a reparent can differ from the nearest one above
// until SyncPose notices.
Rigidbody* Collider::attachedRigidbody() const {
    if (body_.IsNull()) return nullptr;
    return dynamic_cast<Rigidbody*>(gameObject().world().ComponentAt(body_));
}

void Collider::SetTrigger(bool on) {
    if (on == isTrigger) return;
    isTrigger = on;
    TriggerChanged();
}

void Collider::TriggerChanged() {
    if (!system_ || id_.IsNull()) return;
    system_->physics().SetColliderTrigger(id_, isTrigger);
    system_->DeliverEvents();
}

void Collider::ShapeChanged() {
    if (system_ && !id_.IsNull()) Build();
}

void Collider::Awake() {
    system_ = PhysicsSystem::Of(gameObject().world());
    if (!system_) {
        Log::Warn("physics") << gameObject().Path() << ": " << ClassName()
                             << " in a world without physics; it touches nothing";
        return;
    }
    system_->Register(*this);
    Build();
}

void Collider::OnEnable() {
    // Set before Build, which copies it into the description; otherwise a shape built here would
    // start switched off.
    on_ = true;
    if (!system_) return;
    if (id_.IsNull())
        Build();
    else
        system_->physics().SetColliderEnabled(id_, true);
}

void Collider::OnDisable() {
    on_ = false;
    if (!system_ || id_.IsNull()) return;
    system_->physics().SetColliderEnabled(id_, false);
    system_->DeliverEvents();
}

void Collider::OnDestroy() {
    if (!system_) return;
    Release();
    system_->Unregister(*this);
}

void Collider::Release() {
    if (!system_ || id_.IsNull()) return;
    system_->physics().RemoveCollider(id_);
    // Cleared before events go out, so a call back into this collider during delivery finds no
    // shape to remove twice.
    id_ = {};
    system_->DeliverEvents();
}

// The offset is turned into the body's frame but not divided by its scale, so it stays in world
// units: an unrotated body at (10, 0, 0) and a collider at (12, 1, 0) give (2, 1, 0).
Pose Collider::LocalPose() const {
    const Transform& t = transform();
    Pose world{t.position(), t.rotation()};
    Rigidbody* rb = attachedRigidbody();
    if (!rb) return world;
    const Transform& b = rb->transform();
    Quaternion inv = b.rotation().Inverse();
    return {inv * (world.position - b.position()), (inv * world.rotation).Normalized()};
}

void Collider::Build() {
    if (!system_) return;
    Release();
    BodyId body;
    // Must be settled before LocalPose runs, which picks body or world space by it. If EnsureBody
    // yields none, it stays null and the shape is placed in the world.
    body_ = {};
    if (Rigidbody* rb = gameObject().GetComponentInParent<Rigidbody>()) {
        body = rb->EnsureBody();
        if (!body.IsNull()) body_ = rb->handle();
    }
    Vector3 scale = Abs(transform().lossyScale());
    ColliderDesc d;
    Describe(d, scale);
    // Uses the signed scale, unlike the sizes: a centre x of 1 under scale -2 lands at -2, on the
    // mirrored side.
    d.center = Vector3::Scale(center, transform().lossyScale());
    d.pose = LocalPose();
    d.isTrigger = isTrigger;
    // Awake builds the shape switched off; OnEnable switches it on.
    d.enabled = on_;
    d.layer = gameObject().layer();
    d.userData = PhysicsSystem::UserData(handle());
    id_ = system_->physics().AddCollider(d, body);
    syncedStamp = Transform::LastChangeStamp();
}

void Collider::SyncPose(std::uint64_t sinceStamp) {
    const Transform& t = transform();
    // A build or sync later than the caller's stamp already took the current pose, so the later
    // stamp wins.
    std::uint64_t since = std::max(sinceStamp, syncedStamp);
    Rigidbody* rb = attachedRigidbody();
    if (t.HierarchyStamp(rb ? &rb->transform() : nullptr) <= since) return;
    syncedStamp = Transform::LastChangeStamp();
    // Moved under another body (or out from under its own): the shape changes hands.
    if (gameObject().GetComponentInParent<Rigidbody>() != rb) {
        Build();
        return;
    }
    system_->physics().SetColliderPose(id_, LocalPose());
}

void Collider::Register(Registry& r) {
    r.Class<Collider>("Collider")
        .Field("isTrigger", &Collider::isTrigger, &Collider::TriggerChanged)
        .Field("center", &Collider::center, &Collider::ShapeChanged);
}

void BoxCollider::Describe(ColliderDesc& d, Vector3 scale) const {
    d.type = ShapeType::Box;
    d.size = Vector3::Scale(size, scale);
}

void BoxCollider::Register(Registry& r) {
    r.Class<BoxCollider>("BoxCollider")
        .Base<Collider>()
        .Field("size", &BoxCollider::size, &BoxCollider::ShapeChanged);
}

void SphereCollider::Describe(ColliderDesc& d, Vector3 scale) const {
    d.type = ShapeType::Sphere;
    // A sphere cannot stretch, so the largest axis decides: radius 0.5 at scale (1, 3, 2) becomes
    // 1.5.
    d.radius = radius * std::max({scale.x, scale.y, scale.z});
}

void SphereCollider::Register(Registry& r) {
    r.Class<SphereCollider>("SphereCollider")
        .Base<Collider>()
        .Field("radius", &SphereCollider::radius, &SphereCollider::ShapeChanged);
}

// Height follows the scale along the capsule's axis, radius the larger of the other two. With
// direction 1, radius 0.5, height 2 and scale (3, 2, 1), height is 4 and radius 1.5.
void CapsuleCollider::Describe(ColliderDesc& d, Vector3 scale) const {
    int axis = std::clamp(direction, 0, 2);
    d.type = ShapeType::Capsule;
    d.direction = axis;
    d.height = height * Axis(scale, axis);
    float across = 0;
    for (int k = 0; k < 3; ++k)
        if (k != axis) across = std::max(across, Axis(scale, k));
    d.radius = radius * across;
}

void CapsuleCollider::Register(Registry& r) {
    r.Class<CapsuleCollider>("CapsuleCollider")
        .Base<Collider>()
        .Field("radius", &CapsuleCollider::radius, &CapsuleCollider::ShapeChanged)
        .Field("height", &CapsuleCollider::height, &CapsuleCollider::ShapeChanged)
        .Field("direction", &CapsuleCollider::direction, &CapsuleCollider::ShapeChanged);
}

}  // namespace engine
