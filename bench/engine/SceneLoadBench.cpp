// Building a generated scene document of 2,000 objects with 6,000 components (parse + build + wake).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/EngineSystems.h"
#include "engine/RegisterEngine.h"
#include "engine/Registry.h"
#include "engine/SceneDocument.h"
#include "engine/Time.h"
#include "engine/World.h"

using namespace engine;

namespace {

std::string GeneratedScene(int objects) {
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < objects; ++i) {
        float x = static_cast<float>(i % 50) * 20.0f, z = static_cast<float>(i / 50) * 20.0f;
        children.push_back({{"name", "Block" + std::to_string(i)},
                            {"layer", 14},
                            {"transform", {{"position", {x, 0, z}}, {"rotation", {0, i % 360, 0}}, {"scale", {4, 2, 4}}}},
                            {"components",
                             {{{"type", "MeshRenderer"}, {"shape", i % 6}, {"color", {0.5, 0.6, 0.7, 1}}},
                              {{"type", "BoxCollider"}, {"size", {1, 1, 1}}},
                              {{"type", "AudioSource"}, {"volume", 0.5}, {"loop", true}, {"playOnAwake", false}}}}});
    }
    nlohmann::json doc = {{"name", "Generated"}, {"objects", {{{"name", "Level"}, {"children", children}}}}};
    return doc.dump();
}

void BM_LoadGeneratedScene2000Objects(benchmark::State& state) {
    Registry registry;
    RegisterEngineComponents(registry);
    World world(registry);
    Time::Reset();
    InstallEngineSystems(world);
    const std::string text = GeneratedScene(2000);
    for (auto _ : state) {
        auto doc = ParseDocument(text, "generated.json");
        auto built = BuildObjects(world, (*doc)["objects"], BuildOptions{"generated.json", "", ""});
        if (!built) state.SkipWithError(built.error().c_str());
        state.PauseTiming();
        world.UnloadSceneObjects();
        state.ResumeTiming();
    }
    state.counters["objects"] = 2000;
    state.counters["components"] = 6000;
}
BENCHMARK(BM_LoadGeneratedScene2000Objects)->Unit(benchmark::kMillisecond);

}  // namespace
