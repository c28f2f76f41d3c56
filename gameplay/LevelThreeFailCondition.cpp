/*
 * Fails the level on a trigger entry that passes the root tag test; other colliders are ignored
 * without a log line.
 */
#include "gameplay/LevelThreeFailCondition.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "gameplay/Objectives.h"

void LevelThreeFailCondition::OnTriggerEnter(engine::Collider& other) {
    if (!objectives::RootTagged(other, "Vehicle")) return;
    engine::Log::Info() << "vehicle collided Failed";
    objectives::Fail();
}

void LevelThreeFailCondition::Register(engine::Registry& r) {
    r.Class<LevelThreeFailCondition>("LevelThreeFailCondition");
}
