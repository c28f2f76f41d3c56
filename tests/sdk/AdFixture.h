#pragma once
// The start-up world with the ad adapter, the app-open manager and the desktop ad SDK installed, past
// start-up and online, with the fixed ad setup and the run-long ad statics back at their start values.
#include <string>

#include "SdkFixture.h"
#include "platform/AdSdkStandIn.h"
#include "sdk/AdTally.h"
#include "sdk/AdmobHandler_Velmora.h"
#include "sdk/AppOpenAdManager.h"

namespace sdk_test {

struct AdRig {
    StartupRig rig;
    platform::AdSdkStandIn* ads = nullptr;
    StartupRig::Facade f;
    sdk::AdmobHandler_Velmora* admob = nullptr;
    sdk::AppOpenAdManager* appOpen = nullptr;
    std::vector<std::string> got;  // reward callback outcomes

    AdRig() {
        ads = &platform::InstallAdSdkStandIn(rig.tw_.world());
        for (int k = 0; k < 3; ++k) ads->Script(static_cast<ports::AdKind>(k)).latency = 0.2;
        f = rig.MakeFacade([this](StartupRig::Facade& facade) {
            admob = &facade.object->AddComponent<sdk::AdmobHandler_Velmora>();
            admob->InterstitialAdID = "unit/i";
            admob->rewardedVideoAdID = "unit/r";
            admob->BannerAdId = "unit/b";
            admob->AppOpenAdId = "unit/a";
            appOpen = &facade.object->AddComponent<sdk::AppOpenAdManager>();
        });
        if (!rig.ReachedMenu()) throw std::runtime_error("start-up did not reach the menu");
        sdk::PluginManager::RotationInterstitialAdsPreference = -1;
        sdk::PluginManager::RotationRewardedAdsPreference = -1;
        sdk::PluginManager::LevelFailCount = 0;
        sdk::AdTally::Reset();
        f.plugin->isInternetAvailable = true;
        sdk::ServerDataHandler::ApplyFixedAdSetup(f.config->BaseData);
        f.config->BaseData.AdsDelay = {};
        f.plugin->lastShown = 1;
        engine::Log::Clear();
    }
    // Steps frames until `done`, at most `seconds` of game time; false when it never held.
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        for (int i = 0; i < static_cast<int>(seconds * 60) && !done(); ++i) rig.tw_.Step();
        return done();
    }
    void Run(double seconds) { rig.tw_.Advance(seconds); }
    sdk::RewardVideoCallback Callback(std::string name) {
        return [this, name](bool rewarded) { got.push_back(name + (rewarded ? ":paid" : ":closed")); };
    }
    bool RewardedLoaded() {
        return Until([this] { return f.plugin->LoadedRewardedAd == sdk::ADS::ADMOB; });
    }
};

}  // namespace sdk_test
