// One frame of the real playing scene during a level (bench/levels/LevelRide.h). Headless: the frame
// without drawing; windowed: drawn and presented.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>

#include "LevelRide.h"
#include "engine/Renderer.h"
#include "engine/render/WindowRenderer.h"
#include "gameplay/Bike_Trig.h"

using namespace engine;

namespace {

void RideLevelFrames(benchmark::State& state, Renderer* renderer) {
    bench::LevelRide ride;
    if (auto r = ride.Start(static_cast<int>(state.range(0))); !r)
        return state.SkipWithError(r.error().c_str());
    World& world = ride.world;
    GameObject* bike = ride.bike;
    const float timeBefore = ride.timeBefore;
    std::int64_t redraws = 0, frames = 0;
    for (auto _ : state) {
        ride.Frame();
        if (renderer) {
            renderer->Render(world);
            renderer->Present();
            redraws += renderer->stats().shadowRedraws;
        }
        ++frames;
    }
    // How often the kept shadow map of the standing casters was drawn again: a share of the frames.
    if (renderer)
        state.counters["shadow_redraws"] =
            static_cast<double>(redraws) / static_cast<double>(std::max<std::int64_t>(frames, 1));
    int objects = 0, live = 0;
    world.ForEachObject([&](GameObject& go) {
        ++objects;
        live += go.activeInHierarchy();
    });
    state.counters["objects"] = objects;
    // Proof that the level was live: the clock ran and the bike moved.
    state.counters["clock_s"] = TimerScript::myScript ? timeBefore - TimerScript::myScript->TimeInSec : -1;
    state.counters["passes"] = Bike_Trig::count;
    state.counters["bike_z"] = bike->transform().position().z;
    state.counters["ended"] = StaticVariables::Is_LevelComplete || StaticVariables::Is_LevelFailed;
    state.counters["active"] = live;
}
void BM_GameSceneLevelsFrame(benchmark::State& state) {
    RideLevelFrames(state, nullptr);
}
BENCHMARK(BM_GameSceneLevelsFrame)->Arg(3)->Arg(7)->Arg(12)->Unit(benchmark::kMicrosecond);

// The same ride drawn in a 1280x720 window (under Xvfb, or SDL's offscreen driver without a display),
// no vsync: the frame a player sees. Counter "fps" is frames a second of wall time.
void BM_GameSceneLevelsWindowedFrame(benchmark::State& state) {
    render::WindowConfig config;
    config.vsync = false;
    auto window = render::WindowRenderer::Create(config);
    if (!window) return state.SkipWithError(window.error().c_str());
    RideLevelFrames(state, window->get());
    state.counters["fps"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GameSceneLevelsWindowedFrame)
    ->Arg(1)
    ->Arg(2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3);

}  // namespace
