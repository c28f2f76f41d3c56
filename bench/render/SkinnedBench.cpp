// A skinned hero's pose for one frame, on the CPU side of the window: the Animator samples its clip
// from the model file and the scene collector turns the rig into the skin's joint matrices (the GPU
// does the vertices).
#include <benchmark/benchmark.h>

#include "bench/WalkingHero.h"

#include "engine/RegisterEngine.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/model/Animator.h"
#include "engine/model/ModelLibrary.h"
#include "engine/render/SceneCollector.h"
#include "engine/scene/MeshRenderer.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace engine;

void BM_SkinnedHeroPose(benchmark::State& state) {
    bench::WalkingHero hero;
    Animator& anim = *hero.anim;
    render::SceneCollector collector;
    for (auto _ : state) {
        anim.Update();
        collector.Collect(hero.tw.world());
        benchmark::DoNotOptimize(collector.skinned().data());
    }
    if (collector.skinned().size() != 1) state.SkipWithError("the hero is not skinned");
}
BENCHMARK(BM_SkinnedHeroPose)->Unit(benchmark::kMicrosecond);

}  // namespace
