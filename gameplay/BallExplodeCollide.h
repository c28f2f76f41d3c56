#pragma once
// The ball burst: balls held still until the bike rides in, then thrown forward, with the wide camera.
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Collider;
class Registry;
class Rigidbody;
}  // namespace engine

class BallExplodeCollide : public engine::Behaviour {
public:
    std::vector<engine::Ref<engine::Rigidbody>> Spheres;

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    static void Register(engine::Registry& r);
};
