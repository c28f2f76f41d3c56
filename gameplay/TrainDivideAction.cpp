/*
 * Holds a list of bodies from the start and, when something belonging to the bike enters the zone,
 * releases them with a push of 2000 along z, plays the crash sound and changes the camera.
 */
#include "gameplay/TrainDivideAction.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/GameManager.h"
#include "gameplay/Objectives.h"

void TrainDivideAction::Start() {
    objectives::Hold(Comparts);
}

// The zone stays armed: every contact of the bike throws the bodies again.
void TrainDivideAction::OnTriggerEnter(engine::Collider& other) {
    engine::Log::Info() << "cold enter";
    if (!objectives::RootTagged(other, "Vehicle")) return;
    engine::Log::Info() << "cold enter";
    objectives::Release(Comparts, {0, 0, 2000});
    objectives::Play(&GameManager::Crash_BGS);
    // Without a controller only the camera change is skipped; the bodies have already been
    // released.
    if (GameManager* gm = objectives::Controller()) gm->ChangeCamAtCarsCold();
}

void TrainDivideAction::Register(engine::Registry& r) {
    r.Class<TrainDivideAction>("TrainDivideAction").Field("Comparts", &TrainDivideAction::Comparts);
}
