#pragma once
// The game's modules as the program puts them together: every module's component list, and the scenes
// in build order. Benchmarks and tests that build a real scene use the same list as the program.
#include <string>
#include <vector>

namespace engine {
class Registry;
}

// The scenes in build order: 0 start-up, 1 menu, 2 the levels, 3 the login scene (reached only when the
// facade's NextScene names it).
const std::vector<std::string>& BuildOrder();
// Every module's components, registered once.
void RegisterAllComponents(engine::Registry& registry);
