#pragma once
namespace engine {
class Registry;
}

// Every component of the ui module, registered once.
void RegisterUi(engine::Registry& registry);
