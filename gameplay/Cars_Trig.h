#pragma once
// A crash set piece of parked cars: held still until the bike rides in, then thrown to their left.
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Collider;
class Registry;
class Rigidbody;
}  // namespace engine

class Cars_Trig : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Rigidbody>> Spheres;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    static void Register(engine::Registry& r);
};
