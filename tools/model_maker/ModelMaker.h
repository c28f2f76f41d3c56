#pragma once
// The game's models, built by code as stylised low-poly meshes and written as glTF 2.0 binaries:
// ten bikes, six heroes standing and the same six in the riding pose, the vehicles and props of the
// missions, and the city round them (blocks with windows, street lamps, trees, the ramp, rings).
// assets/models/ holds this output; a test checks that the files match. docs/assets.md states the axes, units
// and rig node names a replacement exported from a modelling tool must keep.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace model_maker {

// Every generated file, relative to assets/models/ ("Bike3.glb"), with its exact bytes.
std::vector<std::pair<std::string, std::vector<std::uint8_t>>> Files();

// The rig nodes every bike and every hero model has (the scenes look these up by name).
extern const std::vector<std::string> kBikeRigNodes;
extern const std::vector<std::string> kHeroRigNodes;
// The heights of the city blocks, one model each ("Building16.glb").
extern const std::vector<float> kBuildingHeights;

}  // namespace model_maker
