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
#include "services/RegisterServices.h"

namespace {

namespace fs = std::filesystem;

struct AnalyticsRig {
    AnalyticsRig() : world(registry) {
        engine::InstallEngineSystems(world);
        services::RegisterServices(registry);
        sdk::RegisterSdk(registry);
        folder =
            (fs::temp_directory_path() / ("hr_bench_analytics_" + std::to_string(std::random_device{}())))
                .string();
        standIn = static_cast<platform::AnalyticsStandIn*>(&ports::Install<ports::AnalyticsPort>(
            world, std::make_unique<platform::AnalyticsStandIn>(world, folder, [](auto answer) {
                sdk::MainThread::Call(sdk::Func(std::move(answer)));
            })));
        engine::GameObject& go = world.CreateObject("PluginManager");
        facade = &go.AddComponent<sdk::PluginManager>();
        go.AddComponent<services::AnalyticsHandler_Velmora>();
        go.AddComponent<services::FirebaseAnalyticsHandler_Velmora>();
        go.AddComponent<services::GameAnalytics_Handler_Velmora>();
        go.AddComponent<services::AppsFlyerHandler>();
    }
    ~AnalyticsRig() { fs::remove_all(folder); }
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
    other.mPlayCount += 1;
    const std::string localText = engine::RecordToText(local);
    const std::string cloudText = services::CloudText(other);
    const std::vector<std::uint8_t> cloud(cloudText.begin(), cloudText.end());
    for (auto _ : state) {
        services::CloudOutcome out = services::Reconcile(cloud, localText);
        benchmark::DoNotOptimize(out.commit->data());
    }
    state.counters["cloud_bytes"] = static_cast<double>(cloud.size());
}
BENCHMARK(BM_ReconcileFullRecords);

}  // namespace
