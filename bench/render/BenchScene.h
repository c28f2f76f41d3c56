#pragma once
// A generated level for the render benchmarks: 2,000 primitives laid out as city blocks along a road
// (ground, road slabs, buildings, trees, lamp posts, barriers, a bike-like group), seen by a chase
// camera above the road, with a full HUD canvas over it (bars, buttons, a joystick, texts, a radial
// timer). The bare GL reference draws the same primitives from Primitives().
#include <vector>

#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/render/MeshBatcher.h"

namespace bench {

struct BenchScene {
    engine::Registry registry;
    engine::World world{registry};
    int primitives = 0;

    explicit BenchScene(int count = 2000);
    // Every mesh renderer's shape, world matrix and colour, as the renderer collects them.
    std::vector<engine::render::MeshItem> Primitives();
};

}  // namespace bench
