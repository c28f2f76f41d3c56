#pragma once
// Spins (to 60 degrees about y and back, 2 s each way) or pulses in size (to _val and back over
// _time). The tween is asked for again on every frame; the tween library drops a request identical to
// one already running on the object, so exactly one tween runs.
#include "engine/Component.h"

namespace engine {
class Registry;
}

class ScaleEffect : public engine::Behaviour {
public:
    bool Is_Rotate = false;
    bool Is_Scale = false;
    float _val = 1;   // target scale
    float _time = 1;  // seconds

    void Update() override;
    static void Register(engine::Registry& r);
};
