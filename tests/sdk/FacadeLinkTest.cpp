// The facade port as the program installs it: gameplay and menu calls reach the live facade with all
// their arguments, and without a facade they are a log line, never a crash or a silent drop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SdkFixture.h"
#include "platform/ports/Port.h"
#include "sdk/FacadeLink.h"

using namespace sdk_test;

namespace {

ports::FacadePort& FacadeOf(StartupRig& rig) {
    return ports::Of<ports::FacadePort>(rig.tw_.world());
}

}  // namespace

TEST(FacadeLink, CallsReachTheLiveFacade) {
    StartupRig rig;
    sdk::FacadeLink::Install(rig.tw_.world());
    auto f = rig.MakeFacade([](StartupRig::Facade& x) { x.plugin->SetEnabled(false); });
    ports::FacadePort& facade = FacadeOf(rig);

    facade.RateUS();
    EXPECT_EQ(rig.store_->OpenedLinks(), std::vector<std::string>{"market://details?id=com.herorider.game"});

    // The rewarded video's callback is held by the facade until the outcome comes.
    std::vector<bool> outcomes;
    facade.ShowRewardVideoWithCallback([&](bool rewarded) { outcomes.push_back(rewarded); });
    EXPECT_TRUE(f.plugin->HasPendingReward());
    f.plugin->VideoWatchedSuccessfully(true);
    EXPECT_EQ(outcomes, std::vector<bool>{true});

    // The ad calls reach the facade's ad orchestration.
    engine::Log::Clear();
    sdk::PluginManager::LevelFailCount = 0;
    f.plugin->isInternetAvailable = true;
    f.plugin->LoadedAd = sdk::ADS::NONE;
    facade.RequestInterstitial();
    EXPECT_EQ(f.plugin->LoadedAd, sdk::ADS::LOADING) << "a request started at the rotation's position";
    facade.ShowLevelFailedInterstitialAd();
    EXPECT_EQ(sdk::PluginManager::LevelFailCount, 1);
    facade.ShowRewardedVideoAd();
    EXPECT_EQ(engine::Log::CountContaining("RewardedVideoAdIndex:"), 1u);
    EXPECT_EQ(engine::Log::CountContaining("no services facade"), 0u);
}

TEST(FacadeLink, WithoutAFacadeEveryCallIsOneLineAndTheCallbackIsNeverCalled) {
    StartupRig rig;
    sdk::FacadeLink::Install(rig.tw_.world());
    ports::FacadePort& facade = FacadeOf(rig);
    engine::Log::Clear();
    bool called = false;
    facade.ShowRewardVideoWithCallback([&](bool) { called = true; });
    facade.PushScoreToLeaderboard("HRCOINSLEADERBOARD", 1234567890123LL);
    facade.SetReachedPage(std::string("New_RatePop_Rate_Button_Clicked"));
    facade.ShowToast("Daily Bonus Added Successfully");
    facade.RequestInterstitial();
    rig.tw_.Step();
    EXPECT_FALSE(called);
    EXPECT_EQ(engine::Log::CountContaining("no services facade in this run"), 5u);
    EXPECT_EQ(engine::Log::CountContaining("no ad network"), 0u);  // nobody to ask
    EXPECT_TRUE(rig.store_->OpenedLinks().empty());
}

TEST(FacadeLink, AWorldWithoutThePortAnswersWithTheNullFacade) {
    StartupRig rig;
    EXPECT_FALSE(ports::Installed<ports::FacadePort>(rig.tw_.world()));
    engine::Log::Clear();
    FacadeOf(rig).MoreGames();
    EXPECT_EQ(engine::Log::CountContaining("no services facade in this run: MoreGames dropped"), 1u);
}
