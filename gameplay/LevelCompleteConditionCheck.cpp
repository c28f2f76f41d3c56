/*
 * Logs one line when an object named "Vehicle" enters; it keeps no state.
 */
#include "gameplay/LevelCompleteConditionCheck.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "gameplay/GameManager.h"
#include "gameplay/Objectives.h"

void LevelCompleteConditionCheck::OnTriggerEnter(engine::Collider& other) {
    // Goes by the object's name, where LevelOneCompleteCondition tests the tag.
    if (other.gameObject().name() == "Vehicle") engine::Log::Info() << "vehicle collided LC outerCollider";
}

void LevelCompleteConditionCheck::Register(engine::Registry& r) {
    r.Class<LevelCompleteConditionCheck>("LevelCompleteConditionCheck");
}
