// The ad layer's costs: one SDK event from the queue to the facade's state, the ad-to-ad delay walk
// that retries every frame, a playing-scene frame with loads running and a test ad up, and a
// 1,000-level simulated session.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/EngineSystems.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/RegisterEngine.h"
#include "engine/Registry.h"
#include "engine/SceneDocument.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/vehicles/Motorbike.h"
#include "gameplay/GameManager.h"
#include "gameplay/RegisterGameplay.h"
#include "gameplay/StaticVariables.h"
#include "menu/RegisterMenu.h"
#include "platform/AdSdkStandIn.h"
#include "platform/ports/Port.h"
#include "sdk/AdSimulation.h"
#include "sdk/AdmobHandler_Velmora.h"
#include "sdk/AppOpenAdManager.h"
#include "sdk/BridgeManager_Velmora.h"
#include "sdk/InternetHandler.h"
#include "sdk/MainThread.h"
#include "sdk/PluginManager.h"
#include "sdk/ReferenceConfiguration.h"
#include "sdk/RegisterSdk.h"
#include "sdk/ServerDataHandler.h"
#include "services/GameConstants_Velmora.h"
#include "services/GameDataHandler.h"
#include "services/RegisterServices.h"
#include "ui/RegisterUi.h"

using namespace engine;

namespace {

// An SDK that answers nothing by itself: the benchmark raises the events.
struct SilentSdk final : ports::AdSdkPort {
    void SetSinks(EventSink, StateSink) override {}
    void Initialize() override {}
    void Load(ports::AdKind, const std::string&) override {}
    bool IsLoaded(ports::AdKind) const override { return false; }
    int Show(ports::AdKind, const std::string&) override { return 1; }
    void CreateBanner(int, const std::string&, ports::BannerSize, int) override {}
    void ShowBanner(int) override {}
    void HideBanner(int) override {}
    void DestroyBanner(int) override {}
    ports::BannerSize AdaptiveBannerSize() const override { return {320, 50}; }
};

// The services object of the start-up scene, online, on a scratch data folder.
struct Services {
    std::filesystem::path dir;
    sdk::PluginManager* facade = nullptr;
    sdk::AdmobHandler_Velmora* admob = nullptr;
    sdk::ServerDataHandler* config = nullptr;

