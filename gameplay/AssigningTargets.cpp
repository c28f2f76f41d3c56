#include "gameplay/AssigningTargets.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "gameplay/GameManager.h"
#include "gameplay/MapControllDummy.h"

using namespace engine;

void AssigningTargets::Start() {
    Instance = this;
    // Before the minimap's first drawing at 0.5 s, so the first icon lands on target 0.
    Invoke("FirstMission", 0.4f);
}

void AssigningTargets::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

const levelsData* AssigningTargets::CurrentLevel() const {
    const int level = GameManager::PresentLevel;
    if (level < 1 || static_cast<std::size_t>(level) > Total_levels.size()) {
        Log::Error("map") << gameObject().Path() << ": AssigningTargets has no targets for level " << level;
        return nullptr;
    }
    return &Total_levels[static_cast<std::size_t>(level - 1)];
}

void AssigningTargets::FirstMission() {
    const levelsData* level = CurrentLevel();
    if (!level || level->Mission_place.empty() || !MapControllDummy::Instance) return;
    MapControllDummy::Instance->_Place = level->Mission_place[0];
}

void AssigningTargets::ShiftMissionTarget(int mySec) {
    const levelsData* level = CurrentLevel();
    if (!level || !MapControllDummy::Instance) return;
    // Every level's list must be long enough for the indices its objectives use; a short one is a
    // content fault, reported and otherwise treated like an empty element.
    if (mySec < 0 || static_cast<std::size_t>(mySec) >= level->Mission_place.size()) {
        Log::Error("map") << gameObject().Path() << ": target " << mySec << " is past the end of the level's "
                          << level->Mission_place.size() << " targets";
        return;
    }
    if (GameObject* place = level->Mission_place[static_cast<std::size_t>(mySec)].Get())
        MapControllDummy::Instance->_Place = place;
}

void AssigningTargets::Register(Registry& r) {
    r.Class<AssigningTargets>("AssigningTargets")
        .Field("Total_levels", &AssigningTargets::Total_levels)
        .Operation("FirstMission", &AssigningTargets::FirstMission)
        .Operation("ShiftMissionTarget", &AssigningTargets::ShiftMissionTarget);
    r.Static("AssigningTargets.Instance", &AssigningTargets::Instance);
}
