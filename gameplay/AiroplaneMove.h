#pragma once
// The plane crash: the plane's parts (its direct children with bodies) held still until the bike rides
// in, then thrown to their left.
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Collider;
class Registry;
class Rigidbody;
}  // namespace engine

class AiroplaneMove : public engine::Behaviour {
public:
    engine::ObjectRef MyAirplane;
    std::vector<engine::Ref<engine::Rigidbody>> PlaneObjects;  // filled at start

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    static void Register(engine::Registry& r);
};
