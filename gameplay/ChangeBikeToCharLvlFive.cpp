/*
 * Puts the player on foot as soon as a Vehicle collider enters, with no hold time, and answers a
 * MyChar collider with the effect and the zone's removal.
 */
#include "gameplay/ChangeBikeToCharLvlFive.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "gameplay/GameManager.h"
#include "gameplay/Objectives.h"

void ChangeBikeToCharLvlFive::OnTriggerEnter(engine::Collider& other) {
    if (objectives::Tagged(other, "Vehicle")) {
        engine::Log::Info() << "triggered:::";
        if (GameManager* gm = objectives::Controller()) gm->MyPlayer_WithOutBike();
    } else if (objectives::Tagged(other, "MyChar")) {
        // The effect appears 1.5 units below the hero's position, and the zone outlasts it by a 2
        // s delay.
        objectives::SpawnEffect(Effect, other.transform().position() - engine::Vector3{0, 1.5f, 0});
        gameObject().world().Destroy(&gameObject(), 2);
    }
}

void ChangeBikeToCharLvlFive::Register(engine::Registry& r) {
    r.Class<ChangeBikeToCharLvlFive>("ChangeBikeToCharLvlFive")
        .Field("Effect", &ChangeBikeToCharLvlFive::Effect);
}
