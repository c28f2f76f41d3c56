/*
 * Passes one registry through the modules' registration functions in turn and holds the list of
 * scene names.
 */
#include "app/Modules.h"

#include "engine/RegisterEngine.h"
#include "gameplay/RegisterGameplay.h"
#include "menu/RegisterMenu.h"
#include "sdk/RegisterSdk.h"
#include "services/RegisterServices.h"
#include "ui/RegisterUi.h"

// Each module's one list of components; a module joins here when it lands.
void RegisterAllComponents(engine::Registry& registry) {
    engine::RegisterEngineComponents(registry);
    services::RegisterServices(registry);
    sdk::RegisterSdk(registry);
    RegisterUi(registry);
    RegisterGameplay(registry);
    RegisterMenu(registry);
}

const std::vector<std::string>& BuildOrder() {
    // Built on the first call and kept until exit, so the returned reference stays valid;
    // inserting a name shifts the index of those after it.
    static const std::vector<std::string> order = {"BaseScene", "MenuScene", "GameSceneLevels", "LoginScene"};
    return order;
}
