#pragma once
// The engine's component classes, registered once into a registry by the program and the test world.
namespace engine {

class Registry;

void RegisterEngineComponents(Registry& r);

}  // namespace engine
