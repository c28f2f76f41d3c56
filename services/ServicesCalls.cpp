/*
 * Reaches the facade and the localisation through registered name strings and checks what comes
 * back. When a lookup or a type check fails, IsOnline falls back to the device and Translated to
 * the English key.
 */
#include "services/ServicesCalls.h"

#include "engine/Application.h"
#include "engine/ByName.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"

namespace services {

bool IsOnline() {
    // A boolean flag decides alone, even when it is false and the device reports a network.
    // Without one, every reachability except NotReachable counts as online.
    if (engine::Component* facade = engine::ByName::FindLive("PluginManager"))
        if (auto flag = engine::ByName::GetField(facade, "isInternetAvailable"); flag && flag->is_boolean())
            return flag->get<bool>();
    return engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
}

std::string Translated(std::string_view englishKey) {
    if (engine::Component* language = engine::ByName::FindLive("LanguageHandler")) {
        // The class description and the operation are both tested before the call, and the result
        // must hold a string; a miss at any step returns the key.
        const auto* op =
            language->classInfo() ? language->classInfo()->FindOperation("GetCurrentLanguageText") : nullptr;
        if (op) {
            auto text = engine::CallOperation(*language, "GetCurrentLanguageText",
                                              {engine::Arg(std::string(englishKey))});
            if (text && std::holds_alternative<std::string>(*text)) return std::get<std::string>(*text);
        }
    }
    return std::string(englishKey);
}

void ShowFacadeToast(std::string_view englishKey) {
    engine::ByName::CallLive("PluginManager", "ShowToast", engine::Arg(Translated(englishKey)));
}

void HandOffFromStartUp(engine::World& world, std::string_view what) {
    // In "BaseScene" the facade loads the next scene; in any other, such as "MenuScene", the call
    // only writes the log line.
    if (world.activeSceneName == "BaseScene") {
        engine::ByName::CallLive("PluginManager", "LoadNextScene");
        return;
    }
    engine::Log::Info("services") << what << " ended after start-up; no scene change";
}

}  // namespace services
