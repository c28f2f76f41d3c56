#pragma once
// The riding motorbike as a component: a MotorbikeController on the object's Rigidbody, driven by the
// input fields that the on-screen controls and the autoplay bot set, plus the keyboard in a window.
//
// Start completes a bare object into a bike: a Rigidbody of 180 kg when there is none, a chassis box
// when the object has no collider, and "FrontWheel"/"BackWheel" children with wheel spheres on the
// Wheels layer when they are missing (a prefab may bring its own).
#include <functional>
#include <memory>

#include "engine/Component.h"
#include "engine/vehicles/MotorbikeController.h"

namespace engine {

class Registry;

class Motorbike : public Behaviour {
public:
    Motorbike();
    ~Motorbike() override;

    float throttle = 0;  // 0..1
    float brake = 0;     // 0..1
    float steer = 0;     // -1..1
    float lean = 0;      // -1..1
    // The revive control: raised by the game once the rider may get back on; the bike clears it
    // when it revives. Gameplay may point reviveFlag at a flag of its own instead.
    bool revive = false;
    bool* reviveFlag = nullptr;
    MotorbikeSettings settings;

    // The keyboard (arrows/WASD, space to brake), set by the windowed program's input; each control
    // takes whichever of the fields and the keyboard is pressed harder.
    static inline std::function<MotorbikeInput()> keyboardSource;
    // What a window's program puts there: Up/W throttle, Down/S and Space brake, Left/A and
    // Right/D steer, read from Input.
    static MotorbikeInput ReadKeyboard();

    void SetThrottle(float v) { throttle = v; }
    void SetBrake(float v) { brake = v; }
    void SetSteer(float v) { steer = v; }
    void SetLean(float v) { lean = v; }
    void RaiseRevive() { *(reviveFlag ? reviveFlag : &revive) = true; }
    void Crash();
    bool IsCrashed() const { return controller_ && controller_->IsCrashed(); }
    float ForwardSpeed() const { return controller_ ? controller_->ForwardSpeed() : 0.0f; }
    MotorbikeController* controller() const { return controller_.get(); }
    // What the last physics step rode with: the fields and the keyboard, whichever pressed harder.
    const MotorbikeInput& appliedInput() const { return applied_; }
    float maxForwardSpeed() const { return settings.maxSpeed; }

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    static void Register(Registry& r);

private:
    float maxSpeed() const { return settings.maxSpeed; }
    void SetMaxSpeed(float v) { settings.maxSpeed = v; }
    float engineAcceleration() const { return settings.engineAcceleration; }
    void SetEngineAcceleration(float v) { settings.engineAcceleration = v; }
    void Complete();

    std::unique_ptr<MotorbikeController> controller_;
    MotorbikeInput applied_;
};

}  // namespace engine
