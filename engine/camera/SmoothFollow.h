#pragma once
// The damped chase camera as a component on the camera's object (the maths is ChaseCameraStep). Its
// target is the object tagged "Player" when none is set by the time it starts.
#include "engine/Component.h"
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

    static inline SmoothFollow* Instance = nullptr;

    void Awake() override;
    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;
    static void Register(Registry& r);
};

}  // namespace engine
