/*
 * Holds the listed bodies from the start, then on each entry of a collider tagged Vehicle releases
 * them with a push, plays the crash sound and asks the game manager for a camera change.
 */
#include "gameplay/Cars_Trig.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/GameManager.h"
#include "gameplay/Objectives.h"

void Cars_Trig::Start() {
    objectives::Hold(Spheres);
}

// The zone stays armed: every contact of the bike throws the bodies again.
void Cars_Trig::OnTriggerEnter(engine::Collider& other) {
    engine::Log::Info() << "cold enter";
    if (!objectives::Tagged(other, "Vehicle")) return;
    engine::Log::Info() << "cold enter";
    objectives::Release(Spheres, {-1000, 0, 0});
    objectives::Play(&GameManager::Crash_BGS);
    // Without a game manager the bodies still fly; only the camera change is skipped.
    if (GameManager* gm = objectives::Controller()) gm->ChangeCamAtCarsCold();
}

void Cars_Trig::Register(engine::Registry& r) {
    r.Class<Cars_Trig>("Cars_Trig").Field("Spheres", &Cars_Trig::Spheres);
}
