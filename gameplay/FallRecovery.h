#pragma once
// A bike or hero that drops below the ground (through a gap, off the map's edge past its walls) is
// put back at the last place it stood on the map, upright and at rest, instead of falling for ever
// while the clock runs. The last place is taken every half second while the rider is above the
// ground and inside the map's bounds.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
class GameObject;
}  // namespace engine

class FallRecovery : public engine::Behaviour {
public:
    float fallY = -5;  // below this the rider has fallen
    // The map's ground in x and z: positions outside never count as a last safe place.
    engine::Vector2 boundsMin{-118, -108};
    engine::Vector2 boundsMax{118, 408};
    int recoveries = 0;  // how many times a rider was put back (for the driver and tests)

    void FixedUpdate() override;
    static void Register(engine::Registry& r);

private:
    struct Keep {
        engine::ObjectRef rider;  // found again only when gone or switched off, at most twice a second
        float sinceLook = 1e9f;
        engine::Vector3 at;
        float yaw = 0;
        bool known = false;
        float sinceTaken = 1e9f;
    };
    void Watch(const char* tag, Keep& keep);
    Keep bike_, hero_;
};
