#pragma once
// A world's end destroys its objects without OnDestroy, so the menu scene's singletons still hold handles
// into the world of the test before (a new world reuses the slots): cleared before a scene loads again.
#include "gameplay/BtnAct_AdsRelated.h"
#include "gameplay/CarUpgradeManager.h"
#include "gameplay/GameManager.h"
#include "menu/CharSelection.h"
#include "menu/DailyBonusPage.h"
#include "menu/LevelSelectionManager.h"
#include "menu/MenuHandler.h"
#include "menu/RatePopHandler.h"
#include "menu/RatePopUp_Velmora.h"
#include "menu/UI_Handler.h"
#include "sdk/GifAdShowingHandler.h"

inline void ForgetEarlierMenuWorlds() {
    MenuHandler::Instance = {};
    UI_Handler::_instance = {};
    LevelSelectionManager::Instance = {};
    CharSelection::Instance = {};
    DailyBonusPage::_instance = {};
    RatePopHandler::Instance = {};
    RatePopUp_Velmora::Instance = {};
    BtnAct_AdsRelated::myScript = {};
    GameManager::Instance = {};
    CarUpgradeManager::myScript = {};
    sdk::GifAdShowingHandler::Instace = {};
}
