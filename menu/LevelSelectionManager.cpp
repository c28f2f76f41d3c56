/*
 * Turns the stored level progress into the state of the buttons and a press into a running game.
 * Start makes sure a progress value exists, paints the buttons from it and keeps a copy for
 * HighLight, which therefore needs Start to have run. GotoGameLevelsScene checks the stored value
 * afresh, records the choice in StaticVariables and hands over to MenuHandler's loading chain.
 */
#include "menu/LevelSelectionManager.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/ui/Scrollbar.h"
#include "gameplay/StaticVariables.h"
#include "menu/MenuHandler.h"

using engine::PlayerPrefs;

namespace {
void ShowChild(engine::GameObject& button, std::size_t i, bool on) {
    if (engine::Transform* child = button.transform().GetChild(i)) child->gameObject().SetActive(on);
}
}  // namespace

void LevelSelectionManager::Awake() {
    Instance = this;
}

void LevelSelectionManager::OnDestroy() {
    // Clears the reference only while it still points here, so a newer manager that has already
    // run Awake keeps its place.
    if (Instance.Get() == this) Instance = {};
}

void LevelSelectionManager::Start() {
    // Seeding comes before the buttons are painted: with 1 stored, a first run shows level 1 as
    // current and the rest locked.
    if (!PlayerPrefs::HasKey(StaticVariables::prefs_Lvls))
        PlayerPrefs::SetInt(StaticVariables::prefs_Lvls, 1);
    CheckLocksLevels();
    UnlockedLvlNumbr = PlayerPrefs::GetInt(StaticVariables::prefs_Lvls);
}

void LevelSelectionManager::CheckLocksLevels() {
    const int u = PlayerPrefs::GetInt(StaticVariables::prefs_Lvls);
    for (std::size_t idx = 0; idx < LevelsParent.size(); ++idx) {
        engine::GameObject* button = LevelsParent[idx].Get();
        if (!button) continue;
        const int i = static_cast<int>(idx);
        // The three conditions exclude each other, so one mark shows per button. With u = 3,
        // indexes 0 and 1 are completed, 2 is current and 3 upwards are locked.
        ShowChild(*button, 0, i > u - 1);
        ShowChild(*button, 1, i < u - 1);
        ShowChild(*button, 2, i == u - 1);
    }
}

void LevelSelectionManager::GotoGameLevelsScene(int LevelNo) {
    if (PlayerPrefs::GetInt(StaticVariables::prefs_Lvls) < LevelNo) return;
    if (chosen_) {
        engine::Log::Info() << "level " << LevelNo << " ignored: level " << StaticVariables::my_levelSelected
                            << " is loading";
        return;
    }
    chosen_ = true;
    StaticVariables::my_levelSelected = LevelNo;
    if (MenuHandler* menu = MenuHandler::Instance.Get()) menu->LoadLoadingPageTo_Game();
    StaticVariables::Is_LoadedFromMenu = true;
    engine::Log::Info() << "selected level::" << LevelNo;
}

void LevelSelectionManager::HighLight() {
    gameObject()
        .world()
        .tweens()
        .Value(*this, 0, ScrollTarget(UnlockedLvlNumbr), 1.0f)
        .SetEase(engine::Ease::OutExpo)
        .SetDelay(0)
        .OnUpdate("UpdateScrollVal");
}

void LevelSelectionManager::UpdateScrollVal(float val) {
    if (engine::Scrollbar* bar = levelsScrollbar.Get()) bar->SetValue(val);
}

void LevelSelectionManager::Register(engine::Registry& r) {
    r.Class<LevelSelectionManager>("LevelSelectionManager")
        .Field("LevelsParent", &LevelSelectionManager::LevelsParent)
        .Field("levelsScrollbar", &LevelSelectionManager::levelsScrollbar)
        .Operation("GotoGameLevelsScene", &LevelSelectionManager::GotoGameLevelsScene)
        .Operation("CheckLocksLevels", &LevelSelectionManager::CheckLocksLevels)
        .Operation("HighLight", &LevelSelectionManager::HighLight)
        .Operation("UpdateScrollVal", &LevelSelectionManager::UpdateScrollVal);
    r.Static("LevelSelectionManager.Instance", &Instance);
    r.Static("LevelSelectionManager.UnlockedLvlNumbr", &UnlockedLvlNumbr);
}
