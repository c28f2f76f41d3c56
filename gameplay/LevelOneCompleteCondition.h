#pragma once
// Park and hold: the level completes when the bike is still in the zone 1 s after it entered.
#include "engine/Component.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

class LevelOneCompleteCondition : public engine::Behaviour {
public:
    bool Is_Parked = false;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void CorrectPark();
    static void Register(engine::Registry& r);
};
