/*
 * Entry raises a flag and schedules a check, exit lowers the flag, and the check completes the
 * level only if the flag is still up.
 */
#include "gameplay/LevelOneCompleteCondition.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "gameplay/Objectives.h"

void LevelOneCompleteCondition::Start() {
    Is_Parked = false;
}

void LevelOneCompleteCondition::OnTriggerEnter(engine::Collider& other) {
    if (!objectives::Tagged(other, "Vehicle")) return;
    Is_Parked = true;
    // Each entry starts a fresh 1 s check: leaving and re-entering must hold for a full second again.
    CancelInvoke("CorrectPark");
    // With entry at 0 s, exit at 0.4 s and re-entry at 0.6 s, the check runs at 1.6 s, not at 1 s.
    Invoke("CorrectPark", 1);
}

void LevelOneCompleteCondition::OnTriggerExit(engine::Collider& other) {
    engine::Log::Info() << "cold enter";
    if (!objectives::Tagged(other, "Vehicle")) return;
    engine::Log::Info() << "cold enter";
    // The scheduled check is left to run; it finds the flag down and returns.
    Is_Parked = false;
}

void LevelOneCompleteCondition::CorrectPark() {
    if (!Is_Parked) return;
    engine::Log::Info() << "cold enter2";
    objectives::Complete(2);
}

void LevelOneCompleteCondition::Register(engine::Registry& r) {
    // Invoke and CancelInvoke refer to CorrectPark by this string, so the names must stay equal.
    r.Class<LevelOneCompleteCondition>("LevelOneCompleteCondition")
        .Field("Is_Parked", &LevelOneCompleteCondition::Is_Parked)
        .Operation("CorrectPark", &LevelOneCompleteCondition::CorrectPark);
}
