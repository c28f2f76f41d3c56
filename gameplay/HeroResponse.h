#pragma once
// On the hero: picking up money on foot counts a suitcase and moves the mission target on.
#include "engine/Component.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

class HeroResponse : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    static void Register(engine::Registry& r);
};
