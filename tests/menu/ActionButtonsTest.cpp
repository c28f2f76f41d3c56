/*
 * Checks what the action buttons do to the rest of the game: the exits from a mission, the
 * rewarded videos, the service calls and the web links. Apart from the test of ActionOf, each test
 * builds a world, steps it once, presses buttons by calling their methods and reads the effects
 * from the recorded calls, the preferences, StaticVariables or the log. A rewarded video takes two
 * steps: Call_RewardVideo leaves one pending outcome with the facade, and Reward::Deliver plays
 * the end of the video. The table tests make a new PlayingWorld for each row, so no flag or coin
 * carries over.
 */
#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "tests/menu/MenuFixture.h"

using namespace menu_test;
using engine::Log;
using engine::PlayerPrefs;

namespace {

// The playing scene's end pages: a mission controller (asleep: only its operations are used) and
// the action buttons.
struct PlayingWorld : MenuWorld {
    GameManager* gm = nullptr;
    BtnAct_AdsRelated* actions = nullptr;
    GameObject* loadItem = nullptr;  // pops in when the loading chain starts
    PlayingWorld() {
        GameObject& control = Make("GameManager");
        gm = &control.AddComponent<GameManager>();
        gm->SetEnabled(false);
        loadItem = &Make("LoadItem");
        loadItem->AddComponent<MoveUIBase>().popup = true;
        gm->LoadingPageStuff = {loadItem};
        // Kind 3 pays this sum: in the video test below 1000 coins become 1300.
        gm->RewardCash = 300;
        actions = &With<BtnAct_AdsRelated>("Actions");
    }
};

}  // namespace

TEST(BtnAct_AdsRelated, ExitsRestoreTimeAndSoundStartTheChainAndSetTheirFlags) {
    struct Case {
        const char* what;
        void (BtnAct_AdsRelated::*press)();
        bool menuFlag, gameFlag, showLevels;
        // Expected for this one press, since MenuWorld empties the call list for each row. The
        // exit taken at the video shows no interstitial, the other three show one.
        int interstitials;
    };
    const Case cases[] = {
        {"home", &BtnAct_AdsRelated::Home_Pressed, true, false, false, 1},
        {"home at video", &BtnAct_AdsRelated::Home_Pressed_At_V, true, false, false, 0},
        {"retry", &BtnAct_AdsRelated::Retry_Pressed, false, true, false, 1},
        {"next", &BtnAct_AdsRelated::Next_Pressed, false, true, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayingWorld w;
        w.tw.Step();
        engine::Time::timeScale = 0;  // paused
        engine::AudioListener::SetVolume(0);
        (w.actions->*c.press)();
        // A running tween on the load item is the sign that the loading chain has begun.
        EXPECT_TRUE(w.tw.world().tweens().IsTweening(*w.loadItem));
        EXPECT_EQ(StaticVariables::Is_LoadedFromMenu, c.menuFlag);
        EXPECT_EQ(StaticVariables::Is_LoadedFromGame, c.gameFlag);
        EXPECT_EQ(StaticVariables::Is_ShowLevels, c.showLevels);
        EXPECT_EQ(CountCalls("PluginManager.ShowLevelCompletedInterstitialAd"), c.interstitials);
        EXPECT_EQ(engine::Time::timeScale, 1);
        EXPECT_EQ(engine::AudioListener::volume, 1);
    }
}

TEST(BtnAct_AdsRelated, EachKindShowsOneVideoAndGrantsItsRewardOnlyWhenPaid) {
    struct Case {
        int kind;
        bool rewarded;
        int coins;          // "TotalCoins" afterwards, from 1000
        const char* toast;  // nullptr: none
        bool videoShown;
    };
    // Kind 0 adds 500 and kind 3 adds RewardCash, and neither pays when the video is closed early.
    // Kinds 5 and -1 show no video, so the paid outcome delivered to them finds nothing pending
    // and the 1000 coins stay.
    const Case cases[] = {
        {0, true, 1500, "500 Coins Added Successfully", true},
        {0, false, 1000, nullptr, true},
        {3, true, 1300, "Reward Added Successfully", true},
        {3, false, 1000, nullptr, true},
        {5, true, 1000, nullptr, false},
        {-1, true, 1000, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.rewarded ? " paid" : " closed"));
        PlayingWorld w;
        PlayerPrefs::SetInt("TotalCoins", 1000);
        w.tw.Step();
        w.actions->Call_RewardVideo(c.kind);
        EXPECT_EQ(CountCalls("PluginManager.ShowRewardedVideoAd"), c.videoShown ? 1 : 0);
        EXPECT_EQ(Reward::HasPending(), c.videoShown);
        Reward::Deliver(c.rewarded);
        EXPECT_EQ(PlayerPrefs::GetInt("TotalCoins"), c.coins);
        // The prefix count catches a toast with any text, so it also proves that an unpaid video
        // shows none. The exact match below then checks the wording.
        EXPECT_EQ(CountPrefix("PluginManager.ShowToast"), c.toast ? 1 : 0);
        if (c.toast) {
            EXPECT_EQ(CountCalls(std::string("PluginManager.ShowToast(") + c.toast + ")"), 1);
        }
        EXPECT_FALSE(Reward::HasPending());
        // Expected for kind 0 whether the video was paid or closed, and for no other kind.
        EXPECT_EQ(Log::Contains("_videotype:0"), c.kind == 0);
    }
}

