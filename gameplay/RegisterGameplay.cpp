/*
 * Makes the gameplay classes known to the engine's registry by calling the static Register of each
 * one listed. Those functions hold the actual names of classes, fields, operations and statics;
 * this one only decides which of them run. Code that looks things up by name, such as
 * ReadStaticInt and FindComponentNamed, depends on these calls having been made first.
 */
#include "gameplay/RegisterGameplay.h"

#include "engine/Registry.h"
#include "gameplay/AiroplaneMove.h"
#include "gameplay/AirplanePath.h"
#include "gameplay/AirplanePathMoveAround.h"
#include "gameplay/AssigningTargets.h"
#include "gameplay/BallExplodeCollide.h"
#include "gameplay/Balls_Trig.h"
#include "gameplay/BikeControls.h"
#include "gameplay/Bike_Trig.h"
#include "gameplay/BombShowToChar.h"
#include "gameplay/BtnAct_AdsRelated.h"
#include "gameplay/CameraFollow.h"
#include "gameplay/CarUpgradeManager.h"
#include "gameplay/Cars_Trig.h"
#include "gameplay/ChangeBikeToChar.h"
#include "gameplay/ChangeBikeToCharLvlFive.h"
#include "gameplay/ColorPicker.h"
#include "gameplay/FadeWastedPage.h"
#include "gameplay/FallRecovery.h"
#include "gameplay/FlyIntoAiroplane.h"
#include "gameplay/FollowTagged.h"
#include "gameplay/GameManager.h"
#include "gameplay/HeroJoystick.h"
#include "gameplay/HeroResponse.h"
#include "gameplay/HighJumpCollider.h"
#include "gameplay/KeepNearestInView.h"
#include "gameplay/LevelCompleteConditionCheck.h"
#include "gameplay/LevelOneCompleteCondition.h"
#include "gameplay/LevelThreeFailCondition.h"
#include "gameplay/LevelTwoCompleteCondition.h"
#include "gameplay/LevelsEnable_Trig.h"
#include "gameplay/LightShow.h"
#include "gameplay/MapControllDummy.h"
#include "gameplay/MyCharToPlay.h"
#include "gameplay/OnEnableCalls.h"
#include "gameplay/PlaneMoveAround.h"
#include "gameplay/ProgressBar.h"
#include "gameplay/RiderRevive.h"
#include "gameplay/RotCam.h"
#include "gameplay/RotateObject.h"
#include "gameplay/ScaleEffect.h"
#include "gameplay/ScoreManager.h"
#include "gameplay/StarsCollectLevelCompCondition.h"
#include "gameplay/StaticVariables.h"
#include "gameplay/SuitcaseCollectLevelCompCondition.h"
#include "gameplay/SuperHeroPunch.h"
#include "gameplay/ThiefRunning.h"
#include "gameplay/TimerScript.h"
#include "gameplay/TrainDivideAction.h"
#include "gameplay/Train_Trig.h"
#include "gameplay/VehicleSlectionManager.h"
#include "gameplay/ballDestroy.h"

// A new component needs its include above and a line here. Without the call its fields and
// operations have no entry under their names, and a lookup by name comes back empty instead of
// failing to build.
void RegisterGameplay(engine::Registry& registry) {
    // Adds static entries only, with no class, because this state is shared across scenes and is
    // not attached to an object.
    StaticVariables::Register(registry);
    MyCharToPlay::Register(registry);
    GameManager::Register(registry);
    TimerScript::Register(registry);
    // The class entry has no fields; the running score is exposed beside it as a static.
    ScoreManager::Register(registry);
    ballDestroy::Register(registry);
    CarUpgradeManager::Register(registry);
    BtnAct_AdsRelated::Register(registry);
    CameraFollow::Register(registry);
    RotCam::Register(registry);
    MapControllDummy::Register(registry);
    AssigningTargets::Register(registry);
    // Besides the fields, this exposes the bar through its Instance function, so a read of that
    // static can trigger the search for a bar.
    ProgressBar::Register(registry);
    // StartPlay is registered as an operation here and is also named as text in the component's
    // Invoke call, so a rename has to change both strings.
    PlaneMoveAround::Register(registry);
    AirplanePath::Register(registry);
    AirplanePathMoveAround::Register(registry);
    Train_Trig::Register(registry);
    LightShow::Register(registry);
    ScaleEffect::Register(registry);
    RotateObject::Register(registry);
    FadeWastedPage::Register(registry);
    ColorPicker::Register(registry);
    Bike_Trig::Register(registry);
    LevelsEnable_Trig::Register(registry);
    LevelOneCompleteCondition::Register(registry);
    LevelTwoCompleteCondition::Register(registry);
    LevelThreeFailCondition::Register(registry);
    // Exposes the ring counter and the live instance as statics, next to the per-object target and
    // effect.
    StarsCollectLevelCompCondition::Register(registry);
    SuitcaseCollectLevelCompCondition::Register(registry);
    HeroResponse::Register(registry);
    ChangeBikeToChar::Register(registry);
    ChangeBikeToCharLvlFive::Register(registry);
    BombShowToChar::Register(registry);
    SuperHeroPunch::Register(registry);
    ThiefRunning::Register(registry);
    Cars_Trig::Register(registry);
    TrainDivideAction::Register(registry);
    AiroplaneMove::Register(registry);
    BallExplodeCollide::Register(registry);
    Balls_Trig::Register(registry);
    FlyIntoAiroplane::Register(registry);
    HighJumpCollider::Register(registry);
    VehicleSlectionManager::Register(registry);
    LevelCompleteConditionCheck::Register(registry);
    // Publishes Revive as an operation, which lets a button reach it by name.
    RiderRevive::Register(registry);
    FallRecovery::Register(registry);
    // The single field is the list of bindings, so what runs on enable is decided by scene data
    // and not by code.
    OnEnableCalls::Register(registry);
    BikeControls::Register(registry);
    FollowTagged::Register(registry);
    KeepNearestInView::Register(registry);
    HeroJoystick::Register(registry);
}
