/*
 * Plays a scripted run of game levels against the desktop ad SDK and turns the outcome into a JSON
 * report or a table. RunAdSimulation builds a private world holding the ad components, copies the
 * script's fill rates, latencies and delays into it, and lets Session drive the facade level by
 * level. Session waits by advancing the world in fixed steps of dt. State held in statics outlives
 * a world, so it is reset before the first level, and the singletons are cleared before the world
 * goes.
 */
#include "sdk/AdSimulation.h"

#include <cstdlib>
#include <filesystem>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/RegisterEngine.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "platform/AdSdkStandIn.h"
#include "sdk/AdReport.h"
#include "sdk/AdTally.h"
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

namespace sdk {
namespace {

using Json = nlohmann::json;

// A temporary data folder for the session's player file, removed afterwards.
struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        // mkdtemp rewrites the XXXXXX in place and returns null on failure; dir then stays empty,
        // which RunAdSimulation turns into an error.
        std::string pattern = (std::filesystem::temp_directory_path() / "herorider-adsim-XXXXXX").string();
        if (::mkdtemp(pattern.data())) dir = pattern;
    }
    ~Scratch() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
};

struct Session {
    const AdSimScript& s;
    engine::World& world;
    platform::AdSdkStandIn& ads;
    PluginManager& facade;
    int rewardedAsks = 0;

    void Step() { world.Step(static_cast<float>(s.dt)); }
    void Run(double seconds) {
        // The 1e-9 absorbs rounding: ten additions of 0.1 give 0.9999999999999999, which would
        // otherwise add an eleventh step to one second. dt must be positive, since t advances by
        // nothing else.
        for (double t = 0; t < seconds - 1e-9; t += s.dt) Step();
    }
    // Watches whatever shows: a rewarded video to its reward (or closed early), others for a second.
    void Watch() {
        if (!ads.Showing()) return;
        if (ads.Showing()->kind == ports::AdKind::Rewarded) {
            // Counts asks, not videos shown. With the defaults levels 3, 6, 9 and 12 fail and ask
            // for nothing, so asks 4 and 8 fall on levels 5 and 11; if no video shows there, no
            // early close happens.
            const bool early = s.early_close_every > 0 && rewardedAsks % s.early_close_every == 0;
            Run(early ? 1.0 : ads.rewardSeconds + s.dt);
            ads.Answer(!early);
        } else {
            Run(1.0);
            ads.Answer(false);
        }
        Run(s.dt * 2);
    }
    // A level requests its interstitial at the start and shows it at the end. A failed level
    // returns before the reward asks and the completed ad. Each wait runs two steps past the
    // configured delay, so the ad has time to appear before Watch looks for it.
    void Level(int n) {
        facade.RequestInterstitial();
        Run(s.level_seconds);
        if (s.fail_every > 0 && n % s.fail_every == 0) {
            facade.ShowLevelFailedInterstitialAd();
            Run(s.LevelFailedDelay + s.dt * 2);
            Watch();
            return;
        }
        for (int i = 0; i < s.reward_asks; ++i) {
            ++rewardedAsks;
            facade.ShowRewardVideoWithCallback([](bool) {});
            Run(s.dt * 2);
            Watch();
        }
        facade.ShowLevelCompletedInterstitialAd();
        Run(s.LevelCompletedDelay + s.dt * 2);
        Watch();
    }
};

}  // namespace

engine::Result<Json> RunAdSimulation(const AdSimScript& s) {
    // Declared first and so destroyed last, after the world that uses the folder, on every return
    // path.
    Scratch scratch;
    if (scratch.dir.empty()) return engine::Fail("ad simulation: no temporary folder");
    engine::Settings settings;
    settings.Set("application_version", std::string("1.0"));
    settings.Set("application_identifier", std::string("com.herorider.game"));
    if (auto r =
            engine::Application::Start(settings, {(scratch.dir / "data").string(), scratch.dir.string()});
        !r)
        return engine::Error{r.error()};
    services::GameConstants_Velmora::SetPersistentDataPath((scratch.dir / "data").string());

    engine::Registry registry;
    engine::RegisterEngineComponents(registry);
    services::RegisterServices(registry);
    RegisterSdk(registry);
    engine::Time::Reset();
    Json report;
    {
        engine::World world(registry);
        world.MakeCurrent();
        platform::AdSdkStandIn& ads = platform::InstallAdSdkStandIn(world, nullptr, {}, s.seed);
        const std::pair<ports::AdKind, AdSimKind> kinds[] = {{ports::AdKind::Interstitial, s.interstitial},
                                                             {ports::AdKind::Rewarded, s.rewarded},
                                                             {ports::AdKind::AppOpen, s.app_open}};
        for (const auto& [kind, k] : kinds) {
            ads.Script(kind).fill = k.fill;
            ads.Script(kind).latency = k.latency;
        }
        world.BeginBatch();
        engine::GameObject& go = world.CreateObject("PluginManager");
        auto& facade = go.AddComponent<PluginManager>();
        auto& config = go.AddComponent<ServerDataHandler>();
        go.AddComponent<MainThread>();
        go.AddComponent<BridgeManager_Velmora>();
        go.AddComponent<services::GameDataHandler>();
        auto& admob = go.AddComponent<AdmobHandler_Velmora>();
        // A non-empty id wins over the "ad_unit_*" settings in UnitSetting, so the session needs
        // none of those settings.
        admob.InterstitialAdID = "sim/interstitial";
        admob.rewardedVideoAdID = "sim/rewarded";
        admob.BannerAdId = "sim/banner";
        admob.AppOpenAdId = "sim/app-open";
        go.AddComponent<AppOpenAdManager>();
        config.BaseData = ReferenceBaseData();
        // The order matters: the fixed setup works on the reference data, and the script's delays
        // and isalterAds are written last so that nothing here overrides them.
        ServerDataHandler::ApplyFixedAdSetup(config.BaseData);
        config.BaseData.AdsDelay = {s.AdToAdDelay, s.LevelCompletedDelay, s.LevelFailedDelay};
        config.BaseData.isalterAds = s.isalterAds;
        // A world torn down skips OnDestroy, so a singleton of an earlier world may still point
        // into it: this one has no network check, and the facade must not find a stale one.
        InternetHandler::Instance = nullptr;
        world.EndBatch();
        world.Step(static_cast<float>(s.dt));  // start-up: offline, then online from here on
        facade.isInternetAvailable = true;
        // These statics keep their values between runs in one process; without the reset a second
        // run would start from where the first one stopped.
        PluginManager::RotationInterstitialAdsPreference = -1;
        PluginManager::RotationRewardedAdsPreference = -1;
        PluginManager::LevelFailCount = 0;
        AdTally::Reset();

        Session session{s, world, ads, facade};
        facade.RequestRewardedVideoAd();  // as the menu does when it opens
        for (int n = 1; n <= s.levels; ++n) session.Level(n);
        report = AdReport(ads).ToJson();
        ads.Stop();
        world.DestroyImmediate(&go);  // clears the singletons before the world goes
    }
    engine::Application::Reset();
    report["levels"] = s.levels;
    report["seed"] = s.seed;
    return report;
}

std::string AdSimulationTable(const Json& report) {
    return AdReport::FromJson(report).ToTable();
}

}  // namespace sdk
