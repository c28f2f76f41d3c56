#pragma once
// Switches its object's children on under a night sky and off by day: the pools of light under the
// street lamps, a bike's headlight beam on the road. It follows the sky as it changes (the mission
// controller picks the level's sky after the scene has started).
#include "engine/Component.h"

namespace engine {

class Registry;

class ShowAtNight : public Behaviour {
public:
    // Whether the scene's sky now is a night one.
    static bool IsNight();

    void Start() override;
    void Update() override;
    static void Register(Registry& r);

private:
    void Apply(bool night);
    int shown_ = -1;  // what the children show now: -1 not yet set, 0 day, 1 night
};

}  // namespace engine
