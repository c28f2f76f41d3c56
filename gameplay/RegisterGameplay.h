#pragma once
namespace engine {
class Registry;
}

// Every component of the gameplay module, registered once.
void RegisterGameplay(engine::Registry& registry);