// Hero 2 starts at three videos and two paid outcomes reach the page, so the label goes 3, 2, 1
// and the hero is still locked at the end.
TEST_F(MenuTest, HeroVideoOutcomesReachTheHeroPageOnceEach) {
    Build(1000, "0_3_1_3_4_5");
    tw.Step();
    heroes->NextChar_Pressed();  // hero 2: three videos
    actions->Call_RewardVideo(4);
    Reward::Deliver(true);
    EXPECT_EQ(heroes->Text_VideoCount->text, "2");
    Reward::Deliver(true);  // repeated: nobody is waiting
    EXPECT_EQ(heroes->Text_VideoCount->text, "2");
    actions->Call_RewardVideo(4);
    Reward::Deliver(false);  // closed early: nothing
    EXPECT_EQ(heroes->Text_VideoCount->text, "2");
    actions->Call_RewardVideo(4);
    actions->Call_RewardVideo(4);  // pressed twice: one pending action, one step
    Reward::Deliver(true);
    Reward::Deliver(true);
    EXPECT_EQ(heroes->Text_VideoCount->text, "1");
    EXPECT_EQ(PlayerPrefs::GetString("TotalUnlocked_Heroes"), "100000");
}

TEST_F(MenuTest, ALateOutcomeAfterTheSceneIsGoneOnlyLogs) {
    Build();
    tw.Step();
    heroes->NextChar_Pressed();
    actions->Call_RewardVideo(4);
    tw.world().UnloadSceneObjects();  // the player left the menu before the video ended
    // Cleared here so that the message looked for below can only come from the late delivery.
    Log::Clear();
    Reward::Deliver(true);
    EXPECT_TRUE(Log::Contains("hero unlock reward: no hero page in this scene"));
    EXPECT_EQ(PlayerPrefs::GetString("HeroVideoCountPrefA"), "0_3_1_3_4_5");
    // The next scene's video is its own: the old callback was used up.
    claim.clear();
    // Build appends to these lists, so the pointers to unloaded objects must go first, or index 0
    // would still name a dead one.
    levelButtons.clear();
    heroModels.clear();
    Build();
    tw.Step();
    // Starting from 0, exactly 500 shows that the coin reward ran once, and the unchanged hero
    // string shows that the earlier kind 4 action did not run with it.
    PlayerPrefs::SetInt("TotalCoins", 0);
    actions->Call_RewardVideo(0);
    Reward::Deliver(true);
    EXPECT_EQ(Coins(), 500);
    EXPECT_EQ(PlayerPrefs::GetString("HeroVideoCountPrefA"), "0_3_1_3_4_5");
}

TEST_F(MenuTest, ServiceButtonsGoThroughTheFacade) {
    Build();
    tw.Step();
    // Drops whatever building and starting recorded, because the whole list is compared below: an
    // extra call or a different order fails.
    calls.clear();
    actions->Call_Authenticate();
    actions->Call_MoreGames();
    actions->Call_FbShare();
    actions->Call_AchShow();
    actions->Call_LbShow();
    actions->Call_RateGame();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"PluginManager.GoogleSignIn", "PluginManager.MoreGames",
                                        "PluginManager.NativeShare(0)", "PluginManager.ShowAcheivments",
                                        "PluginManager.ShowLeaderboard", "PluginManager.RateUS"}));
}

TEST(BtnAct_AdsRelated, ActionsAreMadeOnceAndHoldOnlyTheirKind) {
    // ActionOf returns a reference, so equal addresses mean that the same stored callback is
    // handed out each time, not a new one per press.
    const FacadeCalls::RewardCallback* first = &BtnAct_AdsRelated::ActionOf(4);
    EXPECT_TRUE(*first);
    EXPECT_EQ(first, &BtnAct_AdsRelated::ActionOf(4));
    // A kind without an action yields an empty callback, which tests false.
    EXPECT_FALSE(BtnAct_AdsRelated::ActionOf(5));
    // Without any world the action finds nothing and only logs.
    Log::Clear();
    (*first)(true);
    EXPECT_TRUE(Log::Contains("no hero page"));
}

TEST_F(MenuTest, PrivacyAndLikeOpenTheShippedAddresses) {
    auto shipped = engine::Settings::Load(std::string(HR_SOURCE_DIR) + "/assets/settings.json", nullptr, {});
    ASSERT_TRUE(shipped.ok()) << shipped.error();
    const engine::Settings saved = engine::Settings::Current();
    engine::Settings::Current() = *shipped;
    Build();
    tw.Step();
    engine::Application::ClearOpenedURLs();
    actions->OnPrivacyPolicyClick();
    actions->Call_FBLike();
    const auto opened = engine::Application::OpenedURLs();
    // Current() is shared state, so the copy is put back as soon as the addresses are read. This
    // has to come before the ASSERT below, which leaves the function on failure and would let the
    // shipped settings leak into later tests.
    engine::Settings::Current() = saved;
    ASSERT_EQ(opened.size(), 2u);
    // rfind from position 0 can match only at the very start, so this is a prefix check.
    for (const std::string& url : opened) EXPECT_EQ(url.rfind("https://", 0), 0u) << url;
    EXPECT_NE(opened[0], opened[1]);
}
