#pragma once
// A collision shape on an object. With a Rigidbody on the object or one of its parents, the shape is
// part of that body and moves with it (its pose relative to the body's object, its transform's scale
// baked into the size); without one it is a static collider of the world. The layer is its object's.
//
// A collider is a behaviour, so "enabled" in scene documents and SetEnabled switch it: disabled (or
// on an inactive object) it touches nothing, and the zones it was in hear it leave at once.
// Shape fields changed at run time (the setters, or the registered fields) rebuild the shape; the transform's
// scale is read when the shape is built (re-enable or change a shape field after scaling).
#include <cstdint>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Registry;
class Rigidbody;
class PhysicsSystem;

class Collider : public Behaviour {
public:
    bool isTrigger = false;
    Vector3 center;  // in the object's own frame

    Rigidbody* attachedRigidbody() const;
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool on);
    void SetCenter(Vector3 c) {
        center = c;
        ShapeChanged();
    }
    ColliderId id() const { return id_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Register(Registry& r);

    // Internal (PhysicsSystem, Rigidbody).
    void Build();                // adds the shape to the PhysicsWorld (again), to its body or to the world
    void Release();              // takes it out
    void Detach() { id_ = {}; }  // its body was removed, and the shape with it
    void SyncPose(std::uint64_t sinceStamp);  // when its transform moved since then
    Handle bodyHandle() const { return body_; }
    std::uint64_t syncedStamp = 0;
    std::size_t systemSlot = SIZE_MAX;  // where the physics system lists it, for O(1) removal

protected:
    // Fills in the shape; scale is the object's lossy scale, to be baked into the sizes.
    virtual void Describe(ColliderDesc& d, Vector3 scale) const = 0;
    void ShapeChanged();

private:
    void TriggerChanged();
    Pose LocalPose() const;

    PhysicsSystem* system_ = nullptr;
    bool on_ = false;  // between OnEnable and OnDisable
    ColliderId id_;
    Handle body_;  // the Rigidbody component this shape belongs to
};

class BoxCollider : public Collider {
public:
    Vector3 size{1, 1, 1};
    void SetSize(Vector3 s) {
        size = s;
        ShapeChanged();
    }
    static void Register(Registry& r);

protected:
    void Describe(ColliderDesc& d, Vector3 scale) const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    void SetRadius(float r) {
        radius = r;
        ShapeChanged();
    }
    static void Register(Registry& r);

protected:
    void Describe(ColliderDesc& d, Vector3 scale) const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;  // including both caps
    int direction = 1;    // axis: 0 x, 1 y, 2 z
    void SetShape(float r, float h, int axis) {
        radius = r;
        height = h;
        direction = axis;
        ShapeChanged();
    }
    static void Register(Registry& r);

protected:
    void Describe(ColliderDesc& d, Vector3 scale) const override;
};

}  // namespace engine
