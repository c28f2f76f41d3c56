// Building generated scene documents of 2k, 8k and 32k objects (three components each: mesh renderer,
// box collider, audio source): parse only, parse + build + wake, and unloading what was built. Loading
// should grow with the document, as parsing does; the "per_object" counters show whether it does.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "engine/EngineSystems.h"
#include "engine/RegisterEngine.h"
#include "engine/Registry.h"
#include "engine/SceneDocument.h"
#include "engine/Time.h"
#include "engine/World.h"

using namespace engine;

namespace {

// Lays the blocks out in rows of 50, 20 units apart. Block 123 gets x = 23 * 20 = 460, z = 2 * 20
// = 40, a rotation of 123 and shape 123 % 6 = 3. The result depends on the count alone, so runs
// can be compared.
std::string GeneratedScene(int objects) {
    nlohmann::json children = nlohmann::json::array();
    for (int i = 0; i < objects; ++i) {
        float x = static_cast<float>(i % 50) * 20.0f, z = static_cast<float>(i / 50) * 20.0f;
        children.push_back(
            {{"name", "Block" + std::to_string(i)},
             {"layer", 14},
             {"transform", {{"position", {x, 0, z}}, {"rotation", {0, i % 360, 0}}, {"scale", {4, 2, 4}}}},
             {"components",
              {{{"type", "MeshRenderer"}, {"shape", i % 6}, {"color", {0.5, 0.6, 0.7, 1}}},
               {{"type", "BoxCollider"}, {"size", {1, 1, 1}}},
               {{"type", "AudioSource"}, {"volume", 0.5}, {"loop", true}, {"playOnAwake", false}}}}});
    }
    // The extra braces around the Level object make "objects" an array of one. All blocks are its
    // children, so a document holds one object more than the count asked for.
    nlohmann::json doc = {{"name", "Generated"}, {"objects", {{{"name", "Level"}, {"children", children}}}}};
    return doc.dump();
}

// Makes each size's text once and shares it among the benchmarks, which fetch it before their
// timed loops. The reference stays valid when other sizes are added, because a std::map doesn't
// move its elements.
const std::string& SceneText(int objects) {
    static std::map<int, std::string> texts;
    auto it = texts.find(objects);
    if (it == texts.end()) it = texts.emplace(objects, GeneratedScene(objects)).first;
    return it->second;
}

// The registry is declared before the world, so it is destroyed after it. The components are
// registered before the world is created and the engine systems installed.
struct BenchWorld {
    Registry registry;
    std::unique_ptr<World> world;
    BenchWorld() {
        RegisterEngineComponents(registry);
        world = std::make_unique<World>(registry);
        Time::Reset();
        InstallEngineSystems(*world);
    }
};

void SetCounters(benchmark::State& state, int objects) {
    state.counters["objects"] = objects;
    // The invariant rate is objects times iterations over time, and kInvert turns that into time
    // per object: 8,000 objects in 40 ms show as 5 µs. A figure that stays level from 2,000 to
    // 32,000 means linear growth.
    state.counters["per_object"] = benchmark::Counter(
        double(objects), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_ParseGeneratedScene(benchmark::State& state) {
    const int objects = int(state.range(0));
    const std::string& text = SceneText(objects);
    // The parsed document is also freed within each timed pass.
    for (auto _ : state) {
        auto doc = ParseDocument(text, "generated.json");
        benchmark::DoNotOptimize(doc);
    }
    SetCounters(state, objects);
}
BENCHMARK(BM_ParseGeneratedScene)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

void BM_LoadGeneratedScene(benchmark::State& state) {
    const int objects = int(state.range(0));
    BenchWorld bw;
    const std::string& text = SceneText(objects);
    for (auto _ : state) {
        auto doc = ParseDocument(text, "generated.json");
        auto built = BuildObjects(*bw.world, (*doc)["objects"], BuildOptions{"generated.json", "", ""});
        if (!built) state.SkipWithError(built.error().c_str());
        state.PauseTiming();
        // One world serves all passes, so it is emptied with the clock stopped; otherwise each
        // pass would build on top of the objects of the last.
        bw.world->UnloadSceneObjects();
        state.ResumeTiming();
    }
    SetCounters(state, objects);
}
BENCHMARK(BM_LoadGeneratedScene)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

void BM_UnloadGeneratedScene(benchmark::State& state) {
    const int objects = int(state.range(0));
    BenchWorld bw;
    const std::string& text = SceneText(objects);
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = ParseDocument(text, "generated.json");
        auto built = BuildObjects(*bw.world, (*doc)["objects"], BuildOptions{"generated.json", "", ""});
        if (!built) state.SkipWithError(built.error().c_str());
        // The clock runs from here to the end of the pass, so freeing `doc` and `built` is counted
        // along with the unloading.
        state.ResumeTiming();
        bw.world->UnloadSceneObjects();
    }
    SetCounters(state, objects);
}
BENCHMARK(BM_UnloadGeneratedScene)->Arg(2000)->Arg(8000)->Arg(32000)->Unit(benchmark::kMillisecond);

}  // namespace
