/*
 * Plays GameManager's mission flow in a scene built in code, from start-up through riding, the
 * mission area and walking to the completed, failed, pause and loading pages. Build takes the
 * level, the hero and the bike, counted from 1, while the lists of heroes, parked bikes and level
 * objects count from 0. Outcomes travel through StaticVariables flags, which tests set or read
 * around a call. Delayed effects are pinned by advancing the clock to just before and just after
 * they are due, and PluginManager calls are checked through a recorded list.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/SceneManager.h"
#include "tests/gameplay/MissionScene.h"

using engine::Log;
using engine::PlayerPrefs;
using gameplay_test::Called;
using gameplay_test::calls;
using gameplay_test::CountCalls;
using gameplay_test::MissionScene;

namespace {

// Serves the tests that need one scene; the table tests make a MissionScene per row instead, so
// that each row starts with its own objects.
struct Mission : ::testing::Test, MissionScene {};

TEST(MissionCases, StartClearsTheLevelFlagsShowsTheChosenHeroAndPicksTheSkyByParity) {
    for (auto [level, sky] : {std::pair{3, "material:SkyOdd"}, std::pair{4, "material:SkyEven"}}) {
        SCOPED_TRACE(level);
        MissionScene m;
        // Raised beforehand so that the checks below show start-up lowering the flags, not flags
        // that were down anyway.
        StaticVariables::Is_LevelFailed = StaticVariables::Is_LevelComplete = true;
        StaticVariables::Is_DownLevelsON = StaticVariables::Is_TimeFail = true;
        m.Build(level, 2, 1);
        EXPECT_FALSE(StaticVariables::Is_LevelFailed || StaticVariables::Is_LevelComplete ||
                     StaticVariables::Is_DownLevelsON || StaticVariables::Is_TimeFail);
        EXPECT_EQ(GameManager::PresentLevel, level);
        EXPECT_EQ(GameManager::Instance.Get(), m.gm);
        EXPECT_EQ(engine::RenderSettings::skybox.uri, sky);
        EXPECT_TRUE(m.heroes[1]->activeSelf());
        EXPECT_FALSE(m.heroes[0]->activeSelf());
        EXPECT_FALSE(m.help->activeSelf());
        EXPECT_FALSE(m.timerBg->activeSelf());
        EXPECT_TRUE(m.stage->isPlaying());
        EXPECT_EQ(m.stage->transform().parent()->parent(), &m.gm->HeroCam->transform());
        // Comparing the whole list also fixes the order of the two calls and rules out further
        // ones during start-up.
        EXPECT_EQ(calls, (std::vector<std::string>{"PluginManager.RequestInterstitial",
                                                   "PluginManager.SetReachedPage(1)"}));
    }
}

TEST_F(Mission, SpawnCopiesTheRidingBikeOntoTheParkedOneAndHidesThatOne) {
    Build(3, 2, 4);
    engine::GameObject* dummy = parked[3];
    gm->Spawn_MyPlayer_withBike();
    engine::GameObject* bike = gm->Player.Get();
    ASSERT_NE(bike, nullptr);
    // Riding uses a copy: the template stays apart, and the copy takes over the parked bike's
    // position.
    EXPECT_NE(bike, bikeTemplate);
    EXPECT_TRUE(bike->activeInHierarchy());
    EXPECT_EQ(bike->transform().position(), dummy->transform().position());
    EXPECT_NEAR(bike->transform().eulerAngles().y, 40, 1e-3);
    // The parked bike is not deactivated here but scaled to nothing with its collider off, so it
    // can be neither seen nor hit.
    EXPECT_EQ(dummy->transform().localScale(), engine::Vector3(0, 0, 0));
    EXPECT_FALSE(dummy->GetComponent<engine::BoxCollider>()->enabled());
    EXPECT_TRUE(vehicleCam->activeSelf());
    EXPECT_FALSE(character->activeSelf());
    EXPECT_FALSE(joystick->gameObject().activeSelf());
    EXPECT_TRUE(playArea->gameObject().activeSelf());
    for (int i = 0; i < 12; ++i) EXPECT_EQ(levels[i]->activeSelf(), i == 2) << i;
    // At start-up the stage music hung two levels below HeroCam; it moves over to the camera now
    // in use.
    EXPECT_EQ(stage->transform().parent()->parent(), &vehicleCam->transform());
    EXPECT_FALSE(controls->activeSelf());
    tw.Advance(2.9);
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_EQ(stars->MyPlayer.Get(), nullptr);
    tw.Advance(0.2);
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_EQ(stars->MyPlayer.Get(), bike);  // the ring objective follows the riding bike from now on
}

TEST(MissionCases, HelpPageComesThreeSecondsAfterTheBikeOnlyInEvenLevelsFromFour) {
    // Level 2 is even yet shows no page, so parity alone does not decide; 4 and 12 are even and do
    // show it.
    const std::pair<int, bool> cases[] = {{1, false}, {2, false}, {3, false},
                                          {4, true},  {9, false}, {12, true}};
    for (auto [level, shown] : cases) {
        SCOPED_TRACE(level);
        MissionScene m;
        m.Build(level, 1, 1);
        m.gm->Spawn_MyPlayer_withBike();
        m.tw.Advance(2.9);
        EXPECT_FALSE(m.help->activeSelf());
        m.tw.Advance(0.2);
        EXPECT_EQ(m.help->activeSelf(), shown);
        // The gameplay UI gives way to the help page, so exactly one of the two is on at this
        // point.
        EXPECT_EQ(m.gameplayUi->enabled(), !shown);
        if (shown) {
            EXPECT_TRUE(m.matter[level - 1]->activeSelf());
        }
    }
}

TEST_F(Mission, HelpClosedBeforeTheGateStartsNoTimerAndClosingItAtTheGateDoes) {
    Build(4, 1, 1);
    gm->Spawn_MyPlayer_withBike();
    tw.Advance(3.1);
    ASSERT_TRUE(help->activeSelf());
    // Is_DownLevelsON has not been raised yet, so closing the page brings back the gameplay UI but
    // leaves the clock stopped.
    gm->OffHelpPage();
    EXPECT_FALSE(help->activeSelf());
    EXPECT_FALSE(timerBg->activeSelf());
    EXPECT_TRUE(gameplayUi->enabled());
    EXPECT_FALSE(timer->TimerCanRun);
    EXPECT_FALSE(Log::Contains("level:4"));

    StaticVariables::Is_DownLevelsON = true;
    gm->ChangeCamAndMapAssign();
    EXPECT_TRUE(help->activeSelf());
    EXPECT_TRUE(matter[3]->activeSelf());
    for (int i = 0; i < 12; ++i)
        if (i != 3) {
            EXPECT_FALSE(matter[i]->activeSelf()) << i;
        }
    gm->OffHelpPage();
    EXPECT_TRUE(timerBg->activeSelf());
    EXPECT_TRUE(timer->TimerCanRun);
    EXPECT_EQ(timer->TimeInSec, 60);
    EXPECT_TRUE(Log::Contains("level:4|sec:60"));
    // Lets the clock run first, so that a reading of 60 afterwards comes from a restart and not
    // from an untouched value.
    tw.Advance(10);
    gm->OffHelpPage();  // each closing restarts the limit
    EXPECT_EQ(timer->TimeInSec, 60);
}

TEST_F(Mission, TimeLimitsFollowTheLevelTableAndALevelWithoutOneKeepsTheClock) {
    Build(7, 1, 1);
    EnterMissionArea();
    EXPECT_EQ(timer->TimeInSec, 90);
    // Level 13 has no time limit of its own, so the 42 written next must survive the call.
    GameManager::PresentLevel = 13;
    timer->TimeInSec = 42;
    gm->LevelsTimeSettings();
    EXPECT_EQ(timer->TimeInSec, 42);
}

TEST(MissionCases, RewardTitleAndCoinsFollowThePassCount) {
    struct Case {
        int pass, title, coins;
        bool doubledShown;
    };
    // Up to 5 passes give title 0, 6 and 7 give title 1, and 8 to 12 give title 2, at 100 coins a
    // pass: 7 passes on a balance of 50 make 750. With 13 there is no title and no reward, yet the
    // doubling button shows; 0 passes hide it.
    const Case cases[] = {
        {0, 0, 0, false},  {1, 0, 100, true},   {5, 0, 500, true},   {6, 1, 600, true}, {7, 1, 700, true},
        {8, 2, 800, true}, {10, 2, 1000, true}, {12, 2, 1200, true}, {13, -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass);
        MissionScene m;
        m.Build(2, 1, 1);
        PlayerPrefs::SetInt("TotalCoins", 50);
        m.Complete(c.pass);
        EXPECT_TRUE(m.complete->activeSelf());
        EXPECT_TRUE(m.CompletePageEntering());
        EXPECT_EQ(m.ActiveTitle(), c.title);
        EXPECT_EQ(m.Coins(), 50 + c.coins);
        EXPECT_EQ(m.gm->RewardCash, c.coins);
        if (c.title >= 0) {
            EXPECT_EQ(m.reward->text, std::to_string(c.coins));
        }
        // myCount ends as the reward's value up to 12 passes (700 for 7) and keeps the bare count
        // beyond that, so 13 stays 13.
        EXPECT_EQ(m.gm->myCount, c.pass <= 12 ? 100 * c.pass : c.pass);
        EXPECT_EQ(m.cashLabels[1]->text, std::to_string(50 + c.coins));
        EXPECT_EQ(m.doubled->activeSelf(), c.doubledShown);
        EXPECT_TRUE(Log::Contains("how much cold::" + std::to_string(c.pass)));
        EXPECT_EQ(Log::CountContaining("its update cash"), 2u);
        EXPECT_FALSE(m.joystick->gameObject().activeSelf());
        EXPECT_TRUE(m.end->isPlaying());
        EXPECT_FALSE(m.stage->isPlaying());
    }
}

TEST(MissionCases, CompletingTheHighestUnlockedLevelUnlocksTheNext) {
    struct Case {
        int level, stored, want;
    };
    // The stored value grows by one when it equals the level played: 7 with 7 gives 8, while 5
    // with 7 stays at 7. It does not stop at 12, since 13 with 13 gives 14.
    const Case cases[] = {{12, 12, 13}, {7, 7, 8}, {5, 7, 7}, {1, 12, 12}, {13, 13, 14}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        MissionScene m;
        m.Build(c.level, 1, 1);
        PlayerPrefs::SetInt("Levels", c.stored);
        m.Complete(3);
        EXPECT_EQ(PlayerPrefs::GetInt("Levels"), c.want);
        EXPECT_EQ(m.Coins(), 300);  // a replay still pays
    }
}

TEST_F(Mission, ASecondCompletionInTheSameLevelPaysAgain) {
    Build(6, 1, 1);
    PlayerPrefs::SetInt("Levels", 6);
    // The first call pays 400 and raises Levels to 7; the second pays another 400 but finds level
    // 6 below the stored 7.
    Complete(4);
    Complete(4);
    EXPECT_EQ(Coins(), 800);
    EXPECT_EQ(PlayerPrefs::GetInt("Levels"), 7);  // level 6 is no longer the highest
}

TEST_F(Mission, CompletionAfterATimeOutPlaysTheEndMusicButShowsAndGrantsNothing) {
    Build(3, 1, 1);
    PlayerPrefs::SetInt("Levels", 3);
    PlayerPrefs::SetInt("TotalCoins", 10);
    const std::string post = "PluginManager.PushScoreToLeaderboard(HRCOINSLEADERBOARD,10)";
    // Raised before the completion arrives, so the failure comes first and must win over it.
    StaticVariables::Is_LevelFailed = true;
    Complete(10);
    EXPECT_TRUE(end->isPlaying());
    EXPECT_TRUE(Called("PluginManager.SetReachedPage(8)"));
    EXPECT_FALSE(complete->activeSelf());
    EXPECT_FALSE(CompletePageEntering());
    EXPECT_EQ(Coins(), 10);
    EXPECT_EQ(PlayerPrefs::GetInt("Levels"), 3);
    EXPECT_EQ(CountCalls(post), 0);
    tw.Advance(1.05);
    EXPECT_EQ(CountCalls(post), 1);  // the leaderboard still gets the balance

    gm->LevelFail_Page();  // failed and complete: no failed page either
    EXPECT_FALSE(wasted->activeSelf());
    tw.Advance(2.5);
    EXPECT_FALSE(fail->activeSelf());
}

TEST(MissionCases, FailedPageSaysOutOfTimeOnlyForATimeOut) {
    for (bool timeOut : {true, false}) {
        SCOPED_TRACE(timeOut);
        MissionScene m;
        m.Build(5, 1, 1);
        // The leftover text shows that a failure without a time-out clears the label instead of
        // leaving it alone.
        m.outTime->SetText("stale");
        StaticVariables::Is_TimeFail = timeOut;
        StaticVariables::Is_LevelFailed = true;
        m.gm->LevelFail_Page();
        EXPECT_EQ(m.outTime->text, timeOut ? "Out   of    time!" : "");
        EXPECT_TRUE(m.wasted->activeSelf());
        EXPECT_FALSE(m.doubled->activeSelf());
        EXPECT_FALSE(m.fail->activeSelf());
        EXPECT_TRUE(m.end->isPlaying());
        // The wasted notice is up at once, but the failed page follows two seconds later; 1.9 and
        // 2.1 seconds bracket that delay.
        m.tw.Advance(1.9);
        EXPECT_FALSE(m.fail->activeSelf());
        m.tw.Advance(0.2);
        EXPECT_TRUE(m.fail->activeSelf());
        EXPECT_TRUE(Called("PluginManager.SetReachedPage(9)"));
        EXPECT_TRUE(Called("PluginManager.ShowLevelFailedInterstitialAd"));
    }
}

TEST_F(Mission, RunningOutOfTimeInTheMissionAreaEndsOnTheFailedPage) {
    Build(1, 1, 1);
    // The table is indexed by the level itself, so entry 1 belongs to level 1. It is shortened
    // before the mission area is entered, because the clock takes its limit from there on.
    gm->TimeLevel_Values[1] = 1;
    gm->Spawn_MyPlayer_withBike();
    EnterMissionArea();
    tw.Advance(1.1);
    EXPECT_TRUE(StaticVariables::Is_TimeFail);
    EXPECT_TRUE(StaticVariables::Is_LevelFailed);
    EXPECT_TRUE(wasted->activeSelf());
    EXPECT_EQ(outTime->text, "Out   of    time!");
    tw.Advance(2.1);
    EXPECT_TRUE(fail->activeSelf());
}

TEST_F(Mission, DoubledRewardAddsTheRewardOnceMoreAndHidesItsButton) {
    Build(2, 1, 1);
    Complete(7);
    ASSERT_EQ(Coins(), 700);
    // Adds the 700 just earned a second time, on top of the balance that already includes it,
    // hence 1400.
    gm->DoubledReward();
    EXPECT_EQ(Coins(), 1400);
    EXPECT_FALSE(doubled->activeSelf());
    EXPECT_EQ(cashLabels[0]->text, "1400");
    EXPECT_TRUE(Log::Contains("mycount0"));
}

TEST_F(Mission, CameraRequestsSwitchTheFollowBehavioursAndSetTheChaseValues) {
    Build(3, 1, 1);
    gm->Spawn_MyPlayer_withBike();
    auto* smooth = vehicleCam->GetComponent<engine::SmoothFollow>();
    auto* follow = vehicleCam->GetComponent<CameraFollow>();
    auto values = [&] {
        return std::vector<float>{smooth->distance, smooth->height, smooth->heightDamping,
                                  smooth->rotationDamping};
    };
    // Same order as values(): distance, height, height damping, rotation damping. The two views
    // differ in the first two numbers alone.
    const std::vector<float> normal{2.7f, 2.91f, 250, 200}, wide{10, 8, 250, 200};

    gm->ChangeCamAtRamp();
    EXPECT_EQ(vehicleCam->transform().parent(), nullptr);
    EXPECT_TRUE(smooth->enabled());
    EXPECT_FALSE(follow->enabled());
    EXPECT_TRUE(ramp->isPlaying());
    EXPECT_TRUE(Log::Contains("OnrampSound"));
    tw.Advance(1.05);
    EXPECT_EQ(values(), normal);

    gm->ChangeCamAfterAtStunt();
    EXPECT_FALSE(smooth->enabled());
    EXPECT_TRUE(follow->enabled());
    EXPECT_EQ(CameraFollow::camviewvalue, 3);

    // The ramp call already detached the camera, so it is given a parent again to show that the
    // next call detaches it as well.
    vehicleCam->transform().SetParent(&rig->transform());
    gm->ChangeCamAtCarsCold();
    EXPECT_EQ(vehicleCam->transform().parent(), nullptr);
    EXPECT_TRUE(smooth->enabled());
    EXPECT_EQ(values(), wide);
    // The wide view holds for three seconds here and for five after ChangeCamAtFlyPlane; then the
    // normal values return.
    tw.Advance(2.9);
    EXPECT_EQ(values(), wide);
    tw.Advance(0.2);
    EXPECT_EQ(values(), normal);

    gm->ChangeCamAtFlyPlane();
    EXPECT_EQ(values(), wide);
    tw.Advance(4.9);
    EXPECT_EQ(values(), wide);
    tw.Advance(0.2);
    EXPECT_EQ(values(), normal);

    gm->ChangeCamAndMapAssign();
    EXPECT_FALSE(smooth->enabled());
    EXPECT_TRUE(follow->enabled());
    EXPECT_EQ(CameraFollow::camviewvalue, 1);
    EXPECT_TRUE(missionMap->activeSelf());
    EXPECT_TRUE(mapView->activeSelf());
    EXPECT_TRUE(city->isPlaying());
    EXPECT_FALSE(ramp->isPlaying());
    EXPECT_TRUE(Log::Contains("its trigging in city"));
}

TEST_F(Mission, MissionAreaEntryAfterTheEndDoesNothing) {
    Build(3, 1, 1);
    StaticVariables::Is_LevelFailed = true;
    gm->ChangeCamAndMapAssign();
    EXPECT_FALSE(missionMap->activeSelf());
    EXPECT_FALSE(help->activeSelf());
    EXPECT_FALSE(city->isPlaying());
}

TEST_F(Mission, MusicTweensTheNewSourceToNinetyPercent) {
    Build(3, 1, 1);
    city->SetVolume(0.1f);
    gm->On_CitySound();
    EXPECT_TRUE(city->isPlaying());
    EXPECT_FALSE(stage->isPlaying());
    // On the way from 0.1 to 0.9 a linear tween would stand at 0.5 by half time, so a value above
    // that shows the easing.
    tw.Advance(0.5);
    EXPECT_GT(city->volume(), 0.5f);  // ease-out: most of the way by half time
    EXPECT_LT(city->volume(), 0.9f);
    tw.Advance(0.6);
    EXPECT_FLOAT_EQ(city->volume(), 0.9f);

    end->SetVolume(0.3f);
    gm->For_LC_Sounds();  // no tween
    tw.Advance(1);
    EXPECT_FLOAT_EQ(end->volume(), 0.3f);
    EXPECT_FALSE(city->isPlaying());
}

TEST(MissionCases, LeavingTheBikePutsTheHeroAtTheLevelsPlaceAndMovesTheTarget) {
    // Pairs a level with an index into spawnPlaces; -1 marks the levels that leave the hero where
    // it stands.
    const std::pair<int, int> cases[] = {{5, 1}, {7, 3}, {9, 0}, {11, 2}, {3, -1}, {12, -1}};
    for (auto [level, place] : cases) {
        SCOPED_TRACE(level);
        MissionScene m;
        m.Build(level, 3, 1);
        m.gm->Spawn_MyPlayer_withBike();
        // Gives the levels without a spawn place a known position, which must still hold after the
        // hero gets off the bike.
        m.heroes[2]->transform().SetPosition({1, 2, 3});
        // Target 1 of every level is where the mission icon goes once the hero is on foot.
        std::vector<engine::ObjectRef> places{&m.Obj("Target0"), &m.Obj("Target1")};
        // Filled before the switch to walking, because that call points the minimap at the current
        // level's second target, index 1.
        m.targets->Total_levels.assign(12, levelsData{places});
        m.minimap->_icon = &m.Obj("MissionIcon", false);
        m.missionMap->SetActive(true);
        m.tw.Step();
        m.gm->MyPlayer_WithOutBike();
        engine::Vector3 want =
            place >= 0 ? m.spawnPlaces[place]->transform().position() : engine::Vector3(1, 2, 3);
        EXPECT_EQ(m.heroes[2]->transform().position(), want);
        EXPECT_EQ(m.thief->activeSelf(), level == 7);
        EXPECT_EQ(Log::Contains("just find theif and running"), level == 7);
        EXPECT_FALSE(m.gm->Player->activeSelf());
        EXPECT_FALSE(m.vehicleCam->activeSelf());
        EXPECT_TRUE(m.character->activeSelf());
        EXPECT_TRUE(m.joystick->gameObject().activeSelf());
        EXPECT_EQ(m.minimap->player.Get(), m.heroes[2]);  // the map follows the hero now
        EXPECT_EQ(m.suitcases->MyPlayer.Get(), m.heroes[2]);
        EXPECT_EQ(m.minimap->_Place.Get(), places[1].Get());
        // The icon is drawn after the target moved, and the radar points at it.
        EXPECT_EQ(m.minimap->_ref2.Get(), places[1].Get());
        ASSERT_NE(m.minimap->_Missionref.Get(), nullptr);
        EXPECT_EQ(m.minimap->_Missionref.Get()->transform().position().x,
                  places[1].Get()->transform().position().x);
        EXPECT_TRUE(Log::Contains("reassigned here"));
    }
}

TEST(MissionCases, AchievementsForTheFirstLevelAndForOwnedBikesFromThree) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        MissionScene m;
        m.Build(level, 1, 1);
        // The owned bikes are 1, 2, 3, 4 and 10. From bike 3 on, bike n gives achievement n - 1,
        // so 3, 4 and 10 give 2, 3 and 9; bike 2 gives none, and number 1 belongs to level 1.
        PlayerPrefs::SetString("TotalUnlocked_Bike", "1111000001");
        // Start-up records calls of its own; dropping them lets the complete list be compared
        // below.
        calls.clear();
        m.gm->CheckAch_Unlock();
        std::vector<std::string> want;
        if (level == 1) want.push_back("PluginManager.UnlockAchievment(HRACHIEVEMENT00001)");
        for (const char* n : {"2", "3", "9"})
            want.push_back(std::string("PluginManager.UnlockAchievment(HRACHIEVEMENT0000") + n + ")");
        EXPECT_EQ(calls, want);
    }
}

TEST_F(Mission, PauseStopsTimeAndSoundAndResumeRestoresThem) {
    Build(3, 1, 1);
    // Switched on by hand, since in play the controls appear three seconds after the bike is
    // spawned, and no bike is spawned here.
    controls->SetActive(true);
    gm->Pause_Show();
    EXPECT_TRUE(pause->activeSelf());
    EXPECT_FALSE(controls->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 0);
    EXPECT_EQ(engine::AudioListener::volume, 0);
    gm->Pause_Hide();
    EXPECT_FALSE(pause->activeSelf());
    EXPECT_TRUE(controls->activeSelf());
    EXPECT_EQ(engine::Time::timeScale, 1);
    EXPECT_EQ(engine::AudioListener::volume, 1);
}

// Adds a SceneManager working on two tiny scene files, so that a load really happens and the
// active scene can be checked afterwards. The folder name holds the process id and the test name,
// which keeps simultaneous runs out of each other's files.
struct Loading : ::testing::Test, MissionScene {
    std::filesystem::path dir;
    std::unique_ptr<engine::SceneManager> scenes;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("hr_gameplay_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "scenes");
        for (const char* name : {"MenuScene", "GameSceneLevels"})
            std::ofstream(dir / "scenes" / (std::string(name) + ".json"))
                << R"({"name":")" << name << R"(","objects":[{"name":"Marker"}]})";
        // Shares the world the mission scene is built in, so a load takes that scene's objects
        // away.
        scenes = std::make_unique<engine::SceneManager>(
            tw.world(), dir.string(), std::vector<std::string>{"BaseScene", "MenuScene", "GameSceneLevels"});
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(Loading, ChainShowsTheLoadingPageAndLoadsOnlyWhenItsFlagIsSet) {
    struct Case {
        bool toMenu, flag;
        const char* scene;
    };
    const Case cases[] = {{true, true, "MenuScene"},
                          {true, false, nullptr},
                          {false, true, "GameSceneLevels"},
                          {false, false, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.toMenu ? "menu" : "reload") + (c.flag ? " flagged" : " unflagged"));
        Build(3, 1, 1);
        engine::GameObject* barObject = tw.world().Find("LoadingBar");
        tw.world().DontDestroyOnLoad(barObject);  // to see what it was given after the scene is gone
        auto* bar = barObject->GetComponent<ProgressBar>();
        calls.clear();
        Log::Clear();
        // The flag is set after the call and still decides the outcome, because it is consulted
        // when the load falls due, about 1.6 seconds on.
        if (c.toMenu)
            gm->LoadLoadingPageTo_Game();
        else
            gm->LoadLoadingPageToGame_FromGame();
        (c.toMenu ? StaticVariables::Is_LoadedFromMenu : StaticVariables::Is_LoadedFromGame) =
            c.flag;  // set just after
        for (engine::GameObject* item : loadingItems) EXPECT_TRUE(tw.world().tweens().IsTweening(*item));
        // Measured from the call, the background is off at 0.55 seconds and on at 0.65; no load
        // has begun at 1.55, and a flagged one has by 1.7.
        tw.Advance(0.55);
        EXPECT_FALSE(loadingBg->enabled());
        tw.Advance(0.1);
        EXPECT_TRUE(loadingBg->enabled());
        EXPECT_TRUE(loadingPage->activeSelf());
        tw.Advance(0.9);
        EXPECT_FALSE(Log::Contains("loadScene:"));
        tw.Advance(0.15);
        if (c.scene) {
            EXPECT_EQ(Log::CountContaining(std::string("loadScene: ") + c.scene), 1u);
            ASSERT_NE(bar->AsyncOperationObj, nullptr);
            EXPECT_GT(bar->AsyncOperationObj->progress, 0.0f);
        } else {
            EXPECT_FALSE(Log::Contains("loadScene:"));
            EXPECT_EQ(bar->AsyncOperationObj, nullptr);
        }
        tw.Advance(1);
        if (c.scene) {
            EXPECT_EQ(scenes->ActiveSceneName(), c.scene);
        }
        // The bar was exempted from scene unloading, so it is destroyed by itself; otherwise the
        // next round's Find could return the old one.
        tw.world().DestroyImmediate(barObject);
        tw.world().UnloadSceneObjects();
        // Each round sets just one of the two load flags, so the other could carry over from an
        // earlier round without this reset.
        StaticVariables::Reset();
        // These lists hold pointers to objects that are now gone, and the same fixture is built
        // again in the next round.
        levels.clear(), heroes.clear(), parked.clear(), titles.clear(), matter.clear(), spawnPlaces.clear();
        loadingItems.clear();
    }
}

// No facade, no objectives, no minimap, no loading bar, no page animators: every step still runs.
TEST_F(Mission, TheSceneRunsWithoutItsOptionalPieces) {
    Build(7, 1, 1, /*standIns=*/false);
    gm->Spawn_MyPlayer_withBike();
    // Long enough for the work due three seconds after the spawn to run; the later waits do the
    // same for the camera's return and the delayed leaderboard post.
    tw.Advance(3.1);
    gm->ChangeCamAtRamp();
    gm->ChangeCamAfterAtStunt();
    gm->ChangeCamAtCarsCold();
    tw.Advance(3.1);
    EnterMissionArea();
    gm->MyPlayer_WithOutBike();
    Complete(5);
    gm->CheckAch_Unlock();
    tw.Advance(1.1);
    EXPECT_TRUE(complete->activeSelf());
    EXPECT_EQ(Coins(), 500);
    EXPECT_TRUE(doubled->activeSelf());
    EXPECT_TRUE(thief->activeSelf());
    // Looks back over the whole run, delayed steps included: none of them may have logged an error
    // for want of an optional piece.
    EXPECT_EQ(Log::Count(engine::LogLevel::Error), 0u);
}

}  // namespace
