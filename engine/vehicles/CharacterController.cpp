/*
 * Connects a game object to a CharacterMover. Start fills in the missing physics parts and builds
 * the mover; FixedUpdate then packs the public input fields and the camera's heading into one
 * CharacterInput and steps the mover with it. When Start finds no physics system or gets no body,
 * mover_ stays null and FixedUpdate does nothing.
 */
#include "engine/vehicles/CharacterController.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

CharacterController::CharacterController() {
    // Narrows the default mask of all layers, so that the mover's ground ray counts only these
    // two.
    settings.groundMask = LayerBit(layers::Default) | LayerBit(layers::Ground);
}

CharacterController::~CharacterController() = default;

void CharacterController::Start() {
    World& world = gameObject().world();
    PhysicsSystem* system = PhysicsSystem::Of(world);
    if (!system) return;
    world.BeginBatch();
    if (!GetComponent<Rigidbody>()) {
        auto& rb = gameObject().AddComponent<Rigidbody>();
        rb.SetMass(settings.mass);
        rb.SetConstraints(int(kFreezeRotation));
        rb.SetFriction(0);
    }
    if (!GetComponent<Collider>()) {
        auto& capsule = gameObject().AddComponent<CapsuleCollider>();
        capsule.radius = settings.radius;
        capsule.height = settings.height;
    }
    world.EndBatch();
    if (!cameraTransform) cameraTransform = world.FindWithTag("MainCamera");
    // Finds either the body added above or one the object brought, which keeps its own mass,
    // constraints and friction.
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb || rb->EnsureBody().IsNull()) return;
    mover_ = std::make_unique<CharacterMover>(system->physics(), rb->body(), settings);
}

void CharacterController::FixedUpdate() {
    if (!mover_) return;
    CharacterInput in;
    in.joystick = joystick;
    in.jump = jump;
    if (GameObject* cam = cameraTransform.Get()) in.cameraYaw = cam->transform().eulerAngles().y;
    mover_->FixedStep(Time::fixedDeltaTime, in);
    // Cleared even when the mover was airborne and ignored it, so a press in mid-air is dropped,
    // not saved for the landing.
    jump = false;
}

void CharacterController::OnDestroy() {
    mover_.reset();
}

void CharacterController::Register(Registry& r) {
    r.Class<CharacterController>("CharacterController")
        .Field("joystick", &CharacterController::joystick)
        .Field("jump", &CharacterController::jump)
        .Field("cameraTransform", &CharacterController::cameraTransform)
        .Property("moveSpeed", &CharacterController::moveSpeed, &CharacterController::SetMoveSpeed)
        .Operation("Jump", &CharacterController::Jump);
}

}  // namespace engine
