#pragma once
namespace engine {
class Registry;
}

// Every component of the menu module, registered once.
void RegisterMenu(engine::Registry& registry);
