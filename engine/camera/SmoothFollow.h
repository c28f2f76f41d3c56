#pragma once
// The damped chase camera as a component on the camera's object (the maths is ChaseCameraStep). Its
// target is the object tagged "Player" when none is set by the time it starts.
//
// With `alsoInView` set, the camera also keeps that object in its view: it slides in the plane it
// stands in and backs off along its view until both lie inside the central `inViewMargin` of the
// picture, easing there at `framingSpeed`. Its rotation stays the chase's, and the chase maths start
// each frame from where they left the camera, so the framing never feeds back into the damping.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Refs.h"

namespace engine {

class Registry;

class SmoothFollow : public Behaviour {
public:
    ObjectRef target;
    float distance = 10.0f;
    float height = 5.0f;
    float heightDamping = 2.0f;
    float rotationDamping = 3.0f;
    ObjectRef alsoInView;
    float inViewMargin = 0.8f;
    float framingSpeed = 8.0f;

    static inline SmoothFollow* Instance = nullptr;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    static void Register(Registry& r);

private:
    Vector3 chasePosition_;  // where the chase maths put the camera, before the framing
    Vector3 written_;        // where this component last put it
    Vector3 framing_;        // the eased offset from the one to the other
    bool wrote_ = false;
};

}  // namespace engine
