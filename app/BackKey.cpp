#include "app/BackKey.h"

#include "engine/Log.h"
#include "engine/World.h"
#include "engine/ui/Input.h"
#include "gameplay/GameManager.h"
#include "menu/ExitGamePage.h"
#include "menu/MenuHandler.h"
#include "menu/UI_Handler.h"
#include "platform/SocialStandIn.h"
#include "platform/ports/Port.h"
#include "services/VelmoraLibHandler_Velmora.h"

namespace herorider {
namespace {

bool Showing(const engine::ObjectRef& ref) {
    engine::GameObject* go = ref.Get();
    return go && go->activeInHierarchy();
}

bool BackInMenu(MenuHandler& menu) {
    // Without the bridge's page stack (a run with no services object) the exit page closes here.
    if (engine::GameObject* exit = menu.ExitPage_UI.Get(); exit && exit->activeInHierarchy()) {
        if (auto* page = exit->GetComponent<ExitGamePage>()) page->cancleQuit();
        return true;
    }
    if (Showing(menu.DailyBonus_UI)) return true;  // a due bonus is claimed, not dismissed
    UI_Handler* pages = UI_Handler::_instance.Get();
    if (pages && pages->Shown() != MenuHandler::kPageMenu) {
        menu.OnBtnClick("Btn_Home");
        return true;
    }
    menu.ShowExitPage();
    return true;
}

bool BackInGame(GameManager& game) {
    if (Showing(game.Pause_UI)) {
        game.Pause_Hide();
        return true;
    }
    if (Showing(game.InstrutionsPage)) {
        game.OffHelpPage();
        return true;
    }
    if (Showing(game.PauseBtn)) {  // riding or walking: the pause page, as its button would
        game.Pause_Show();
        return true;
    }
    return false;  // an end page or the loading page: its own buttons lead on
}

}  // namespace

void PressBack() {
    // The social SDK's own login page is an app screen above the game: the key is its own.
    if (engine::World* world = engine::World::Current())
        if (auto* social = dynamic_cast<platform::SocialStandIn*>(world->FindSystem<ports::SocialPort>());
            social && social->TakeBackKey())
            return;
    services::VelmoraLibHandler_Velmora* bridge = services::VelmoraLibHandler_Velmora::Instance;
    if (bridge && bridge->TakeBackKey()) return;
    if (MenuHandler* menu = MenuHandler::Instance.Get(); menu && menu->isActiveAndEnabled()) {
        BackInMenu(*menu);
        return;
    }
    if (GameManager* game = GameManager::Instance.Get();
        game && game->isActiveAndEnabled() && BackInGame(*game))
        return;
    if (bridge) bridge->OnBackButton();
}

void InstallBackKey(engine::World& world) {
    world.AddFrameHook(engine::FramePhase::Input, [] {
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) PressBack();
    });
}

}  // namespace herorider
