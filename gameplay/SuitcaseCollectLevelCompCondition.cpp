#include "gameplay/SuitcaseCollectLevelCompCondition.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "gameplay/GameManager.h"
#include "gameplay/Objectives.h"
#include "gameplay/StaticVariables.h"

void SuitcaseCollectLevelCompCondition::Start() {
    Instance = this;
    LevlesTargetSuitcase = 2;
    CountCases_ = 0;
}

void SuitcaseCollectLevelCompCondition::OnDestroy() {
    if (Instance.Get() == this) Instance = {};
}

void SuitcaseCollectLevelCompCondition::FindPlayerStartt() {
    GameManager* gm = objectives::Controller();
    const int hero = StaticVariables::my_charactedSelected - 1;
    if (gm && hero >= 0 && static_cast<std::size_t>(hero) < gm->Heroes.size()) MyPlayer = gm->Heroes[hero];
}

void SuitcaseCollectLevelCompCondition::ResetSuitcaseValue() {
    ++CountCases_;
    // The hero reference is set only when the player leaves the bike. A suitcase that the bike picks
    // up before then shows its effect at the bike, the one that collected it; with neither there is
    // no effect, but the suitcase still counts.
    engine::GameObject* at = MyPlayer.Get();
    if (!at || !at->activeInHierarchy()) at = engine::GameObject::FindWithTag("Vehicle");
    if (at) objectives::SpawnEffect(Effect, at->transform().position() + engine::Vector3{0, 2, 0});
    engine::Log::Info() << "SuitcaseCount" << CountCases_;
    if (CountCases_ >= LevlesTargetSuitcase) objectives::Complete(1);
}

void SuitcaseCollectLevelCompCondition::Register(engine::Registry& r) {
    r.Class<SuitcaseCollectLevelCompCondition>("SuitcaseCollectLevelCompCondition")
        .Field("LevlesTargetSuitcase", &SuitcaseCollectLevelCompCondition::LevlesTargetSuitcase)
        .Field("Effect", &SuitcaseCollectLevelCompCondition::Effect)
        .Field("MyPlayer", &SuitcaseCollectLevelCompCondition::MyPlayer)
        .Operation("FindPlayerStartt", &SuitcaseCollectLevelCompCondition::FindPlayerStartt)
        .Operation("ResetSuitcaseValue", &SuitcaseCollectLevelCompCondition::ResetSuitcaseValue);
    r.Static("SuitcaseCollectLevelCompCondition.Instance", &Instance);
    r.Static("SuitcaseCollectLevelCompCondition.CountCases_", &CountCases_);
}
