#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "tests/menu/MenuFixture.h"

using namespace menu_test;
using engine::Log;
using engine::PlayerPrefs;

namespace {
bool Shown(GameObject* page) {
    return page->transform().localScale().x == 1;
}
}  // namespace

TEST(MenuHandler, ButtonsSwitchToTheirPages) {
    struct Case {
        std::vector<const char*> presses;
        int page;       // shown afterwards; -1: the start's page stays
        int freeIndex;  // _iFreeindex afterwards
        bool spydeer;   // hero model shown afterwards
    };
    const Case cases[] = {
        {{"Btn_Settings"}, 2, 0, true},
        {{"Btn_Settings", "Btn_Home"}, 1, 0, true},
        {{"Btn_Play"}, 5, 0, false},
        {{"Btn_Play", "Set_Back"}, 1, 0, true},
        {{"Btn_Play", "Btn_CharSelect"}, 6, 0, false},
        {{"Btn_CharSelect", "Back_LevelSelect"}, 5, 0, true},
        {{"Btn_LSBack"}, 4, 0, true},
        {{"Btn_Forest"}, 5, 0, true},
        {{"Btn_FreeCoins1"}, 8, 1, true},
        {{"Btn_FreeCoins2"}, 8, 2, true},
        {{"Btn_FreeCoins2", "Btn_FreeBack"}, 4, 2, true},
        {{"Btn_FreeBack"}, 4, 0, true},
        {{"Btn_Rate"}, 9, 0, true},
        {{"Btn_Rate", "Btn_RateYes"}, 10, 0, true},
        {{"Btn_Rate", "Btn_RateNo"}, 1, 0, true},
        {{"FreeCash_Btn", "FreeCash_Back"}, 5, 0, true},
        {{"Btn_Unknown"}, 1, 0, true},
        {{"btn_play"}, 1, 0, true},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const char* p : c.presses) what += std::string(p) + " ";
        SCOPED_TRACE(what);
        Menu m;
        m.Build();
        m.tw.Step();
        for (const char* p : c.presses) m.mh->OnBtnClick(p);
        EXPECT_EQ(m.ui->Shown(), c.page);
        for (int i = 0; i < 11; ++i)
            if (i != c.page) {
                EXPECT_FALSE(Shown(m.pages[static_cast<std::size_t>(i)])) << "page " << i;
            }
        EXPECT_EQ(MenuHandler::_iFreeindex, c.freeIndex);
        EXPECT_EQ(m.mh->SpydeerMan->activeSelf(), c.spydeer);
    }
}

TEST_F(MenuTest, APageSwitchPlaysEveryExitThenOnlyTheTargetsEntry) {
    Build();
    tw.Advance(1);
    ASSERT_TRUE(OnScreen(pages[1]));
    mh->OnBtnClick("Btn_Settings");
    tw.Advance(1);
    for (GameObject* p : pages)
        if (p != pages[2]) {
            EXPECT_FALSE(OnScreen(p)) << p->name();
        }
    EXPECT_TRUE(OnScreen(pages[2]));
}

TEST_F(MenuTest, FreeCashOpensTheOverlayWithoutASwitch) {
    Build();
    tw.Step();
    mh->OnBtnClick("Btn_Play");
    tw.Advance(1);
    ASSERT_TRUE(OnScreen(pages[5]));
    mh->OnBtnClick("FreeCash_Btn");
    tw.Advance(1);
    EXPECT_TRUE(OnScreen(tw.world().Find("SocialMedia_UI")));
    EXPECT_TRUE(OnScreen(pages[5]));  // over the hero page, which stays
    EXPECT_EQ(ui->Shown(), 5);
}

TEST_F(MenuTest, FreeCoinsEntryOutlivesTheScene) {
    Build();
    tw.Step();
    mh->OnBtnClick("Btn_FreeCoins1");
    tw.world().UnloadSceneObjects();
    claim.clear();
    levelButtons.clear();
    heroModels.clear();
    Build();
    tw.Step();
    EXPECT_EQ(MenuHandler::_iFreeindex, 1);
    mh->OnBtnClick("Btn_FreeBack");
    EXPECT_EQ(ui->Shown(), 4);
}

