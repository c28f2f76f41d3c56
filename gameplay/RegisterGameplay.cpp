#include "gameplay/RegisterGameplay.h"

#include "engine/Registry.h"
#include "gameplay/AirplanePath.h"
#include "gameplay/AirplanePathMoveAround.h"
#include "gameplay/AssigningTargets.h"
#include "gameplay/CameraFollow.h"
#include "gameplay/CarUpgradeManager.h"
#include "gameplay/ColorPicker.h"
#include "gameplay/FadeWastedPage.h"
#include "gameplay/GameManager.h"
#include "gameplay/LightShow.h"
#include "gameplay/MapControllDummy.h"
#include "gameplay/MyCharToPlay.h"
#include "gameplay/PlaneMoveAround.h"
#include "gameplay/ProgressBar.h"
#include "gameplay/RotCam.h"
#include "gameplay/RotateObject.h"
#include "gameplay/ScaleEffect.h"
#include "gameplay/ScoreManager.h"
#include "gameplay/StaticVariables.h"
#include "gameplay/TimerScript.h"
#include "gameplay/Train_Trig.h"
#include "gameplay/ballDestroy.h"

void RegisterGameplay(engine::Registry& registry) {
    StaticVariables::Register(registry);
    MyCharToPlay::Register(registry);
    GameManager::Register(registry);
    TimerScript::Register(registry);
    ScoreManager::Register(registry);
    ballDestroy::Register(registry);
    CarUpgradeManager::Register(registry);
    CameraFollow::Register(registry);
    RotCam::Register(registry);
    MapControllDummy::Register(registry);
    AssigningTargets::Register(registry);
    ProgressBar::Register(registry);
    PlaneMoveAround::Register(registry);
    AirplanePath::Register(registry);
    AirplanePathMoveAround::Register(registry);
    Train_Trig::Register(registry);
    LightShow::Register(registry);
    ScaleEffect::Register(registry);
    RotateObject::Register(registry);
    FadeWastedPage::Register(registry);
    ColorPicker::Register(registry);
}
