#pragma once
// The engine systems every world runs, hooked into the frame in one place: input (step 1), physics
// (step 2), web requests (step 4) and audio (step 6). The program and the test worlds both call this.
namespace engine {

class World;

void InstallEngineSystems(World& world);

}  // namespace engine
