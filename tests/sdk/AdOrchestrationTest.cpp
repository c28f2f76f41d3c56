// The facade's ad orchestration over the desktop ad SDK: requests per network list, the level-end
// interstitials, the rewarded hand-shake end to end, and the app-open ad.
#include <gtest/gtest.h>

#include "AdFixture.h"
#include "engine/DeviceClock.h"

using namespace sdk_test;
using ports::AdKind;
using sdk::ADS;

namespace {

// Counts the log lines that hold the text, whatever their level, from the start of the log. AdRig
// clears the log as its last step, so the count covers just the current rig's test.
int ErrorLinesWith(const std::string& text) {
    int n = 0;
    for (const auto& line : engine::Log::Since(0))
        if (line.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace

// Tells apart what a request does at a list position it cannot use: which state it leaves, whether
// the SDK is asked and whether a line is logged.
TEST(AdRequest, ListPositionsWithoutAnAdapterOrPastTheEndAskNoSdk) {
    struct Case {
        const char* what;
        std::vector<ADS> list;
        int index;
        ADS state;
        int loadsAfter;
        int errorLines;
    };
    // In the third row position 1 is in-house, so the request starts again at the top, finds ADMOB
    // and loads one ad. In the fourth the top itself is in-house, so starting again would lead
    // nowhere: it stops at NONE with one line. A network without an adapter leaves the state at
    // LOADING, as nothing answers.
    const Case cases[] = {
        {"past the end", {ADS::ADMOB, ADS::ADMOB, ADS::ADMOB, ADS::ADMOB}, 7, ADS::NONE, 0, 0},
        {"network without adapter", {ADS::UNITY, ADS::ADMOB}, 0, ADS::LOADING, 0, 0},
        {"in-house later in the list restarts at the top", {ADS::ADMOB, ADS::VELMORA}, 1, ADS::ADMOB, 1, 0},
        {"in-house at the top stops idle", {ADS::VELMORA, ADS::ADMOB}, 0, ADS::NONE, 0, 1},
        {"nothing but in-house stops idle", {ADS::VELMORA, ADS::VELMORA}, 1, ADS::NONE, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig for each row, which also puts the rotation, the fail count and the tally back
        // to their start values.
        AdRig a;
        a.f.config->BaseData.InterstitialAds = c.list;
        a.f.plugin->RequestInterstitial(c.index);
        // Longer than the rig's 0.2 s load time, so a load that was asked for has finished by the
        // checks.
        a.Run(1);
        EXPECT_EQ(a.f.plugin->LoadedAd, c.state);
        EXPECT_EQ(a.ads->Loads(AdKind::Interstitial), c.loadsAfter);
        EXPECT_EQ(ErrorLinesWith("serves no interstitial"), c.errorLines);
    }
}

TEST(AdRequest, ARefusedRequestStillMovesTheRotation) {
    AdRig a;
    a.f.plugin->RequestInterstitial();
    ASSERT_TRUE(a.Until([&] { return a.f.plugin->LoadedAd == ADS::ADMOB; }));
    // The rig starts the rotation at -1, so the first request brings it to 0 and the refused one
    // below to 1.
    EXPECT_EQ(sdk::PluginManager::RotationInterstitialAdsPreference, 0);
    a.f.plugin->RequestInterstitial();  // an ad waits to be shown: refused
    EXPECT_EQ(sdk::PluginManager::RotationInterstitialAdsPreference, 1);
    EXPECT_EQ(a.f.plugin->LoadedAd, ADS::ADMOB);
    // The waiting ad is kept and the SDK is not asked a second time.
    EXPECT_EQ(a.ads->Loads(AdKind::Interstitial), 1);
}

TEST(AdRequest, FailuresWalkTheListThroughTheQueueUntilSomethingFills) {
    AdRig a;
    // One entry for each load in turn: three fail and the fourth fills.
    a.ads->Script(AdKind::Interstitial).script = {false, false, false, true};
    a.f.plugin->RequestInterstitial();
    ASSERT_TRUE(a.Until([&] { return a.f.plugin->LoadedAd == ADS::ADMOB; }));
    EXPECT_EQ(a.ads->Loads(AdKind::Interstitial), 4);
    // The index starts at 0 and moves on by one with each failure, so the fourth load is made at
    // position 3.
    EXPECT_EQ(a.f.plugin->RequestInterstitialIndex, 3);
    EXPECT_EQ(ErrorLinesWith("Admob Request Failed"), 3);
}

TEST(AdRequest, TheAdToAdDelayHoldsTheNextLoadUntilItHasPassed) {
    AdRig a;
    a.f.config->BaseData.AdsDelay.AdToAdDelay = 30;
    // Past the 30 s delay, so the first request loads at once.
    a.f.plugin->lastShown = 31;  // the first of the run: no delay
    a.f.plugin->RequestInterstitial();
    ASSERT_TRUE(a.Until([&] { return a.f.plugin->LoadedAd == ADS::ADMOB; }));
    a.f.plugin->ShowInterstialAd();
    // Takes the ad off the screen, so that only the delay can hold back the next load.
    a.ads->Answer(false);
    a.Run(10);
    a.f.plugin->RequestInterstitial();  // 10 s after the load
    // 10 s and 15 s make about 25 s since the first load, still short of 30. The wait of up to 8 s
    // below runs past the limit, and the held request then loads without being asked again.
    a.Run(15);
    EXPECT_EQ(a.ads->Loads(AdKind::Interstitial), 1) << "still within 30 s of the last load";
    EXPECT_NE(a.f.plugin->LoadedAd, ADS::ADMOB);
    EXPECT_TRUE(a.Until([&] { return a.f.plugin->LoadedAd == ADS::ADMOB; }, 8));
    EXPECT_EQ(a.ads->Loads(AdKind::Interstitial), 2);
    EXPECT_EQ(ErrorLinesWith("Admob Request Still In Delay Time"), 1) << "one line per wait, not per frame";
}

TEST(LevelEndAd, ShowsTheLoadedInterstitialAfterTheDelayAndOnceLeavesTheStateIdle) {
    AdRig a;
    // With 2 s of delay nothing may show after 1.5 s, and the ad must be up after 2.5 s.
    a.f.config->BaseData.AdsDelay.LevelCompletedDelay = 2;
    a.f.plugin->RequestInterstitial();
    ASSERT_TRUE(a.Until([&] { return a.f.plugin->LoadedAd == ADS::ADMOB; }));
    a.f.plugin->ShowLevelCompletedInterstitialAd();
    a.Run(1.5);
    EXPECT_FALSE(a.ads->Showing());
    a.Run(1);
    ASSERT_TRUE(a.ads->Showing());
    EXPECT_EQ(a.ads->Showing()->kind, AdKind::Interstitial);
    // The state goes back to NONE as soon as the ad is on screen, not when it closes.
    EXPECT_EQ(a.f.plugin->LoadedAd, ADS::NONE);
    a.ads->Answer(false);
    a.Run(0.5);
    EXPECT_FALSE(a.ads->Showing());
    EXPECT_EQ(a.ads->Loads(AdKind::Interstitial), 1) << "the next load comes with the next level start";
}

TEST(LevelEndAd, AlternateFailuresAttemptTheAdOnTheFirstAndThird) {
    struct Case {
        bool alter;
        int attempts;
    };
    // With isalterAds set, four failures give attempts at the first and the third, so 2; without
    // it each failure gives one, so 4.
    for (const Case& c : {Case{true, 2}, Case{false, 4}}) {
        SCOPED_TRACE(c.alter ? "isalterAds" : "every failure");
        AdRig a;
        a.f.config->BaseData.isalterAds = c.alter;
        for (int i = 0; i < 4; ++i) a.f.plugin->ShowLevelFailedInterstitialAd();
        // The count rises with each failure, also with those that attempt no ad; the alternation
        // depends on that.
        EXPECT_EQ(sdk::PluginManager::LevelFailCount, 4);
        a.Run(0.5);
        // The tally counts the attempts to show, so the test needs no loaded ad.
        EXPECT_EQ(sdk::AdTally::Current().interstitial.asks, c.attempts);
    }
}

TEST(LevelEndAd, AShowWhileLoadingLeavesTheRequestRunning) {
    AdRig a;
    // Long enough that the load is still under way when the show is asked for 0.1 s later.
    a.ads->Script(AdKind::Interstitial).latency = 5;
    a.f.plugin->RequestInterstitial();
    a.Run(0.1);
    ASSERT_EQ(a.f.plugin->LoadedAd, ADS::LOADING);
    a.f.plugin->ShowInterstialAd();
    // A show that finds no ad must not reset the state: that would give up the load still running.
    EXPECT_EQ(a.f.plugin->LoadedAd, ADS::LOADING);
    EXPECT_FALSE(a.ads->Showing());
}

// The rewarded hand-shake: what the callback hears for each way a video can go.
TEST(RewardedFlow, EachOutcomeReachesThePendingCallbackAtMostOnce) {
    // The ways a video can go; the loop below sets up the rig for each of them before or after the
    // load.
    enum class Do { Reward, Close, PresentFails, NothingLoaded, NoNetwork, Expired };
    struct Case {
        const char* what;
        Do action;
        std::vector<std::string> got;
        bool stillPending;
        int rewards;
    };
    // The callback hears only what the player did, the reward or an early close. Where no video
    // played it hears nothing and stays pending, so a later video can still answer it. A reward is
    // tallied only in the first row.
    const Case cases[] = {
        {"watched to the reward (reward, then close)", Do::Reward, {"a:paid"}, false, 1},
        {"closed early", Do::Close, {"a:closed"}, false, 0},
        {"fails to present", Do::PresentFails, {}, true, 0},
        {"nothing loaded", Do::NothingLoaded, {}, true, 0},
        {"no network", Do::NoNetwork, {}, true, 0},
        {"the held video expired", Do::Expired, {}, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdRig a;
        // Has to come before the request, since it decides whether that load fills.
        if (c.action == Do::NothingLoaded) a.ads->Script(AdKind::Rewarded).fill = 0;
        a.f.plugin->RequestRewardedVideoAd();
        if (c.action != Do::NothingLoaded) {
            ASSERT_TRUE(a.RewardedLoaded());
        }
        // These three changes come after the load, so the facade already counts a video as ready
        // when the show is called.
        if (c.action == Do::PresentFails) a.ads->Script(AdKind::Rewarded).presentFails = true;
        if (c.action == Do::Expired) a.ads->Drop(AdKind::Rewarded);
        if (c.action == Do::NoNetwork) a.f.plugin->isInternetAvailable = false;
        a.f.plugin->ShowRewardVideoWithCallback(a.Callback("a"));
        EXPECT_TRUE(a.got.empty()) << "no outcome inside the show call";
        a.Run(0.2);
        // The SDK sends the reward and then the close; the one "a:paid" expected shows that the
        // close adds no second outcome.
        if (c.action == Do::Reward) a.ads->Answer(true);
        if (c.action == Do::Close) a.ads->Answer(false);
        a.Run(1);
        EXPECT_EQ(a.got, c.got);
        EXPECT_EQ(a.f.plugin->HasPendingReward(), c.stillPending);
        EXPECT_EQ(sdk::AdTally::Current().rewarded.rewards, c.rewards);
        // Failing to present and finding the video expired use it up as well, so in these four
        // cases a second load follows the first.
        const bool shown = c.action == Do::Reward || c.action == Do::Close || c.action == Do::PresentFails ||
                           c.action == Do::Expired;
        if (shown) {
            EXPECT_EQ(a.ads->Loads(AdKind::Rewarded), 2) << "the next video loads";
        }
        if (c.action == Do::NoNetwork) {
            // Without a network the show stops in the game and does not reach the SDK.
            EXPECT_EQ(a.ads->Shows(AdKind::Rewarded), 0);
        }
    }
}

TEST(RewardedFlow, LateOrReorderedEventsOfOneShowAreDropped) {
    using T = ports::AdEventType;
    struct Case {
        const char* what;
        std::vector<T> events;
        std::string got;
    };
    // The first event settles the show. In the first row the close comes first, so the reward
    // after it is dropped and the callback has heard "a:closed".
    const Case cases[] = {
        {"closed then reward", {T::Closed, T::RewardEarned}, "a:closed"},
        {"reward then closed twice", {T::RewardEarned, T::Closed, T::Closed}, "a:paid"},
        {"reward twice", {T::RewardEarned, T::RewardEarned}, "a:paid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdRig a;
        a.f.plugin->RequestRewardedVideoAd();
        ASSERT_TRUE(a.RewardedLoaded());
        a.f.plugin->ShowRewardVideoWithCallback(a.Callback("a"));
        // Each show has a serial number, and events carry the number of their show; that is how
        // the adapter tells a late one from a current one.
        const int show = a.admob->RewardedShowSerial();
        // The events go straight to the adapter, so they can come in orders the SDK's own run
        // would not give.
        for (T type : c.events) {
            ports::AdEvent e;
            e.kind = AdKind::Rewarded;
            e.type = type;
            e.show = show;
            a.admob->OnSdkEvent(e);
        }
        a.Run(0.5);
        // A stale event of that show, after a newer callback was stored, reaches nobody.
        a.f.plugin->ShowRewardVideoWithCallback(a.Callback("b"));
        ports::AdEvent late;
        late.kind = AdKind::Rewarded;
        late.type = T::RewardEarned;
        late.show = show;
        a.admob->OnSdkEvent(late);
        a.Run(0.5);
        // One outcome in all: neither the extra events nor the late one has reached "a" again or
        // "b".
        EXPECT_EQ(a.got, std::vector<std::string>{c.got});
    }
}

TEST(RewardedFlow, ACallbackStoredWithNothingLoadedHearsTheNextVideo) {
    AdRig a;
    // Three seconds of loading, so the show on the next lines comes before there is a video.
    a.ads->Script(AdKind::Rewarded).latency = 3;
    a.f.plugin->RequestRewardedVideoAd();
    a.f.plugin->ShowRewardVideoWithCallback(a.Callback("first"));  // nothing loaded yet
    ASSERT_TRUE(a.RewardedLoaded());
    // The callback stored earlier is still pending, so this show answers it.
    a.f.plugin->ShowRewardedVideoAd();  // started without a callback of its own
    a.Run(a.ads->rewardSeconds + 0.5);  // the countdown pays by itself
    // Closes the video after its reward; the callback has been used by then and hears no "closed".
    a.ads->Answer(false);
    a.Run(0.5);
    EXPECT_EQ(a.got, std::vector<std::string>{"first:paid"});
    EXPECT_EQ(a.f.plugin->LoadedRewardedAd, ADS::LOADING) << "the next video was already loading";
}

TEST(AppOpenAd, ShowsOnReturnToTheForegroundOnlyWhileFreshAndOnce) {
    struct Case {
        const char* what;
        double ageHours;
        int returns;
        int shows;
    };
    // The ages lie a minute either side of four hours: 3 h 59 still shows, 4 h 01 does not. In the
    // last row the second return finds the ad on screen and starts no other.
    const Case cases[] = {
        {"3 h 59 old", 3 + 59 / 60.0, 1, 1},
        {"4 h 01 old", 4 + 1 / 60.0, 1, 0},
        {"two returns while on screen", 0.5, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The clock is fixed before the rig is built, so the ad's load time is taken from it.
        engine::DeviceClock::Set(*engine::DeviceClock::ParseLocal("2024-03-07 20:00:00"));
        AdRig a;
        ASSERT_TRUE(a.Until([&] { return a.appOpen->ad; }));
        // Ages the ad by the device clock alone, without stepping frames.
        engine::DeviceClock::Advance(c.ageHours * 3600);
        for (int i = 0; i < c.returns; ++i) {
            a.ads->SetAppState(ports::AppState::Foreground);
            a.rig.tw_.Step();
        }
        a.Run(0.5);
        EXPECT_EQ(a.ads->Shows(AdKind::AppOpen), c.shows);
        if (c.shows) {
            // The ad stays up until it is answered, and the flag is cleared only by the dismissal.
            EXPECT_TRUE(a.appOpen->isShowingAd);
            a.ads->Answer(false);
            a.Run(0.5);
            EXPECT_FALSE(a.appOpen->isShowingAd);
            EXPECT_EQ(a.ads->Loads(AdKind::AppOpen), 2) << "reloaded after the dismissal";
            EXPECT_EQ(ErrorLinesWith("Received paid event. (currency: USD, value: 1000"), 1);
        }
        // The device clock is shared by the whole process; left fixed, it would carry over into
        // the next test.
        engine::DeviceClock::UseSystemClock();
    }
}

// The first argument chooses the banner, 1 for the mini one and 0 for the medium rectangle; the
// second is the position, 1 for the bottom and 0 for the top.
TEST(Banners, ReshowingAtTheSamePositionReusesTheViewAndMovingReloadsIt) {
    AdRig a;
    a.f.plugin->ShowBanner(1, 1);  // mini banner at the bottom
    a.f.plugin->ShowBanner(1, 1);
    // Two calls but one load: the second finds the view already at that position.
    EXPECT_EQ(a.ads->Banner(1).loads, 1);
    a.f.plugin->ShowBanner(1, 0);  // to the top
    EXPECT_EQ(a.ads->Banner(1).loads, 2);
    EXPECT_EQ(a.ads->Banner(1).position, 0);
    a.f.plugin->HideBanner(1);
    EXPECT_FALSE(a.ads->Banner(1).visible);
    a.f.config->BaseData.isBannerAdAvailable = false;
    // The rectangle has not been shown before in this rig, so with the setting off no view is
    // created at all, not merely a hidden one.
    a.f.plugin->ShowBanner(0, 1);
    EXPECT_FALSE(a.ads->Banner(0).exists) << "the configuration turns the medium rectangle off";
}

TEST(RewardedFlow, AShowWithNoNetworkAtItsPositionNamesNoneAndShowsNothing) {
    struct Case {
        const char* what;
        std::vector<ADS> list;
        int index;
    };
    const Case cases[] = {{"empty list", {}, 0}, {"index past the end", {ADS::ADMOB, ADS::ADMOB}, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AdRig a;
        a.f.config->BaseData.RewardVideoAds = c.list;
        a.f.plugin->RewardedVideoAdIndex = c.index;
        // The state alone would allow a show, so it is the list position that has to stop it.
        a.f.plugin->LoadedRewardedAd = ADS::ADMOB;  // a stale state naming a network
        a.f.plugin->ShowRewardVideoWithCallback(a.Callback("a"));
        a.Run(0.5);
        // The log line names the network at the index; with none there it prints this text instead
        // of reading past the list.
        EXPECT_EQ(ErrorLinesWith("RewardedVideoAdIndex:(no network at this position)"), 1);
        EXPECT_EQ(a.ads->Shows(AdKind::Rewarded), 0);
        EXPECT_TRUE(a.f.plugin->HasPendingReward());
    }
}
