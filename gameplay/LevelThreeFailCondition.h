#pragma once
// A fail zone: the bike entering it fails the level. It stays armed, so a second touch asks for the
// failed page again.
#include "engine/Component.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

class LevelThreeFailCondition : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    static void Register(engine::Registry& r);
};
