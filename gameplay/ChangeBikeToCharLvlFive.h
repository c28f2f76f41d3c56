#pragma once
// Leaving the bike at once: the bike entering the zone puts the player on foot.
#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

class ChangeBikeToCharLvlFive : public engine::Behaviour {
public:
    engine::ObjectRef Effect;

    void OnTriggerEnter(engine::Collider& other) override;
    static void Register(engine::Registry& r);
};
