#pragma once
// The mission-area gate: the bike riding through it starts the mission area (help page, minimap and
// city music 3 s later) and the gate goes away; scenery falling into it is cleared after a while.
#include "engine/Component.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

class LevelsEnable_Trig : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    static void Register(engine::Registry& r);
};
