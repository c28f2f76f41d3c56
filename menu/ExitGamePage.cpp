#include "menu/ExitGamePage.h"

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/ui/Image.h"
#include "menu/RateConfig.h"
#include "platform/ports/Port.h"
#include "platform/ports/StoreLinks.h"
#include "platform/ports/StorePort.h"

using engine::Log;

std::string ExitGamePage::GamePackage() {
    std::optional<engine::Json> base = RateConfig::Base();
    if (!base) return {};
    auto it = base->find("ExitGame");
    if (it == base->end() || !it->is_object()) return {};
    const engine::Json pkg = it->value("gamePackage", engine::Json());
    return pkg.is_string() ? pkg.get<std::string>() : std::string();
}

void ExitGamePage::OnEnable() {
    if (!stack) return;
    if (callMethod != 0 && stack->IsTop(callMethod)) return;
    callMethod = ++nextEntry_;
    engine::Ref<ExitGamePage> self = this;
    stack->Push(callMethod, [self] {
        if (ExitGamePage* page = self.Get()) page->cancleQuit();
    });
}

void ExitGamePage::onExitPage() {
    engine::Application::Quit();
}

void ExitGamePage::cancleQuit() {
    if (stack && callMethod != 0) stack->Remove(callMethod);
    callMethod = 0;
    gameObject().SetActive(false);
}

void ExitGamePage::openExitgameURL() {
    const std::string package = GamePackage();
    std::optional<std::string> link = ports::AppPageLink(package);
    if (!link) {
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
