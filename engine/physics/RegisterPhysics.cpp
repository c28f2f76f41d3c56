/*
 * Passes the caller's registry to the static Register of ten component classes in turn and keeps
 * nothing itself. A new component joins the module by getting its own call in this sequence,
 * placed after the call for any class it derives from.
 */
#include "engine/physics/RegisterPhysics.h"

#include "engine/Registry.h"
#include "engine/camera/SmoothFollow.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicles/CharacterController.h"
#include "engine/vehicles/EngineSound.h"
#include "engine/vehicles/Motorbike.h"
#include "engine/vehicles/WheelSpin.h"

namespace engine {

void RegisterPhysicsComponents(Registry& registry) {
    Collider::Register(registry);
    BoxCollider::Register(registry);
    SphereCollider::Register(registry);
    CapsuleCollider::Register(registry);
    Rigidbody::Register(registry);
    Motorbike::Register(registry);
    EngineSound::Register(registry);
    WheelSpin::Register(registry);
    CharacterController::Register(registry);
    SmoothFollow::Register(registry);
}

}  // namespace engine
