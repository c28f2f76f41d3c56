#include "gameplay/HeroResponse.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/physics/Collider.h"
#include "gameplay/Objectives.h"
#include "engine/SceneCalls.h"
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
    engine::SceneCalls::CallLive("AssigningTargets", "ShiftMissionTarget", engine::Arg{2});
    engine::SceneCalls::CallLive("MapControllDummy", "ShowMissionsinMap");
    engine::SceneCalls::CallLive("MapControllDummy", "ReAssignMissionRef");
    engine::Log::Info() << "reassigned here";
}

void HeroResponse::Register(engine::Registry& r) {
    r.Class<HeroResponse>("HeroResponse");
}
