#pragma once
// The train crash: its carriages held still until the bike arrives, then thrown forward.
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Collider;
class Registry;
class Rigidbody;
}  // namespace engine

class TrainDivideAction : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Rigidbody>> Comparts;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    static void Register(engine::Registry& r);
};
