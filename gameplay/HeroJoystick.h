#pragma once
// On the on-foot controls' stick: hands the stick's value (or, in a window, the arrow and WASD keys,
// whichever is pushed harder) to the hero being played, the active object tagged "MyChar".
#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
}

class HeroJoystick : public engine::Behaviour {
public:
    void Update() override;
    static void Register(engine::Registry& r);

private:
    engine::ObjectRef hero_;
};
