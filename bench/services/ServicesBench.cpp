// One analytics event through the facade to the three stand-ins (name check included; the file
// append is timed apart), and the cloud step's reconciliation of two full records.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>

#include "../../tests/services/GameDataSamples.h"
#include "engine/EngineSystems.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/json/Record.h"
#include "platform/AnalyticsStandIn.h"
#include "platform/ports/Port.h"
#include "sdk/MainThread.h"
#include "sdk/PluginManager.h"
#include "sdk/RegisterSdk.h"
#include "services/AnalyticsHandler_Velmora.h"
#include "services/AppsFlyerHandler.h"
#include "services/CloudSave.h"
#include "services/FirebaseAnalyticsHandler_Velmora.h"
#include "services/GameAnalytics_Handler_Velmora.h"
#include "services/GameDataHandler.h"
#include "services/RegisterServices.h"

namespace {

namespace fs = std::filesystem;

struct AnalyticsRig {
    AnalyticsRig() : world(registry) {
        engine::InstallEngineSystems(world);
        services::RegisterServices(registry);
        sdk::RegisterSdk(registry);
        // The random suffix keeps two runs on one machine from sharing an output folder.
        folder =
            (fs::temp_directory_path() / ("hr_bench_analytics_" + std::to_string(std::random_device{}())))
                .string();
        // The downcast holds because the object passed to Install is the AnalyticsStandIn made in
        // the same call. It is kept by its concrete type so the benchmarks can call Flush on it.
        standIn = static_cast<platform::AnalyticsStandIn*>(&ports::Install<ports::AnalyticsPort>(
            world, std::make_unique<platform::AnalyticsStandIn>(world, folder, [](auto answer) {
                // Answers are wrapped as an sdk::Func and handed to MainThread::Call, not run
                // directly by this lambda.
                sdk::MainThread::Call(sdk::Func(std::move(answer)));
            })));
        engine::GameObject& go = world.CreateObject("PluginManager");
        facade = &go.AddComponent<sdk::PluginManager>();
        go.AddComponent<services::AnalyticsHandler_Velmora>();
        go.AddComponent<services::FirebaseAnalyticsHandler_Velmora>();
        go.AddComponent<services::GameAnalytics_Handler_Velmora>();
        go.AddComponent<services::AppsFlyerHandler>();
    }
    // A folder that was never created is no error here, as remove_all then removes nothing.
    ~AnalyticsRig() { fs::remove_all(folder); }
    // Must stay declared before the world: members are built in declaration order and the world's
    // constructor takes the registry. Destruction runs in reverse, so the registry also outlives
    // the world.
    engine::Registry registry;
    engine::World world;
    std::string folder;
    platform::AnalyticsStandIn* standIn = nullptr;
    sdk::PluginManager* facade = nullptr;
};

void BM_SetReachedPageThroughTheFacade(benchmark::State& state) {
    AnalyticsRig rig;
    int i = 0;
    for (auto _ : state) {
        rig.facade->SetReachedPage(8);
        // With 2500 iterations the flush runs after events 1000 and 2000, with the clock stopped,
        // and the last 500 get no flush from this loop.
        if (++i % 1000 == 0) {
            state.PauseTiming();
            rig.standIn->Flush();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SetReachedPageThroughTheFacade);

void BM_AnalyticsFlushOfOneEvent(benchmark::State& state) {
    AnalyticsRig rig;
    for (auto _ : state) {
        // The event is raised off the clock so that the timed part is the Flush alone, with one
        // new event before each.
        state.PauseTiming();
        rig.facade->SetReachedPage(8);
        state.ResumeTiming();
        rig.standIn->Flush();
    }
}
BENCHMARK(BM_AnalyticsFlushOfOneEvent);

void BM_ReconcileFullRecords(benchmark::State& state) {
    const services::GameData local = samples::MakeRecord(true);
    services::GameData other = local;
    // One play more makes the two records differ, so the reconciliation is not given two equal
    // ones.
    other.mPlayCount += 1;
    // Both sides are turned to text once, before the loop, so the timing covers Reconcile and not
    // the encoding of its inputs.
    const std::string localText = engine::RecordToText(local);
    const std::string cloudText = services::CloudText(other);
    const std::vector<std::uint8_t> cloud(cloudText.begin(), cloudText.end());
    for (auto _ : state) {
        services::CloudOutcome out = services::Reconcile(cloud, localText);
        // The commit is dereferenced without a test, so this pair of records has to yield one.
        benchmark::DoNotOptimize(out.commit->data());
    }
    state.counters["cloud_bytes"] = static_cast<double>(cloud.size());
}
BENCHMARK(BM_ReconcileFullRecords);

// The whole cloud step after the read: the reconciliation, then the kept record written to the file as
// the game writes it (encoded, a temporary file synced to the disk, renamed over the old one). The
// disk's sync is most of it.
void BM_CloudStepWithItsFileWrite(benchmark::State& state) {
    engine::Registry registry;
    engine::World world(registry);
    engine::InstallEngineSystems(world);
    services::RegisterServices(registry);
    auto& data = world.CreateObject("PluginManager").AddComponent<services::GameDataHandler>();
    data.GameData = std::make_unique<services::GameData>();
    const std::string path =
        (fs::temp_directory_path() / ("hr_bench_cloud_" + std::to_string(std::random_device{}()) + ".dat"))
            .string();
    services::GameData local = samples::MakeRecord(true);
    services::GameData other = local;
    other.mPlayCount += 1;
    // The cloud side stays fixed for the whole run; only the local record changes between
    // iterations.
    const std::string cloudText = services::CloudText(other);
    const std::vector<std::uint8_t> cloud(cloudText.begin(), cloudText.end());
    int i = 0;
    for (auto _ : state) {
        local.mGameOpenedCount = ++i;  // a new record each time, so the file is really written
        // Unlike in BM_ReconcileFullRecords, the local record is turned to text inside the timed
        // loop, because it changes every time.
        services::CloudOutcome out = services::Reconcile(cloud, engine::RecordToText(local));
        data.SetLocalData(path, &out.record);
        benchmark::DoNotOptimize(out.commit->data());
    }
    fs::remove(path);
}
BENCHMARK(BM_CloudStepWithItsFileWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
