/*
 * Holds the listed bodies at start; a contact tagged Vehicle releases them with a push of 2000
 * along z and then asks the game controller for the fly-plane camera. Without a controller the
 * bodies are still thrown and the camera stays as it is.
 */
#include "gameplay/BallExplodeCollide.h"

#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/GameManager.h"
#include "gameplay/Objectives.h"

void BallExplodeCollide::Start() {
    objectives::Hold(Spheres);
}

// The zone stays armed: every contact of the bike throws the bodies again.
void BallExplodeCollide::OnTriggerEnter(engine::Collider& other) {
    if (!objectives::Tagged(other, "Vehicle")) return;
    objectives::Release(Spheres, {0, 0, 2000});
    if (GameManager* gm = objectives::Controller()) gm->ChangeCamAtFlyPlane();
}

void BallExplodeCollide::Register(engine::Registry& r) {
    r.Class<BallExplodeCollide>("BallExplodeCollide").Field("Spheres", &BallExplodeCollide::Spheres);
}
