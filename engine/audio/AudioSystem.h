#pragma once
// Wires audio into a world's frame: the mixer advances by the frame's unscaled time at the end of
// every frame. Call once per world, before its first frame.
namespace engine {

class World;

void InstallAudio(World& world);

}  // namespace engine
