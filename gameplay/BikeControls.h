#pragma once
// The riding controls' buttons: each press or release is forwarded to the bike being ridden (the
// active object tagged "Vehicle"), which the scene cannot name in advance because the spawn makes it.
#include "engine/Component.h"

namespace engine {
class Motorbike;
class Registry;
}  // namespace engine

class BikeControls : public engine::Behaviour {
public:
    void SetThrottle(float v);
    void SetBrake(float v);
    void SetSteer(float v);
    static void Register(engine::Registry& r);

private:
    static engine::Motorbike* Ridden();
};
