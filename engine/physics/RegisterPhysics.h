#pragma once
// The physics module's one list of components: colliders, bodies, the bike, the hero on foot and the
// chase camera. Bases come before the classes built on them.
namespace engine {

class Registry;

void RegisterPhysicsComponents(Registry& registry);

}  // namespace engine
