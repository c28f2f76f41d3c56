/*
 * Passes throttle, brake and steering values from the registered operations to the motorbike,
 * unchanged and without storing them.
 */
#include "gameplay/BikeControls.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/vehicles/Motorbike.h"

// Looked up afresh on each call, so a bike spawned or replaced later is found without any
// hand-over. Null when no object has the tag or the one found has no Motorbike; the setters then
// drop the input.
engine::Motorbike* BikeControls::Ridden() {
    engine::GameObject* bike = engine::GameObject::FindWithTag("Vehicle");
    return bike ? bike->GetComponent<engine::Motorbike>() : nullptr;
}

void BikeControls::SetThrottle(float v) {
    if (engine::Motorbike* m = Ridden()) m->SetThrottle(v);
}

void BikeControls::SetBrake(float v) {
    if (engine::Motorbike* m = Ridden()) m->SetBrake(v);
}

void BikeControls::SetSteer(float v) {
    if (engine::Motorbike* m = Ridden()) m->SetSteer(v);
}

void BikeControls::Register(engine::Registry& r) {
    r.Class<BikeControls>("BikeControls")
        .Operation("SetThrottle", &BikeControls::SetThrottle)
        .Operation("SetBrake", &BikeControls::SetBrake)
        .Operation("SetSteer", &BikeControls::SetSteer);
}
