/*
 * Runs the quit page: it shows a promotional picture, leaves the game or returns to it, and opens
 * the promoted game's store page. While enabled, the page keeps an entry on the shared stack whose
 * callback is cancleQuit, so the stack can close it as its own button does. callMethod holds that
 * entry's id, and 0 means none.
 */
#include "menu/ExitGamePage.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureLibrary.h"
#include "engine/ui/Image.h"
#include "menu/RateConfig.h"
#include "platform/ports/Port.h"
#include "platform/ports/StoreLinks.h"
#include "platform/ports/StorePort.h"
#include "services/SdkFacade.h"
#include "services/StackManager.h"

using engine::Log;

// Returns an empty string when the configuration, its section or a text value is absent;
// openExitgameURL leaves the decision on such a name to AppPageLink.
std::string ExitGamePage::GamePackage() {
    std::optional<engine::Json> base = RateConfig::Base();
    if (!base) return {};
    auto it = base->find("ExitGame");
    if (it == base->end() || !it->is_object()) return {};
    const engine::Json pkg = it->value("gamePackage", engine::Json());
    return pkg.is_string() ? pkg.get<std::string>() : std::string();
}

void ExitGamePage::ShowExitTexture() {
    engine::Image* image = exitTexture.Get();
    if (!image) return;
    services::SdkFacade* facade = services::SdkFacade::Instance;
    std::shared_ptr<engine::Texture> picture = facade ? facade->ExitTexture() : nullptr;
    if (!picture || picture->width <= 0 || picture->height <= 0) {
        // The scene's own sprite, or nothing: an empty white panel says nothing to a player.
        image->gameObject().SetActive(!image->sprite.empty());
        return;
    }
    // Registered first, because the sprite reference below finds the picture by this name.
    engine::TextureLibrary::Add("exit_promo", picture);
    image->SetSprite(engine::AssetRef{"sprite:exit_promo"});
    image->gameObject().SetActive(true);
}

void ExitGamePage::OnEnable() {
    ShowExitTexture();
    services::StackManager* stack = services::StackManager::OfBridge();
    // An entry already on top is kept, so enabling the page again does not push a second one.
    if (!stack || stack->IsTop(callMethod)) return;
    // The callback holds a reference and checks it when run, so an entry that outlives the page
    // does nothing.
    engine::Ref<ExitGamePage> self = this;
    callMethod = stack->Push([self] {
        if (ExitGamePage* page = self.Get()) page->cancleQuit();
    });
}

void ExitGamePage::OnDisable() {
    if (services::StackManager* stack = services::StackManager::OfBridge()) stack->Remove(callMethod);
    callMethod = 0;
}

void ExitGamePage::onExitPage() {
    engine::Application::Quit();
}

void ExitGamePage::cancleQuit() {
    if (services::StackManager* stack = services::StackManager::OfBridge()) stack->Remove(callMethod);
    // Cleared before the object is switched off, so OnDisable does not see the removed id again.
    callMethod = 0;
    gameObject().SetActive(false);
}

void ExitGamePage::openExitgameURL() {
    const std::string package = GamePackage();
    std::optional<std::string> link = ports::AppPageLink(package);
    if (!link) {
        // The name comes from configuration, so the log takes at most 100 characters of it.
        Log::Warn("ExitGamePage") << "no store link for the promoted game \"" << package.substr(0, 100)
                                  << "\"";
        return;
    }
    ports::Of<ports::StorePort>(gameObject().world()).OpenDeepLink(*link);
}

void ExitGamePage::Register(engine::Registry& r) {
    r.Class<ExitGamePage>("ExitGamePage")
        .Field("exitTexture", &ExitGamePage::exitTexture)
        .Operation("onExitPage", &ExitGamePage::onExitPage)
        .Operation("cancleQuit", &ExitGamePage::cancleQuit)
        .Operation("openExitgameURL", &ExitGamePage::openExitgameURL);
}
