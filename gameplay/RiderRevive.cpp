#include "gameplay/RiderRevive.h"

#include "engine/Registry.h"
#include "gameplay/StaticVariables.h"

void RiderRevive::Revive() {
    StaticVariables::Is_ResumeGame = true;
}

void RiderRevive::Register(engine::Registry& r) {
    r.Class<RiderRevive>("RiderRevive").Operation("Revive", &RiderRevive::Revive);
}
