#pragma once
// Gives the smooth-follow camera on its object a target by tag ("Vehicle" for the riding camera,
// "MyChar" for the hero's): the ridden bike is made at the spawn and the chosen hero at the start,
// so the scene cannot name either. It looks again whenever the target has gone or been switched off.
#include <string>

#include "engine/Component.h"

namespace engine {
class Registry;
}

class FollowTagged : public engine::Behaviour {
public:
    std::string targetTag = "Vehicle";

    void LateUpdate() override;
    static void Register(engine::Registry& r);
};
