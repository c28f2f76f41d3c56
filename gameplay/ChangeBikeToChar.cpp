#include "gameplay/ChangeBikeToChar.h"

#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "gameplay/GameManager.h"
#include "gameplay/Objectives.h"

void ChangeBikeToChar::Start() {
    Is_Parked = false;
}

void ChangeBikeToChar::OnTriggerEnter(engine::Collider& other) {
    if (objectives::Tagged(other, "Vehicle")) {
        Is_Parked = true;
        // As with parking: every entry is a fresh 2 s hold.
        CancelInvoke("CorrectPark");
        Invoke("CorrectPark", 2);
    } else if (objectives::Tagged(other, "MyChar")) {
        objectives::SpawnEffect(Effect, other.transform().position() - engine::Vector3{0, 1.5f, 0});
        gameObject().world().Destroy(&gameObject(), 2);
    }
}

void ChangeBikeToChar::OnTriggerExit(engine::Collider& other) {
    if (objectives::Tagged(other, "Vehicle")) Is_Parked = false;
}

void ChangeBikeToChar::CorrectPark() {
    if (!Is_Parked) return;
    // Once on foot the bike is switched off and leaves the zone; a second hold cannot start.
    Is_Parked = false;
    if (GameManager* gm = objectives::Controller()) gm->MyPlayer_WithOutBike();
}

void ChangeBikeToChar::Register(engine::Registry& r) {
    r.Class<ChangeBikeToChar>("ChangeBikeToChar")
        .Field("Is_Parked", &ChangeBikeToChar::Is_Parked)
        .Field("Effect", &ChangeBikeToChar::Effect)
        .Operation("CorrectPark", &ChangeBikeToChar::CorrectPark);
}
