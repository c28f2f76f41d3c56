/*
 * Turns one trigger entry into a chain: the money is hidden, the suitcase objective is told, the
 * mission target is shifted and the map is redrawn. A missing suitcase objective is logged as an
 * error and does not stop the later steps.
 */
#include "gameplay/HeroResponse.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "gameplay/AssigningTargets.h"
#include "gameplay/MapControllDummy.h"
#include "gameplay/Objectives.h"
#include "gameplay/SuitcaseCollectLevelCompCondition.h"

void HeroResponse::OnTriggerEnter(engine::Collider& other) {
    if (!objectives::Tagged(other, "Money")) return;
    other.gameObject().SetActive(false);
    if (auto* cases = SuitcaseCollectLevelCompCondition::Instance.Get())
        cases->ResetSuitcaseValue();
    else
        engine::Log::Error("HeroResponse")
            << "money at " << other.gameObject().Path() << " without a suitcase objective";
    engine::Log::Info() << "Money";
    // ShowMissionsinMap marks whatever place the map holds when it is called, so the shift has to
    // come before it.
    if (AssigningTargets* targets = AssigningTargets::Instance) targets->ShiftMissionTarget(2);
    if (MapControllDummy* map = MapControllDummy::Instance) {
        map->ShowMissionsinMap();
        map->ReAssignMissionRef();
    }
    engine::Log::Info() << "reassigned here";
}

void HeroResponse::Register(engine::Registry& r) {
    r.Class<HeroResponse>("HeroResponse");
}
