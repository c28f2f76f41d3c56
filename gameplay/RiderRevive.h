#pragma once
// The rider's revive control (a button of the riding controls): raises the revive flag, which the
// riding bike reads once its crash has settled, puts the rider back on and clears. It shows only
// while the ridden bike is crashed: before that there is nothing to revive.
#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
}

class RiderRevive : public engine::Behaviour {
public:
    void Revive();
    void Update() override;
    static void Register(engine::Registry& r);

private:
    engine::ObjectRef bike_;  // the ridden bike, found again only when gone or switched off
};
