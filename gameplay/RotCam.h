#pragma once
// A showcase camera that orbits a vehicle: dragging the pointer sets the orbit speed and zooms in to a
// field of view of 50; released, it eases to a slow idle spin and back to 60.
#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
}

class RotCam : public engine::Behaviour {
public:
    engine::ObjectRef vehicleRoot;
    float cameraRotateSpeed = 5;
    float x = 0;  // current orbit speed, degrees per frame
    float y = 0;

    void Update() override;
    static void Register(engine::Registry& r);
};
