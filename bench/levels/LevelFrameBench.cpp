// One frame of the real playing scene during a level: "GameSceneLevels" built from its document with
// every component live, the bike spawned and ridden (throttle open) in the mission area with the
// timer, minimap, chase camera and objectives running. Headless: the frame without drawing.
#include <benchmark/benchmark.h>

#include <string>

#include "app/Modules.h"
#include "engine/EngineSystems.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Registry.h"
#include "engine/Renderer.h"
#include "engine/SceneDocument.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/WindowRenderer.h"
#include "engine/vehicles/Motorbike.h"
#include "gameplay/Bike_Trig.h"
#include "gameplay/GameManager.h"
#include "gameplay/StaticVariables.h"
#include "gameplay/TimerScript.h"

using namespace engine;

namespace {

// Builds the level, spawns the bike and rides it; with a renderer every frame is drawn and presented.
void RideLevelFrames(benchmark::State& state, Renderer* renderer) {
    Log::SetConsole(nullptr, nullptr);
    Log::SetMemoryLimit(1000);
    Registry registry;
    RegisterAllComponents(registry);
    World world(registry);
    Time::Reset();
    InstallEngineSystems(world);
    StaticVariables::Reset();
    StaticVariables::my_levelSelected = static_cast<int>(state.range(0));
    StaticVariables::my_charactedSelected = 1;
    StaticVariables::my_bikeSelected = 1;

    const std::string assets = std::string(HR_SOURCE_DIR) + "/assets";
    auto doc = ReadDocument(assets + "/scenes/GameSceneLevels.json", "scenes/GameSceneLevels.json");
    if (!doc) return state.SkipWithError(doc.error().c_str());
    world.BeginBatch();
    auto built =
        BuildObjects(world, (*doc)["objects"], BuildOptions{"scenes/GameSceneLevels.json", assets, ""});
    world.EndBatch();
    if (!built) return state.SkipWithError(built.error().c_str());
    const float dt = 1.0f / 60;
    world.Step(dt);
    GameManager* gm = GameManager::Instance.Get();
    if (!gm) return state.SkipWithError("no GameManager");
    gm->Spawn_MyPlayer_withBike();
    world.Step(dt);
    GameObject* bike = gm->Player.Get();
    if (!bike) return state.SkipWithError("no bike");
    Teleport(*bike, {0, 1, 80});  // through the gate into the mission area
    for (int i = 0; i < 250; ++i) world.Step(dt);
    gm->OffHelpPage();
    Teleport(*bike, {0, 1, 95});
    if (auto* m = bike->GetComponent<Motorbike>()) m->SetThrottle(0.6f);

    const float timeBefore = TimerScript::myScript ? TimerScript::myScript->TimeInSec : 0;
    int frames = 0;
    for (auto _ : state) {
        world.Step(dt);
        if (renderer) {
            renderer->Render(world);
            renderer->Present();
        }
        // Back to the start of the road every 4 s with the clock wound back, so the ride stays on the
        // passes and the level never ends.
        if (++frames % 240 == 0) {
            Teleport(*bike, {0, 1, 95});
            if (TimerScript* t = TimerScript::myScript.Get()) t->TimeInSec = timeBefore;
        }
    }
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
    PlayerPrefs::Close();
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
BENCHMARK(BM_GameSceneLevelsWindowedFrame)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3);

}  // namespace
