#pragma once
// The fly-into-plane zone: the bike riding in asks for the wide camera.
#include "engine/Component.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

class FlyIntoAiroplane : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    static void Register(engine::Registry& r);
};
