/*
 * Passes one registry through the menu components' own Register functions, which bind their names
 * to fields, operations and statics.
 */
#include "menu/RegisterMenu.h"

#include "engine/Registry.h"
#include "menu/CharSelection.h"
#include "menu/DailyBonusPage.h"
#include "menu/ExitGamePage.h"
#include "menu/LevelSelectionManager.h"
#include "menu/MenuHandler.h"
#include "menu/OnClickRate.h"
#include "menu/RatePopHandler.h"
#include "menu/RatePopUp_Velmora.h"
#include "menu/SliderMenuAdHandler.h"
#include "menu/SliderView_Item_velmora.h"
#include "menu/SliderView_Velmora.h"
#include "menu/UI_Handler.h"

// A new menu component needs its header above and a call here. Callbacks given as strings, such as
// MenuHandler's "LoadLevelToGame", rely on the names bound by these calls.
void RegisterMenu(engine::Registry& registry) {
    MenuHandler::Register(registry);
    UI_Handler::Register(registry);
    LevelSelectionManager::Register(registry);
    CharSelection::Register(registry);
    DailyBonusPage::Register(registry);
    RatePopHandler::Register(registry);
    RatePopUp_Velmora::Register(registry);
    OnClickRate::Register(registry);
    ExitGamePage::Register(registry);
    SliderView_Velmora::Register(registry);
    SliderView_Item_velmora::Register(registry);
    SliderMenuAdHandler::Register(registry);
}
