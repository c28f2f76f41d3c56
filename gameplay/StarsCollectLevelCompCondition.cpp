/*
 * Counts collected rings and asks for the level's completion when the target is reached. The count
 * is static, so Start has to clear it for each level. FindPlayerStartt must have found the bike
 * before a ring can show its effect.
 */
#include "gameplay/StarsCollectLevelCompCondition.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "gameplay/Objectives.h"

void StarsCollectLevelCompCondition::Start() {
    Instance = this;
    CountStars_ = 0;
}

void StarsCollectLevelCompCondition::OnDestroy() {
    // The check leaves Instance alone if another component has taken it over since.
    if (Instance.Get() == this) Instance = {};
}

void StarsCollectLevelCompCondition::FindPlayerStartt() {
    MyPlayer = engine::GameObject::FindWithTag("Vehicle");
}

void StarsCollectLevelCompCondition::ResetStarsValue() {
    ++CountStars_;
    // Before the controller has handed over the bike (3 s after the spawn) the ring still counts;
    // its effect is left out rather than placed at a stale object.
    if (engine::GameObject* player = MyPlayer.Get())
        objectives::SpawnEffect(Effect, player->transform().position());
    engine::Log::Info() << "StarsCount" << CountStars_;
    // With the default target of 5, the fifth ring sets the completion flag at once and asks for
    // the end page one second later.
    if (CountStars_ >= LevlesTargetStars) objectives::Complete(1);
}

void StarsCollectLevelCompCondition::Register(engine::Registry& r) {
    r.Class<StarsCollectLevelCompCondition>("StarsCollectLevelCompCondition")
        .Field("LevlesTargetStars", &StarsCollectLevelCompCondition::LevlesTargetStars)
        .Field("Effect", &StarsCollectLevelCompCondition::Effect)
        .Field("MyPlayer", &StarsCollectLevelCompCondition::MyPlayer)
        .Operation("FindPlayerStartt", &StarsCollectLevelCompCondition::FindPlayerStartt)
        .Operation("ResetStarsValue", &StarsCollectLevelCompCondition::ResetStarsValue);
    r.Static("StarsCollectLevelCompCondition.Instance", &Instance);
    r.Static("StarsCollectLevelCompCondition.CountStars_", &CountStars_);
}