TEST_F(MenuTest, PlainStartOpensTheMainPage) {
    PlayerPrefs::SetString("DailyCash", At(2024, 3, 7, 8).ToText());  // claimed an hour ago: no bonus
    Build();
    tw.Step();
    EXPECT_EQ(ui->Shown(), 1);
    EXPECT_TRUE(mh->SpydeerMan->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "On");
    EXPECT_EQ(CountCalls("PluginManager.SetReachedPage(0)"), 1);
    EXPECT_EQ(CountCalls("PluginManager.RequestRewardedVideoAd"), 1);
    EXPECT_TRUE(Log::Contains("its here:::MenuFalse"));
    EXPECT_FALSE(bonusPage->activeSelf());
    EXPECT_TRUE(welcome->activeSelf());  // the welcome bonus is offered until claimed
    EXPECT_EQ(signIn->text, "");
    tw.Advance(1.05);
    EXPECT_EQ(signIn->text, "Sign In");
    tw.Advance(1.0);
    EXPECT_NEAR(music->volume(), 0.75f, 1e-4);
    // The main page slid in; the others it may cover slid out.
    EXPECT_TRUE(OnScreen(pages[1]));
    for (const char* name : {"Settings_UI", "CharSel_UI", "LevelSelection_UI", "SocialMedia_UI"})
        EXPECT_FALSE(OnScreen(tw.world().Find(name))) << name;
}

TEST_F(MenuTest, StartAfterALevelOpensTheHeroPageOnce) {
    PlayerPrefs::SetString("DailyCash", At(2024, 3, 7, 8).ToText());
    StaticVariables::Is_ShowLevels = true;
    Build();
    tw.Step();
    EXPECT_EQ(ui->Shown(), 5);
    EXPECT_FALSE(StaticVariables::Is_ShowLevels);
    EXPECT_TRUE(Log::Contains("its here:::LevelsTrue"));
    EXPECT_FALSE(heroModels[0]->activeSelf());
    tw.Advance(0.12);
    EXPECT_TRUE(heroModels[0]->activeSelf());  // presented 0.1 s after the start
    // The hero page is asked in and (with the others) out; its delayed entry ends it on screen.
    tw.Advance(0.8);
    EXPECT_TRUE(OnScreen(pages[5]));
    for (const char* name : {"Menu_UI", "Settings_UI", "LevelSelection_UI", "SocialMedia_UI"})
        EXPECT_FALSE(OnScreen(tw.world().Find(name))) << name;
    EXPECT_FALSE(welcome->activeSelf());
}

TEST_F(MenuTest, DailyBonusDecidedBeforeTheMenuReadsIt) {
    Build();  // no claim recorded: the first card is offered
    tw.Step();
    EXPECT_TRUE(bonus->openThis);
    EXPECT_TRUE(bonusPage->activeSelf());
    EXPECT_TRUE(tw.world().tweens().IsTweening(*bonusPage));  // its entry, asked by the page and the menu
    EXPECT_EQ(PlayerPrefs::GetInt("DayKey"), 1);              // decided once, not by both starts
}

// The pause page and the end pages' buttons set the master volume to 1; a player who switched
// sound off keeps it off, and the menu shown again offers to switch it back on.
TEST_F(MenuTest, SwitchedOffSoundStaysOffThroughTheGamesOwnVolumeChanges) {
    Build();
    tw.Step();
    mh->SwitchSound();
    engine::AudioListener::SetVolume(1);
    EXPECT_FLOAT_EQ(engine::AudioListener::EffectiveVolume(), 0);
    soundPic->sprite.uri = "sprite:SoundOn";  // a menu built afresh shows its default picture
    mh->Start();
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "Off");
    EXPECT_EQ(soundPic->sprite.uri, "sprite:SoundOff");
    mh->SwitchSound();
    EXPECT_FLOAT_EQ(engine::AudioListener::EffectiveVolume(), 1);
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "On");
}

