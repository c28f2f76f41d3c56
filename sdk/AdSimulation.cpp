#include "sdk/AdSimulation.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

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

engine::Result<void> Number(const Json& j, const char* key, double lo, double hi, double& out) {
    if (!j.contains(key)) return engine::Ok();
    if (!j[key].is_number()) return engine::Fail(std::string("\"") + key + "\" must be a number");
    const double v = j[key].get<double>();
    if (!(v >= lo && v <= hi)) {
        std::ostringstream range;
        range << "\"" << key << "\" must be between " << lo << " and " << hi << ", got " << v;
        return engine::Fail(range.str());
    }
    out = v;
    return engine::Ok();
}

engine::Result<void> Whole(const Json& j, const char* key, int lo, int hi, int& out) {
    double v = out;
    if (auto r = Number(j, key, lo, hi, v); !r) return r;
    if (v != static_cast<int>(v)) return engine::Fail(std::string("\"") + key + "\" must be a whole number");
    out = static_cast<int>(v);
    return engine::Ok();
}

engine::Result<void> Kind(const Json& ads, const char* name, AdSimKind& k) {
    if (!ads.contains(name)) return engine::Ok();
    const Json& j = ads[name];
    if (!j.is_object()) return engine::Fail(std::string("ads.") + name + " must be an object");
    if (auto r = Number(j, "fill", 0, 1, k.fill); !r)
        return engine::Fail(std::string("ads.") + name + ": " + r.error());
    if (auto r = Number(j, "latency", 0, 600, k.latency); !r)
        return engine::Fail(std::string("ads.") + name + ": " + r.error());
    return engine::Ok();
}

// A temporary data folder for the session's player file, removed afterwards.
struct Scratch {
    std::filesystem::path dir;
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "herorider-adsim-XXXXXX").string();
        if (::mkdtemp(pattern.data())) dir = pattern;
    }
    ~Scratch() {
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
        for (double t = 0; t < seconds - 1e-9; t += s.dt) Step();
    }
    // Watches whatever shows: a rewarded video to its reward (or closed early), others for a second.
    void Watch() {
        if (!ads.Showing()) return;
        if (ads.Showing()->kind == ports::AdKind::Rewarded) {
            const bool early = s.early_close_every > 0 && rewardedAsks % s.early_close_every == 0;
            Run(early ? 1.0 : ads.rewardSeconds + s.dt);
            ads.Answer(!early);
        } else {
            Run(1.0);
            ads.Answer(false);
        }
        Run(s.dt * 2);
    }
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

engine::Result<AdSimScript> ParseAdSimScript(const std::string& text) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return engine::Fail("an ad simulation script is a JSON object");
    AdSimScript s;
    double seed = 1;
    if (auto r = Number(j, "seed", 0, 9007199254740991.0, seed); !r) return engine::Error{r.error()};
    s.seed = static_cast<std::uint64_t>(seed);
    if (auto r = Whole(j, "levels", 1, 100000, s.levels); !r) return engine::Error{r.error()};
    if (auto r = Number(j, "level_seconds", 1, 3600, s.level_seconds); !r) return engine::Error{r.error()};
    if (auto r = Number(j, "dt", 0.01, 1, s.dt); !r) return engine::Error{r.error()};
    if (auto r = Whole(j, "fail_every", 0, 100000, s.fail_every); !r) return engine::Error{r.error()};
    if (auto r = Whole(j, "reward_asks", 0, 20, s.reward_asks); !r) return engine::Error{r.error()};
    if (auto r = Whole(j, "early_close_every", 0, 100000, s.early_close_every); !r)
        return engine::Error{r.error()};
    if (j.contains("isalterAds")) {
        if (!j["isalterAds"].is_boolean()) return engine::Fail("\"isalterAds\" must be true or false");
        s.isalterAds = j["isalterAds"].get<bool>();
    }
    if (j.contains("delays")) {
        const Json& d = j["delays"];
        if (!d.is_object()) return engine::Fail("\"delays\" must be an object");
        double a = s.AdToAdDelay, c = s.LevelCompletedDelay, f = s.LevelFailedDelay;
        if (auto r = Number(d, "AdToAdDelay", 0, 3600, a); !r) return engine::Fail("delays: " + r.error());
        if (auto r = Number(d, "LevelCompletedDelay", 0, 60, c); !r)
            return engine::Fail("delays: " + r.error());
        if (auto r = Number(d, "LevelFailedDelay", 0, 60, f); !r) return engine::Fail("delays: " + r.error());
        s.AdToAdDelay = static_cast<float>(a);
        s.LevelCompletedDelay = static_cast<float>(c);
        s.LevelFailedDelay = static_cast<float>(f);
    }
    if (j.contains("ads")) {
        const Json& ads = j["ads"];
        if (!ads.is_object()) return engine::Fail("\"ads\" must be an object");
        for (auto& [key, value] : ads.items()) {
            (void)value;
            if (key != "interstitial" && key != "rewarded" && key != "app_open")
                return engine::Fail("ads: unknown kind \"" + key.substr(0, 40) + "\"");
        }
        if (auto r = Kind(ads, "interstitial", s.interstitial); !r) return engine::Error{r.error()};
        if (auto r = Kind(ads, "rewarded", s.rewarded); !r) return engine::Error{r.error()};
        if (auto r = Kind(ads, "app_open", s.app_open); !r) return engine::Error{r.error()};
    }
    return s;
}

engine::Result<Json> RunAdSimulation(const AdSimScript& s) {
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
        platform::AdSdkStandIn& ads = platform::InstallAdSdkStandIn(world, s.seed);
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
        admob.InterstitialAdID = "sim/interstitial";
        admob.rewardedVideoAdID = "sim/rewarded";
        admob.BannerAdId = "sim/banner";
        admob.AppOpenAdId = "sim/app-open";
        go.AddComponent<AppOpenAdManager>();
        config.BaseData = ReferenceBaseData();
        ServerDataHandler::ApplyFixedAdSetup(config.BaseData);
        config.BaseData.AdsDelay = {s.AdToAdDelay, s.LevelCompletedDelay, s.LevelFailedDelay};
        config.BaseData.isalterAds = s.isalterAds;
        // A world torn down skips OnDestroy, so a singleton of an earlier world may still point
        // into it: this one has no network check, and the facade must not find a stale one.
        InternetHandler::Instance = nullptr;
        world.EndBatch();
        world.Step(static_cast<float>(s.dt));  // start-up: offline, then online from here on
        facade.isInternetAvailable = true;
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
