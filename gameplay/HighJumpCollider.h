#pragma once
// A jump gate: a wheel of the bike passing it opens it (the gate goes away).
#include "engine/Component.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

class HighJumpCollider : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    static void Register(engine::Registry& r);
};
