#pragma once
// A pulsing light: up from 0 to MyVal, 2 s later down again, every 4 s.
#include "engine/Component.h"
#include "engine/Refs.h"
#include "engine/scene/Light.h"

namespace engine {
class Registry;
}

class LightShow : public engine::Behaviour {
public:
    float MyVal = 50;  // peak intensity
    engine::Ref<engine::Light> MyLight;

    void Start() override;
    void LighttOn();
    void LighttOff();
    void UpdateScrollVal(float val);
    static void Register(engine::Registry& r);
};
