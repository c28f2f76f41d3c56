/*
 * When a collider tagged Vehicle enters, has the GameManager widen the smooth-follow view, which
 * it narrows again after five seconds; without a manager nothing happens.
 */
#include "gameplay/FlyIntoAiroplane.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "gameplay/GameManager.h"
#include "gameplay/Objectives.h"

void FlyIntoAiroplane::OnTriggerEnter(engine::Collider& other) {
    if (!objectives::Tagged(other, "Vehicle")) return;
    if (GameManager* gm = objectives::Controller()) gm->ChangeCamAtFlyPlane();
}

void FlyIntoAiroplane::Register(engine::Registry& r) {
    r.Class<FlyIntoAiroplane>("FlyIntoAiroplane");
}
