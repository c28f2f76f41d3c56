#pragma once
// Leaving the bike, park and hold: the bike held in the zone for 2 s puts the player on foot. The
// hero then arriving in the zone shows the effect and the zone goes away.
#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

class ChangeBikeToChar : public engine::Behaviour {
public:
    bool Is_Parked = false;
    engine::ObjectRef Effect;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void CorrectPark();
    static void Register(engine::Registry& r);
};
