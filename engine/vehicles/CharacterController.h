#pragma once
// The hero on foot as a component: a CharacterMover on the object's Rigidbody, walking where the
// joystick points as seen from the camera. The camera is cameraTransform, or else the object tagged
// "MainCamera" when the character starts; without either the joystick's up is the world's +Z.
//
// Start completes a bare object: a 70 kg Rigidbody with its rotations frozen and no friction, and a
// capsule of the settings' size when the object has no collider.
#include <memory>

#include "engine/Component.h"
#include "engine/Refs.h"
#include "engine/vehicles/CharacterMover.h"

namespace engine {

class Registry;

class CharacterController : public Behaviour {
public:
    CharacterController();
    ~CharacterController() override;

    Vector2 joystick;   // set by the on-screen joystick; x right, y forward
    bool jump = false;  // a press: cleared once a step has read it
    ObjectRef cameraTransform;
    CharacterSettings settings;

    bool IsGrounded() const { return mover_ && mover_->IsGrounded(); }
    void Jump() { jump = true; }

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    static void Register(Registry& r);

private:
    float moveSpeed() const { return settings.moveSpeed; }
    void SetMoveSpeed(float v) { settings.moveSpeed = v; }

    std::unique_ptr<CharacterMover> mover_;
};

}  // namespace engine
