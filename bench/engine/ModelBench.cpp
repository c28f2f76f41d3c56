// Reading a bike model from its glTF bytes, and one pose update of a hero's clip.
#include <benchmark/benchmark.h>

#include "bench/WalkingHero.h"

#include <fstream>
#include <iterator>

#include "engine/RegisterEngine.h"
#include "engine/Time.h"
#include "engine/model/Animator.h"
#include "engine/model/Model.h"
#include "engine/model/ModelLibrary.h"
#include "engine/scene/MeshRenderer.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace engine;

std::vector<std::uint8_t> ReadModel(const char* name) {
    std::ifstream in(std::string(HR_SOURCE_DIR) + "/assets/models/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// From the file's bytes in memory to the parts the renderer draws (parse, check, mirror, bounds).
void BM_ReadBikeModel(benchmark::State& state) {
    const std::vector<std::uint8_t> bytes = ReadModel("Bike4.glb");
    for (auto _ : state) {
        auto model = ReadGlb(bytes, "Bike4");
        if (!model) state.SkipWithError(model.error().c_str());
        benchmark::DoNotOptimize(model);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_ReadBikeModel)->Unit(benchmark::kMicrosecond);

// One frame of a walking hero's Animator: choosing the clip and posing every node of the rig.
void BM_HeroPoseUpdate(benchmark::State& state) {
    bench::WalkingHero hero;
    for (auto _ : state) hero.anim->Update();
}
BENCHMARK(BM_HeroPoseUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
