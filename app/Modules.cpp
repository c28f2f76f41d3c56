#include "Game.h"

#include "engine/RegisterEngine.h"

// Each module's one list of components; a module joins here when it lands.
void RegisterAllComponents(engine::Registry& registry) { engine::RegisterEngineComponents(registry); }

const std::vector<std::string>& BuildOrder() {
    static const std::vector<std::string> order = {"BaseScene", "MenuScene", "GameSceneLevels"};
    return order;
}