    explicit Services(World& world) {
        std::string pattern = (std::filesystem::temp_directory_path() / "hr-adbench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) dir = pattern;
        (void)Application::Start(Settings{}, {(dir / "data").string(), dir.string()});
        services::GameConstants_Velmora::SetPersistentDataPath((dir / "data").string());
        world.BeginBatch();
        GameObject& go = world.CreateObject("PluginManager");
        facade = &go.AddComponent<sdk::PluginManager>();
        config = &go.AddComponent<sdk::ServerDataHandler>();
        go.AddComponent<sdk::MainThread>();
        go.AddComponent<sdk::BridgeManager_Velmora>();
        go.AddComponent<services::GameDataHandler>();
        admob = &go.AddComponent<sdk::AdmobHandler_Velmora>();
        admob->InterstitialAdID = "bench/i";
        admob->rewardedVideoAdID = "bench/r";
        admob->AppOpenAdId = "bench/a";
        go.AddComponent<sdk::AppOpenAdManager>();
        sdk::InternetHandler::Instance = nullptr;  // a stale one from an earlier world
        config->BaseData = sdk::ReferenceBaseData();
        sdk::ServerDataHandler::ApplyFixedAdSetup(config->BaseData);
        world.EndBatch();
        world.Step(1.0f / 60);
        facade->isInternetAvailable = true;
    }
    ~Services() {
        Application::Reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

void Quiet() {
    Log::SetConsole(nullptr, nullptr);
    Log::SetMemoryLimit(1000);
}

void BM_AdEventQueueToStateChange(benchmark::State& state) {
    Quiet();
    Registry registry;
    RegisterEngineComponents(registry);
    services::RegisterServices(registry);
    sdk::RegisterSdk(registry);
    Time::Reset();
    World world(registry);
    world.MakeCurrent();
    ports::Install<ports::AdSdkPort>(world, std::make_unique<SilentSdk>());
    Services s(world);
    ports::AdEvent loaded;
    loaded.kind = ports::AdKind::Rewarded;
    for (auto _ : state) {
        s.facade->LoadedRewardedAd = sdk::ADS::LOADING;
        s.admob->RequestRewardBasedVideo();  // subscribes the load handlers
        s.admob->OnSdkEvent(loaded);         // what the SDK's thread does: queue it
        sdk::MainThread::RunQueued();        // the main thread's pass: the handler runs
        if (s.facade->LoadedRewardedAd != sdk::ADS::ADMOB) return state.SkipWithError("state unchanged");
    }
}
BENCHMARK(BM_AdEventQueueToStateChange);

// Every frame inside the ad-to-ad delay the interstitial request fails at once, walks on to the next
// list position and starts again a frame later.
void BM_DelayWalkFrame(benchmark::State& state) {
    Quiet();
    Registry registry;
    RegisterEngineComponents(registry);
    services::RegisterServices(registry);
    sdk::RegisterSdk(registry);
    Time::Reset();
    World world(registry);
    world.MakeCurrent();
    ports::Install<ports::AdSdkPort>(world, std::make_unique<SilentSdk>());
    Services s(world);
    s.config->BaseData.AdsDelay.AdToAdDelay = 1e9f;
    s.facade->lastShown = 0;
    s.facade->RequestInterstitial();
    int moves = 0, last = sdk::PluginManager::RotationInterstitialAdsPreference;
    for (auto _ : state) {
        world.Step(1.0f / 60);
        const int now = sdk::PluginManager::RotationInterstitialAdsPreference;
        moves += now != last;
        last = now;
    }
    // Proof that it walked: the list position moved on nearly every frame.
    state.counters["moves_per_frame"] = benchmark::Counter(moves, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DelayWalkFrame)->Unit(benchmark::kMicrosecond);

// A level frame of the real playing scene, with the services object, the desktop ad SDK loading the
// next interstitial and rewarded video, and a test ad on screen. Reports the 99th percentile.
void BM_LevelFrameWithAdUp(benchmark::State& state) {
    Quiet();
    Registry registry;
    RegisterEngineComponents(registry);
    RegisterUi(registry);
    RegisterGameplay(registry);
    RegisterMenu(registry);
    services::RegisterServices(registry);
    sdk::RegisterSdk(registry);
    Time::Reset();
    World world(registry);
    world.MakeCurrent();
    InstallEngineSystems(world);
    platform::AdSdkStandIn& ads = platform::InstallAdSdkStandIn(world);
    ads.Script(ports::AdKind::Interstitial).latency = 1e6;  // the level's interstitial stays loading
    Services s(world);
    StaticVariables::Reset();
    StaticVariables::my_levelSelected = 3;
    StaticVariables::my_charactedSelected = 1;
    StaticVariables::my_bikeSelected = 1;
    const std::string assets = std::string(HR_SOURCE_DIR) + "/assets";
    LoadUiSkin(assets);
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
    Teleport(*bike, {0, 1, 80});
    for (int i = 0; i < 250; ++i) world.Step(dt);
    gm->OffHelpPage();
    Teleport(*bike, {0, 1, 95});
    if (auto* m = bike->GetComponent<Motorbike>()) m->SetThrottle(0.6f);
    // A rewarded video on screen; the interstitial and the next video keep loading (long latency).
    s.facade->RequestRewardedVideoAd();
    for (int i = 0; i < 120 && s.facade->LoadedRewardedAd != sdk::ADS::ADMOB; ++i) world.Step(dt);
    ads.Script(ports::AdKind::Rewarded).latency = 1e6;
    s.facade->ShowRewardVideoWithCallback([](bool) {});
    s.facade->RequestInterstitial();
    world.Step(dt);
    if (!ads.Showing()) return state.SkipWithError("no test ad on screen");
    ads.rewardSeconds = 1e9;  // stays up for the whole run

    std::vector<double> us;
    us.reserve(1 << 16);
    int frames = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        world.Step(dt);
        us.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        if (++frames % 240 == 0) Teleport(*bike, {0, 1, 95});
    }
    std::sort(us.begin(), us.end());
    state.counters["p99_us"] = us.empty() ? 0 : us[std::min(us.size() - 1, us.size() * 99 / 100)];
    state.counters["ad_up"] = ads.Showing().has_value();
    state.counters["interstitial_loading"] = s.facade->LoadedAd == sdk::ADS::LOADING;
    ads.Stop();
    PlayerPrefs::Close();
}
BENCHMARK(BM_LevelFrameWithAdUp)->Unit(benchmark::kMicrosecond);

void BM_Simulate1000Levels(benchmark::State& state) {
    Quiet();
    std::ifstream in(std::string(HR_SOURCE_DIR) + "/assets/ads/session.json");
    std::stringstream text;
    text << in.rdbuf();
    auto script = sdk::ParseAdSimScript(text.str());
    if (!script) return state.SkipWithError(script.error().c_str());
    script->levels = 1000;
    for (auto _ : state) {
        auto report = sdk::RunAdSimulation(*script);
        if (!report) return state.SkipWithError(report.error().c_str());
        benchmark::DoNotOptimize(report);
    }
}
BENCHMARK(BM_Simulate1000Levels)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
