/*
 * Installs input, audio and physics on a world, and adds a Web-phase frame hook that runs
 * WebSystem::Instance().Update().
 */
#include "engine/EngineSystems.h"

#include "engine/World.h"
#include "engine/audio/AudioSystem.h"
#include "engine/ui/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/web/WebSystem.h"

namespace engine {

void InstallEngineSystems(World& world) {
    InstallInput(world);
    world.AddFrameHook(FramePhase::Web, [] { WebSystem::Instance().Update(); });
    InstallAudio(world);
    InstallPhysics(world);
}

}  // namespace engine
