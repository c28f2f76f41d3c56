#pragma once
// Turns the bike model's wheels with the bike's speed: on the MeshRenderer of this object (a bike
// model with "FrontWheel" and "BackWheel" nodes), driven by the Motorbike on this object or above it.
// The wheels roll without slipping: the turn is distance over the wheel radius.
#include "engine/Component.h"

namespace engine {

class Registry;
class Motorbike;

class WheelSpin : public Behaviour {
public:
    float wheelRadius = 0.33f;

    float angle() const { return angle_; }  // degrees, 0..360
    void Update() override;
    static void Register(Registry& r);

private:
    Motorbike* Bike();
    float angle_ = 0;
    int front_ = -2, back_ = -2;  // node indices; -2 not looked up yet
};

}  // namespace engine
