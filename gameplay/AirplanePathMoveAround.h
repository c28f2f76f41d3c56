#pragma once
// A plane circling the scene's path "AirplaneMoveAround" from 1 s after it starts, laps at 35 and 20
// units per second by turns, facing along the path.
#include "engine/Component.h"

namespace engine {
class Registry;
}

class AirplanePathMoveAround : public engine::Behaviour {
public:
    void Start() override { Invoke("PlaneStartt", 1); }
    void PlaneStartt();
    void PlaneStarttTwo();
    static void Register(engine::Registry& r);

private:
    void Lap(float speed, void (AirplanePathMoveAround::*next)());
};
