/*
 * Completes the level on entry, with a delay chosen from the current level number, then switches
 * off its own box collider so that the zone does not trigger again.
 */
#include "gameplay/LevelTwoCompleteCondition.h"

#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "gameplay/GameManager.h"
#include "gameplay/Objectives.h"

void LevelTwoCompleteCondition::OnTriggerEnter(engine::Collider& other) {
    if (!objectives::RootTagged(other, "Vehicle")) return;
    CorrectPark();
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetEnabled(false);
}

void LevelTwoCompleteCondition::CorrectPark() {
    const int level = GameManager::PresentLevel;
    // The whole `||` test is the condition of the `?:`. Level 2 gives 2 s, 3 gives 2 s, 4 gives 0
    // and 5 gives 2 s.
    objectives::Complete(level < 3 || level % 2 != 0 ? 2.0f : 0.0f);
}

void LevelTwoCompleteCondition::Register(engine::Registry& r) {
    r.Class<LevelTwoCompleteCondition>("LevelTwoCompleteCondition")
        .Operation("CorrectPark", &LevelTwoCompleteCondition::CorrectPark);
}
