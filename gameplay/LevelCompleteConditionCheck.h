#pragma once
// A diagnostic zone: notes the bike passing the outer edge of a finish zone, and does nothing else.
#include "engine/Component.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

class LevelCompleteConditionCheck : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    static void Register(engine::Registry& r);
};
