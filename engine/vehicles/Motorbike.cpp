/*
 * Wraps a MotorbikeController as a component. Start completes the object's parts and then builds
 * the controller on its body; FixedUpdate merges the input fields with the keyboard, records the
 * result for readers such as EngineSound and steps the controller. Until Start succeeds
 * controller_ is null, and stepping or crashing the bike does nothing.
 */
#include "engine/vehicles/Motorbike.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Input.h"

namespace engine {

namespace {

// Picks the larger magnitude but keeps its sign, so it serves the one-sided pedals and the
// two-sided steering alike: 0.4 against -1 gives -1. On a tie the first argument wins, so a field
// at -1 beats a key at 1.
float Harder(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

}  // namespace

Motorbike::Motorbike() {
    // These replace the defaults of all layers for the suspension rays and layer 0 for the thrown
    // rider.
    settings.groundMask = LayerBit(layers::Default) | LayerBit(layers::Ground);
    settings.riderLayer = layers::Rider;
}

Motorbike::~Motorbike() = default;

void Motorbike::Complete() {
    World& world = gameObject().world();
    world.BeginBatch();  // the parts wake together, once their sizes are set
    if (!GetComponent<Rigidbody>()) {
        auto& rb = gameObject().AddComponent<Rigidbody>();
        rb.SetMass(180);
        rb.SetAngularDrag(0.1f);
    }
    if (!GetComponent<Collider>()) {
        auto& chassis = gameObject().AddComponent<BoxCollider>();
        chassis.size = {0.5f, 0.6f, 1.8f};
        chassis.center = {0, 0.05f, 0};
    }
    for (bool front : {true, false}) {
        const char* name = front ? "FrontWheel" : "BackWheel";
        // A wheel the object brought is left as it is. The suspension rays start from the hubs in
        // settings, not from these children, so a prefab's wheels should sit at the same places.
        if (transform().Find(name)) continue;
        GameObject& wheel = world.CreateObject(name, &transform());
        wheel.SetLayer(layers::Wheels);
        wheel.transform().SetLocalPosition(front ? settings.frontWheel : settings.backWheel);
        wheel.AddComponent<SphereCollider>().radius = settings.wheelRadius;
    }
    world.EndBatch();
}

void Motorbike::Start() {
    PhysicsSystem* system = PhysicsSystem::Of(gameObject().world());
    if (!system) return;
    // Must come before the lookup below, which may find the Rigidbody that this call adds.
    Complete();
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb || rb->EnsureBody().IsNull()) return;
    controller_ = std::make_unique<MotorbikeController>(system->physics(), rb->body(), settings);
}

void Motorbike::FixedUpdate() {
    if (!controller_) return;
    MotorbikeInput in{throttle, brake, steer, lean};
    if (keyboardSource) {
        MotorbikeInput k = keyboardSource();
        in = {Harder(in.throttle, k.throttle), Harder(in.brake, k.brake), Harder(in.steer, k.steer),
              Harder(in.lean, k.lean)};
    }
    // Kept after the step, so while no fixed steps run, readers still see the last input.
    applied_ = in;
    // Passed again before every step, so gameplay may repoint reviveFlag at any time; the flag it
    // points at must outlive its use here.
    controller_->SetReviveFlag(reviveFlag ? reviveFlag : &revive);
    controller_->FixedStep(Time::fixedDeltaTime, in);
}

MotorbikeInput Motorbike::ReadKeyboard() {
    auto held = [](KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b) ? 1.0f : 0.0f; };
    MotorbikeInput in;
    in.throttle = held(KeyCode::UpArrow, KeyCode::W);
    in.brake = std::max(held(KeyCode::DownArrow, KeyCode::S), Input::GetKey(KeyCode::Space) ? 1.0f : 0.0f);
    // Opposite keys held together cancel to 0. Lean has no key and stays 0.
    in.steer = held(KeyCode::RightArrow, KeyCode::D) - held(KeyCode::LeftArrow, KeyCode::A);
    return in;
}

void Motorbike::Crash() {
    if (controller_) controller_->Crash();
}

void Motorbike::OnDestroy() {
    // Destroying the controller also removes a thrown rider's body from the physics world.
    controller_.reset();
}

void Motorbike::Register(Registry& r) {
    r.Class<Motorbike>("Motorbike")
        .Field("throttle", &Motorbike::throttle)
        .Field("brake", &Motorbike::brake)
        .Field("steer", &Motorbike::steer)
        .Field("lean", &Motorbike::lean)
        .Field("revive", &Motorbike::revive)
        .Property("maxSpeed", &Motorbike::maxSpeed, &Motorbike::SetMaxSpeed)
        .Property("engineAcceleration", &Motorbike::engineAcceleration, &Motorbike::SetEngineAcceleration)
        .Operation("SetThrottle", &Motorbike::SetThrottle)
        .Operation("SetBrake", &Motorbike::SetBrake)
        .Operation("SetSteer", &Motorbike::SetSteer)
        .Operation("SetLean", &Motorbike::SetLean)
        .Operation("RaiseRevive", &Motorbike::RaiseRevive)
        .Operation("Crash", &Motorbike::Crash);
}

}  // namespace engine
