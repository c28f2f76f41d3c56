#pragma once
// The riding bike's own reactions to the zones it crosses: passes counted for the reward, the ramp and
// stunt cameras, rings and money collected, and the thief caught. It also points the bike's revive
// control at the game's revive flag, so that the rider's revive button reaches the bike.
#include "engine/Component.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

class Bike_Trig : public engine::Behaviour {
public:
    // Passes crossed on the current ride; the eleventh pass wraps it back to 0.
    static inline int count = 0;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;

    static void Register(engine::Registry& r);
};