TEST_F(MenuTest, SoundAfterAStoredOffStartsOnAndTheFirstPressMutes) {
    PlayerPrefs::SetString("Sound", "Off");
    engine::AudioListener::SetVolume(0.4f);
    Build();
    tw.Step();
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "On");
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.4f);  // the start does not touch the volume
    mh->SwitchSound();
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "Off");
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0);
    EXPECT_EQ(soundPic->sprite.uri, "sprite:SoundOff");
    mh->SwitchSound();
    EXPECT_EQ(PlayerPrefs::GetString("Sound"), "On");
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 1);
    EXPECT_EQ(soundPic->sprite.uri, "sprite:SoundOn");
}

TEST_F(MenuTest, CoinLabelsFollowTheStoreWithinAFrame) {
    PlayerPrefs::SetInt("TotalCoins", 250);
    Build();
    EXPECT_EQ(coinsA->text, "250");  // at creation already
    tw.Step();
    PlayerPrefs::SetInt("TotalCoins", 1234);
    tw.Step();
    EXPECT_EQ(coinsA->text, "1234");
    EXPECT_EQ(coinsB->text, "1234");
}

TEST_F(MenuTest, WelcomeBonusPaysOnce) {
    PlayerPrefs::SetInt("TotalCoins", 40);
    Build();
    tw.Step();
    mh->OnBtnClick("Btn_BonusClaim");
    EXPECT_EQ(Coins(), 540);
    EXPECT_EQ(PlayerPrefs::GetInt("WelcomeBonusA"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("TotalScoreG"), 500);
    EXPECT_EQ(coinsA->text, "540");
    EXPECT_FALSE(welcome->activeSelf());
    EXPECT_EQ(ui->Shown(), 1);
    mh->OnBtnClick("Btn_BonusClaim");
    EXPECT_EQ(Coins(), 540);
}

TEST_F(MenuTest, ExitButtonOpensTheExitPage) {
    Build();
    GameObject& exitPage = Make("ExitPage", canvas);
    exitPage.AddComponent<ExitGamePage>();
    exitPage.SetActive(false);
    mh->ExitPage_UI = &exitPage;
    tw.Step();
    mh->OnBtnClick("Btn_Exit");
    EXPECT_TRUE(exitPage.activeSelf());
    exitPage.GetComponent<ExitGamePage>()->cancleQuit();
    mh->ShowExitPage();  // the facade's exit hook
    EXPECT_TRUE(exitPage.activeSelf());
}

struct MenuLoading : ::testing::Test, Menu {
    std::filesystem::path dir;
    std::unique_ptr<engine::SceneManager> scenes;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("hr_menu_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir / "scenes");
        std::ofstream(dir / "scenes" / "GameSceneLevels.json")
            << R"({"name":"GameSceneLevels","objects":[{"name":"Marker"}]})";
        scenes = std::make_unique<engine::SceneManager>(
            tw.world(), dir.string(), std::vector<std::string>{"BaseScene", "MenuScene", "GameSceneLevels"});
        PlayerPrefs::SetInt("Levels", 3);
        Build();
        tw.Step();
        tw.world().DontDestroyOnLoad(loadingPage);  // to see what the bar was given after the scene is gone
        calls.clear();
        Log::Clear();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(MenuLoading, ElementsAtOnceBackgroundAtSixTenthsLoadAtAboutOnePointSix) {
    levels->GotoGameLevelsScene(2);
    for (GameObject* item : loadItems) EXPECT_TRUE(tw.world().tweens().IsTweening(*item));
    EXPECT_EQ(StaticVariables::my_levelSelected, 2);
    EXPECT_TRUE(Log::Contains("selected level::2"));
    tw.Advance(0.55);
    EXPECT_FALSE(loadingBg->enabled());
    tw.Advance(0.1);
    EXPECT_TRUE(loadingBg->enabled());
    tw.Advance(0.85);  // 1.5 s
    EXPECT_FALSE(Log::Contains("loadScene:"));
    tw.Advance(0.15);  // 1.65 s
    EXPECT_EQ(Log::CountContaining("loadScene: GameSceneLevels"), 1u);
    ASSERT_NE(bar->AsyncOperationObj, nullptr);  // the bar shows the load
    EXPECT_GT(bar->AsyncOperationObj->progress, 0.0f);
    tw.Advance(1);
    EXPECT_EQ(scenes->ActiveSceneName(), "GameSceneLevels");
}

TEST_F(MenuLoading, ASecondLevelPressWhileLoadingLoadsTheFirstChoiceOnce) {
    levels->GotoGameLevelsScene(3);
    tw.Advance(0.3);
    levels->GotoGameLevelsScene(1);
    mh->LoadLoadingPageTo_Game();  // even a direct second start of the chain
    // The elements go on popping in: a restarted chain would have put them back to nothing.
    for (GameObject* item : loadItems) EXPECT_GT(item->transform().localScale().x, 0.5f);
    tw.Advance(0.7);
    levels->GotoGameLevelsScene(2);
    tw.Advance(1.0);
    EXPECT_EQ(StaticVariables::my_levelSelected, 3);
    EXPECT_EQ(Log::CountContaining("loadScene: GameSceneLevels"), 1u);
    EXPECT_EQ(Log::CountContaining("selected level::"), 1u);
}

TEST_F(MenuLoading, WithoutTheFlagOnlyTheBackgroundShows) {
    mh->LoadLoadingPageTo_Game();
    tw.Advance(2.0);
    EXPECT_TRUE(loadingBg->enabled());
    EXPECT_FALSE(Log::Contains("loadScene:"));
    mh->FillAmountValue(0.99f);
    EXPECT_FALSE(Log::Contains("loadScene:"));
}

// The 3D backdrop follows the page: a hero model stands only behind the hero page, the menu's own
// hero behind the main page, and the level strip, the coins pages and the rest show neither model.
TEST(MenuHandler, TheBackdropShowsOnlyThePagesOwnModel) {
    struct Case {
        std::vector<const char*> presses;  // menu buttons, or "next" for the hero page's right arrow
        int hero;                          // the hero model standing afterwards (1..6), 0: none
        bool spydeer;                      // the menu's hero shown afterwards
        bool cameraHome;                   // the camera back at the main page's place
    };
    const Case cases[] = {
        {{"Btn_Play"}, 1, false, false},
        {{"Btn_Play", "next", "next"}, 3, false, false},
        {{"Btn_Play", "next", "Btn_CharSelect"}, 0, false, false},
        {{"Btn_Play", "next", "Btn_CharSelect", "Back_LevelSelect"}, 2, false, false},
        {{"Btn_Play", "Btn_CharSelect", "Btn_LSBack"}, 0, false, false},
        {{"Btn_Play", "Btn_CharSelect", "Btn_LSBack", "Btn_FreeCoins1"}, 0, false, false},
        {{"Btn_Play", "Btn_Home"}, 0, true, true},
        {{"Btn_Play", "next", "Btn_CharSelect", "Btn_LSBack", "Btn_Home"}, 0, true, true},
        {{"Btn_Play", "FreeCash_Btn", "FreeCash_Back"}, 1, false, false},
    };
    for (const Case& c : cases) {
        std::string what;
        for (const char* p : c.presses) what += std::string(p) + " ";
        SCOPED_TRACE(what);
        Menu m;
        m.Build();
        m.tw.Step();
        for (const char* p : c.presses) {
            if (std::string(p) == "next")
                m.heroes->NextChar_Pressed();
            else
                m.mh->OnBtnClick(p);
            m.tw.Advance(0.2f);  // the hero page opens on hero 1 a moment after "Btn_Play"
        }
        m.tw.Advance(1.5f);  // every glide and turn of the camera has ended
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(m.heroModels[static_cast<std::size_t>(i - 1)]->activeSelf(), i == c.hero)
                << "hero " << i;
        EXPECT_EQ(m.mh->SpydeerMan->activeSelf(), c.spydeer);
        const engine::Vector3 at = m.camera->transform().position();
        EXPECT_EQ((at - engine::Vector3{325.7f, 4.4f, 108.8f}).Length() < 0.01f, c.cameraHome)
            << at.x << " " << at.y << " " << at.z;
    }
}
