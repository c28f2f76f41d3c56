#include "gameplay/RegisterGameplay.h"

#include "engine/Registry.h"
#include "gameplay/CarUpgradeManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/MyCharToPlay.h"
#include "gameplay/ScoreManager.h"
#include "gameplay/StaticVariables.h"
#include "gameplay/TimerScript.h"
#include "gameplay/ballDestroy.h"

void RegisterGameplay(engine::Registry& registry) {
    StaticVariables::Register(registry);
    MyCharToPlay::Register(registry);
    GameManager::Register(registry);
    TimerScript::Register(registry);
    ScoreManager::Register(registry);
    ballDestroy::Register(registry);
    CarUpgradeManager::Register(registry);
}
