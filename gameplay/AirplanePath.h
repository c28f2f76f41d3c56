#pragma once
// A plane flying the scene's path "AirplaneMove" over and over at 100 units per second, facing along
// it, from 7 s after it starts.
#include "engine/Component.h"

namespace engine {
class Registry;
}

class AirplanePath : public engine::Behaviour {
public:
    void Start() override { Invoke("PlaneStartt", 7); }
    void PlaneStartt();
    static void Register(engine::Registry& r);
};
