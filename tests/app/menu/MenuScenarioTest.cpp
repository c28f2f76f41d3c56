// The menu through the real program and the real scene documents, offline: the program starts in
// "BaseScene" and the menu is loaded as the start-up hands over to it. Widgets are found through the
// controllers' reference fields, which the driver reads as object paths.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/app/GameProcess.h"

using nlohmann::json;

namespace {

struct Menu {
    GameProcess game;

    json Ok(const json& request) {
        json a = game.Send(request);
        EXPECT_TRUE(a.value("ok", false)) << request.dump() << " -> " << a.dump();
        return a;
    }
    void Step(int frames) { Ok({{"cmd", "step"}, {"frames", frames}}); }
    // Offline start-up in "BaseScene" until its hand-off shows the menu (the first menu start).
    void Boot() {
        Ok({{"cmd", "network"}, {"reachable", "none"}});
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Ok({{"cmd", "scene"}})["scene"] != "MenuScene") {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "start-up never reached the menu";
            Step(2);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        Step(2);
        EXPECT_EQ(Get("/PluginManager", "PluginManager", "isInternetAvailable"), false);
    }
    // A first start shows the daily bonus over the welcome panel: claimed by pointer, as a person does.
    void BootAndClaim() {
        Boot();
        Click("/Canvas/DailyBonus_UI/Day1/Claim");
        Click("/Canvas/Menu_UI/WelcomeBonus/Btn_BonusClaim");
    }
    void LoadMenu() {
        Ok({{"cmd", "load"}, {"scene", "MenuScene"}});
        Step(2);
    }
    json Get(const std::string& path, const std::string& component, const std::string& field) {
        return Ok({{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}})["value"];
    }
    json Static(const std::string& name) { return Ok({{"cmd", "get"}, {"static", name}})["value"]; }
    // A reference field of a controller: the path of the object it names.
    std::string Ref(const std::string& path, const std::string& component, const std::string& field) {
        return Get(path, component, field).get<std::string>();
    }
    // As a person does: waits for the button to be on screen and uncovered, then presses its centre.
    void Click(const std::string& path) {
        json a = game.Press(path);
        EXPECT_TRUE(a.value("ok", false)) << path << " -> " << a.dump();
    }
    json Prefs() { return Ok({{"cmd", "prefs"}})["prefs"]; }
    int Coins() { return Prefs().value("TotalCoins", 0); }
    int ShownPage() { return Get("/MenuControl", "UI_Handler", "shownPage").get<int>(); }
    void Deliver(bool rewarded) {
        Ok({{"cmd", "call"},
            {"path", "/PluginManager"},
            {"component", "PluginManager"},
            {"method", "VideoWatchedSuccessfully"},
            {"arg", rewarded}});
    }
};

}  // namespace

TEST(MenuScenario, SevenMenuStartsADayApartPayTheCardsInTurn) {
    Menu m;
    m.Ok({{"cmd", "clock"}, {"set", "2024-03-07T20:00:00"}});
    m.Boot();
    const int pays[] = {100, 200, 300, 400, 500, 600, 600};
    int total = 0;
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        if (day > 0) m.LoadMenu();
        ASSERT_EQ(m.Get("/Canvas/DailyBonus_UI", "DailyBonusPage", "openThis"), true);
        const std::vector<json> claims = m.Get("/Canvas/DailyBonus_UI", "DailyBonusPage", "ClaimButtons");
        const int card = std::min(day, 5);
        m.Click(claims.at(static_cast<std::size_t>(card)).get<std::string>());
        total += pays[day];
        EXPECT_EQ(m.Coins(), total);
        EXPECT_EQ(m.Prefs().value("DayKey", 0), std::min(day + 1, 6));
        m.Step(1);
        EXPECT_EQ(m.Get(m.Ref("/MenuControl", "MenuHandler", "Menu_UI") + "/Coins", "Text", "text"),
                  std::to_string(total));
        // Back the same day: nothing more to claim.
        m.LoadMenu();
        EXPECT_EQ(m.Get("/Canvas/DailyBonus_UI", "DailyBonusPage", "openThis"), false);
        m.Ok({{"cmd", "clock"}, {"advance", 86400}});
    }
    EXPECT_EQ(total, 2700);
}

TEST(MenuScenario, AHeroBoughtAndAnotherUnlockedByVideoOutcomes) {
    Menu m;
    m.Ok({{"cmd", "prefs_set"}, {"key", "TotalCoins"}, {"value", 900}});
    m.BootAndClaim();  // 100 + 500 more
    m.Click("/Canvas/Menu_UI/Btn_Play");
    m.Step(2);
    EXPECT_EQ(m.ShownPage(), 5);
    const std::string right = m.Ref("/MenuControl", "MenuHandler", "RightArrow");
    const std::string buy = m.Ref("/HeroSelection", "CharSelection", "Btn_Buy");
    const std::string video = m.Ref("/HeroSelection", "CharSelection", "Btn_WatchVideo");
    const std::string count = m.Ref("/HeroSelection", "CharSelection", "Text_VideoCount");
    m.Click(right);
    m.Click(buy);  // hero 2: 1,500 coins, all of them
    EXPECT_EQ(m.Coins(), 0);
    EXPECT_EQ(m.Prefs()["TotalUnlocked_Heroes"], "110000");
    m.Ok({{"cmd", "advance"}, {"seconds", 1.1}});
    EXPECT_EQ(m.Get(m.Ref("/HeroSelection", "CharSelection", "AvailCash_Text"), "Text", "text"), "0");
    m.Click(right);  // hero 3: four videos
    m.Step(1);
    EXPECT_EQ(m.Get(count, "Text", "text"), "4");
    m.Click(video);
    m.Deliver(false);  // closed early
    EXPECT_EQ(m.Get(count, "Text", "text"), "4");
    for (int left = 3; left >= 0; --left) {
        m.Click(video);
        m.Deliver(true);
        m.Deliver(true);  // a repeated outcome finds nobody waiting
        EXPECT_EQ(m.Get(count, "Text", "text"), std::to_string(left));
    }
    EXPECT_EQ(m.Prefs()["TotalUnlocked_Heroes"], "111000");
    EXPECT_EQ(m.Prefs()["HeroVideoCountPrefA"], "0_3_0_5_6_8");
}

TEST(MenuScenario, ALevelChosenLoadsTheGameAndNextLandsOnTheHeroPage) {
    Menu m;
    m.BootAndClaim();
    m.Click("/Canvas/Menu_UI/Btn_Play");
    m.Click(m.Ref("/HeroSelection", "CharSelection", "Btn_Select"));
    EXPECT_EQ(m.ShownPage(), 6);
    const std::vector<json> levels = m.Get("/LevelSelection", "LevelSelectionManager", "LevelsParent");
    m.Click(levels.at(1).get<std::string>());  // level 2: locked
    m.Click(levels.at(0).get<std::string>());
    m.Click(levels.at(0).get<std::string>());  // a second press while loading
    EXPECT_EQ(m.Static("StaticVariables.my_levelSelected"), 1);
    m.Ok({{"cmd", "advance"}, {"seconds", 2.0}});
    EXPECT_EQ(m.Ok({{"cmd", "scene"}})["scene"], "GameSceneLevels");
    // The level's end: the reward and the next level as the mission controller stores them, then Next.
    m.Ok({{"cmd", "prefs_set"}, {"key", "TotalCoins"}, {"value", 700}});
    m.Ok({{"cmd", "prefs_set"}, {"key", "Levels"}, {"value", 2}});
    m.Ok({{"cmd", "set"}, {"static", "StaticVariables.Is_ShowLevels"}, {"value", true}});
    m.LoadMenu();
    EXPECT_EQ(m.ShownPage(), 5);
    EXPECT_EQ(m.Static("StaticVariables.Is_ShowLevels"), false);
    EXPECT_EQ(m.Get(m.Ref("/HeroSelection", "CharSelection", "AvailCash_Text"), "Text", "text"), "700");
    m.Ok({{"cmd", "advance"}, {"seconds", 0.2}});
    EXPECT_EQ(m.Ok({{"cmd", "find"}, {"path", "/Heros/Hero1"}})["objects"][0]["active"], true);
    const std::vector<json> again = m.Get("/LevelSelection", "LevelSelectionManager", "LevelsParent");
    EXPECT_EQ(m.Ok({{"cmd", "find"},
                    {"path", again.at(1).get<std::string>() + "/Current"}})["objects"][0]["active"],
              true);
    EXPECT_EQ(m.Static("LevelSelectionManager.UnlockedLvlNumbr"), 2);
}

TEST(MenuScenario, SoundToggleAndMasterVolumeAreReadable) {
    Menu m;
    m.Ok({{"cmd", "prefs_set"}, {"key", "Sound"}, {"value", "Off"}});
    m.BootAndClaim();
    EXPECT_EQ(m.Prefs()["Sound"], "On");
    EXPECT_EQ(m.Static("AudioListener.volume"), 1.0);
    m.Click("/Canvas/Menu_UI/Btn_Settings");
    m.Click(m.Ref("/MenuControl", "MenuHandler", "Btn_Sound"));
    EXPECT_EQ(m.Prefs()["Sound"], "Off");
    EXPECT_EQ(m.Static("AudioListener.volume"), 0.0);
    m.Ok({{"cmd", "advance"}, {"seconds", 2.1}});
    EXPECT_NEAR(m.Get("/MenuMusic", "AudioSource", "volume").get<double>(), 0.75, 1e-4);
}

namespace {

// From the menu into level 1 of the playing scene, through the level button and the loading page.
void IntoLevelOne(Menu& m, bool boot = true) {
    if (boot) m.BootAndClaim();
    m.Click("/Canvas/Menu_UI/Btn_Play");
    m.Click(m.Ref("/HeroSelection", "CharSelection", "Btn_Select"));
    const std::vector<json> levels = m.Get("/LevelSelection", "LevelSelectionManager", "LevelsParent");
    m.Click(levels.at(0).get<std::string>());
    m.Ok({{"cmd", "advance"}, {"seconds", 2.5}});
    ASSERT_EQ(m.Ok({{"cmd", "scene"}})["scene"], "GameSceneLevels");
    m.Step(30);
}

// The level's objective completes it (after `passes` passes, as its trigger would count them) and the
// mission controller opens the level-complete page.
void CompleteTheLevel(Menu& m, int passes) {
    if (passes > 0) m.Ok({{"cmd", "set"}, {"static", "Bike_Trig.count"}, {"value", passes}});
    m.Ok({{"cmd", "set"}, {"static", "StaticVariables.Is_LevelComplete"}, {"value", true}});
    m.Ok({{"cmd", "call"},
          {"path", "/GameManager"},
          {"component", "GameManager"},
          {"method", "LevelComplete_Page"}});
}

void BackToMenu(Menu& m) {
    m.Ok({{"cmd", "advance"}, {"seconds", 2.5}});
    ASSERT_EQ(m.Ok({{"cmd", "scene"}})["scene"], "MenuScene");
    m.Step(2);
}

}  // namespace

TEST(MenuScenario, HomeAfterAPauseRestoresSoundAndOpensTheMainPage) {
    Menu m;
    IntoLevelOne(m);
    m.Click("/UI/GamePlay_UI/PauseBtn");
    EXPECT_EQ(m.Static("AudioListener.volume"), 0.0);
    m.Click("/UI/Pages/Pause_UI/Home");
    EXPECT_EQ(m.Static("AudioListener.volume"), 1.0);
    BackToMenu(m);
    EXPECT_EQ(m.ShownPage(), 1);
}

TEST(MenuScenario, NextFromTheLevelCompletePageLandsOnTheHeroPageWithTheNewProgress) {
    Menu m;
    IntoLevelOne(m);
    CompleteTheLevel(m, 4);
    m.Step(60);
    m.Click("/UI/Pages/LevelComplete_UI/Next");
    BackToMenu(m);
    EXPECT_EQ(m.ShownPage(), 5);
    EXPECT_EQ(m.Prefs().value("Levels", 0), 2);
    EXPECT_EQ(m.Coins(), 600 + 400);  // the start's two bonuses, then four passes
    EXPECT_EQ(m.Get(m.Ref("/HeroSelection", "CharSelection", "AvailCash_Text"), "Text", "text"), "1000");
    const std::vector<json> levels = m.Get("/LevelSelection", "LevelSelectionManager", "LevelsParent");
    EXPECT_EQ(m.Ok({{"cmd", "find"},
                    {"path", levels.at(1).get<std::string>() + "/Current"}})["objects"][0]["active"],
              true);
}

TEST(MenuScenario, RetryFromTheFailPageReloadsTheLevel) {
    Menu m;
    IntoLevelOne(m);
    m.Ok({{"cmd", "set"}, {"static", "StaticVariables.Is_LevelFailed"}, {"value", true}});
    m.Ok({{"cmd", "call"},
          {"path", "/GameManager"},
          {"component", "GameManager"},
          {"method", "LevelFail_Page"}});
    m.Ok({{"cmd", "advance"}, {"seconds", 2.5}});
    m.Click("/UI/Pages/LevelFail_UI/Retry");
    m.Ok({{"cmd", "advance"}, {"seconds", 2.5}});
    EXPECT_EQ(m.Ok({{"cmd", "scene"}})["scene"], "GameSceneLevels");
    EXPECT_EQ(m.Static("StaticVariables.my_levelSelected"), 1);
}

TEST(MenuScenario, TheRatePromptComesOverTheLevelCompletePageAtAConfiguredLevel) {
    Menu m;
    IntoLevelOne(m);
    m.Ok({{"cmd", "set"},
          {"path", "/PluginManager"},
          {"component", "ServerDataHandler"},
          {"field", "BaseData"},
          {"value",
           {{"RatePopUp", {{"isEnabled", true}, {"levelNumbers", {1, 4}}, {"isNotNowButton", true}}}}}});
    CompleteTheLevel(m, 0);
    m.Step(2);
    const std::string page = m.Ref("/RatePopHandler", "RatePopHandler", "RatePopObj");
    auto active = [&](const std::string& path) {
        return m.Ok({{"cmd", "find"}, {"path", path}})["objects"][0]["active"].get<bool>();
    };
    ASSERT_TRUE(active(page));
    EXPECT_TRUE(active(page + "/LaterButton"));
    m.Click(page + "/4");
    EXPECT_TRUE(active(page + "/RateButton"));
    EXPECT_FALSE(active(page + "/ThankYouButton"));
    m.Click(page + "/RateButton");
    EXPECT_FALSE(active(page));
    // The rating goes through the facade to the store app's page of the game.
    EXPECT_EQ(m.Ok({{"cmd", "store"}})["links"], json({"market://details?id=com.herorider.game"}));
    // Rated: the level-gated prompt is not offered again.
    m.Ok({{"cmd", "call"},
          {"path", "/GameManager"},
          {"component", "GameManager"},
          {"method", "LevelComplete_Page"}});
    m.Step(2);
    EXPECT_FALSE(active(page));
}

TEST(MenuScenario, ExitButtonAndTheFacadesExitHookOpenTheExitPage) {
    Menu m;
    m.BootAndClaim();
    const std::string exitPage = m.Ref("/MenuControl", "MenuHandler", "ExitPage_UI");
    auto active = [&] {
        return m.Ok({{"cmd", "find"}, {"path", exitPage}})["objects"][0]["active"].get<bool>();
    };
    EXPECT_FALSE(active());
    m.Click("/Canvas/Menu_UI/Btn_Exit");
    m.Step(1);
    EXPECT_TRUE(active());
    EXPECT_FALSE(
        m.Ok({{"cmd", "find"}, {"path", exitPage + "/Btn_ExitPromo"}})["objects"][0]["active"].get<bool>())
        << "no picture downloaded: no empty promotion panel";
    m.Click(exitPage + "/Btn_Stay");
    EXPECT_FALSE(active());
    m.Ok({{"cmd", "call"},
          {"path", "/PluginManager"},
          {"component", "PluginManager"},
          {"method", "ExitPage"}});
    EXPECT_TRUE(active());
    m.Click(exitPage + "/Btn_Stay");
    EXPECT_FALSE(active());
    EXPECT_EQ(m.Ok({{"cmd", "scene"}})["scene"], "MenuScene");  // staying never quits

    // The promoted game's button opens its store page, and only for a package name. It shows only with
    // a picture (a served one in play; any sprite here).
    m.Ok({{"cmd", "set"},
          {"path", exitPage + "/Btn_ExitPromo"},
          {"component", "Image"},
          {"field", "sprite"},
          {"value", "sprite:SoundOn"}});
    auto promote = [&](const std::string& package) {
        m.Ok({{"cmd", "set"},
              {"path", "/PluginManager"},
              {"component", "ServerDataHandler"},
              {"field", "BaseData"},
              {"value", {{"ExitGame", {{"gameLink", ""}, {"gamePackage", package}}}}}});
        m.Ok({{"cmd", "call"},
              {"path", "/PluginManager"},
              {"component", "PluginManager"},
              {"method", "ExitPage"}});
        m.Click(exitPage + "/Btn_ExitPromo");
        return m.Ok({{"cmd", "store"}, {"clear", true}})["links"];
    };
    EXPECT_EQ(promote("com.maker.othergame"), json({"market://details?id=com.maker.othergame"}));
    EXPECT_EQ(promote("com.maker.x&id=evil"), json::array());
}

// The whole way round for real: level 1 chosen on the menu, ridden through its passes to the park
// spot on the on-screen controls by the autoplay bot's own route (the hero walked to a bike with the
// stick, the garage's ride button, the ramp, the gate, the help page), completed by its triggers,
// then Next back to the hero page.
TEST(MenuScenario, LevelOneRiddenToItsEndThenNextShowsTheNewBalanceOnTheHeroPage) {
    Menu m;
    IntoLevelOne(m);
    std::ifstream in(std::string(HR_SOURCE_DIR) + "/assets/autoplay.json");
    json script = json::parse(in, nullptr, false);
    ASSERT_TRUE(script.is_object());
    // The bot's own approach and route for level 1, ridden on the on-screen controls.
    json route = script["approach"];
    for (const json& step : script["routes"]["1"]) route.push_back(step);
    m.Ok({{"cmd", "ride"}, {"route", route}, {"revive", script["revive"]}, {"finished", script["complete"]}});
    ASSERT_EQ(
        m.Ok({{"cmd", "find"}, {"path", "/UI/Pages/LevelComplete_UI"}})["objects"][0]["activeInHierarchy"],
        true);
    const int reward =
        std::stoi(m.Get("/UI/Pages/LevelComplete_UI/Reward_Text", "Text", "text").get<std::string>());
    EXPECT_GE(reward, 100) << "a pass or more on the way";
    m.Step(60);
    m.Click("/UI/Pages/LevelComplete_UI/Next");
    BackToMenu(m);
    EXPECT_EQ(m.ShownPage(), 5);
    EXPECT_EQ(m.Prefs().value("Levels", 0), 2);
    EXPECT_EQ(m.Coins(), 600 + reward);  // the start's two bonuses, then the ride
    EXPECT_EQ(m.Get(m.Ref("/HeroSelection", "CharSelection", "AvailCash_Text"), "Text", "text"),
              std::to_string(600 + reward));
}

// Escape is the back key: the top page closes; on the main menu it opens the exit page; while riding
// it pauses and a second press resumes.
TEST(MenuScenario, EscapeClosesTheTopPageAndOnTheMainMenuOpensTheExitPage) {
    Menu m;
    m.BootAndClaim();
    const std::string exitPage = m.Ref("/MenuControl", "MenuHandler", "ExitPage_UI");
    auto escape = [&] {
        m.Ok({{"cmd", "key"}, {"key", "escape"}, {"down", true}});
        m.Ok({{"cmd", "key"}, {"key", "escape"}, {"down", false}});
    };
    auto active = [&](const std::string& path) {
        return m.Ok({{"cmd", "find"}, {"path", path}})["objects"][0]["activeInHierarchy"].get<bool>();
    };
    escape();
    EXPECT_TRUE(active(exitPage));
    escape();
    EXPECT_FALSE(active(exitPage));
    m.Click("/Canvas/Menu_UI/Btn_Play");
    EXPECT_EQ(m.ShownPage(), 5);
    escape();
    EXPECT_EQ(m.ShownPage(), 1);
    EXPECT_FALSE(active(exitPage));

    IntoLevelOne(m, false);
    escape();
    EXPECT_TRUE(active("/UI/Pages/Pause_UI"));
    escape();
    EXPECT_FALSE(active("/UI/Pages/Pause_UI"));
    EXPECT_TRUE(
        m.game.Send({{"cmd", "where"}, {"path", "/UI/GamePlay_UI/PauseBtn"}})["pressable"].get<bool>());
}

// Levels past the window's edge come into view by the strip's scrollbar; level 12 is then pressed.
TEST(MenuScenario, TheLevelStripFollowsItsScrollbarSoTheTwelfthLevelCanBePressed) {
    Menu m;
    m.Ok({{"cmd", "prefs_set"}, {"key", "Levels"}, {"value", 12}});
    m.BootAndClaim();
    m.Click("/Canvas/Menu_UI/Btn_Play");
    m.Click(m.Ref("/HeroSelection", "CharSelection", "Btn_Select"));
    const std::string twelve = "/Canvas/LevelSelection_UI/LevelStrip/Level12";
    const std::string bar = "/Canvas/LevelSelection_UI/LevelsScrollbar";
    m.Step(70);  // the strip's own glide to the newest level ends first
    // The bar pressed at either end, as a thumb would: the row follows.
    const json rect = m.Ok({{"cmd", "where"}, {"path", bar}})["rect"];
    const double y = rect[1].get<double>() + rect[3].get<double>() / 2;
    auto tap = [&](double x) {
        m.Ok({{"cmd", "pointer"}, {"phase", "down"}, {"position", {x, y}}});
        m.Ok({{"cmd", "pointer"}, {"phase", "up"}, {"position", {x, y}}});
    };
    tap(rect[0].get<double>() + 4);
    EXPECT_FALSE(m.Ok({{"cmd", "where"}, {"path", twelve}})["onScreen"].get<bool>());
    tap(rect[0].get<double>() + rect[2].get<double>() - 4);
    EXPECT_TRUE(m.Ok({{"cmd", "where"}, {"path", twelve}})["pressable"].get<bool>());
    m.Click(twelve);
    EXPECT_EQ(m.Static("StaticVariables.my_levelSelected"), 12);
}

namespace {
// Every button a page shows can be seen and pressed: inside the window, drawn, and not covered by
// anything at its centre.
void EveryButtonPressableEveryLabelInside(Menu& m, const std::string& page,
                                          const std::string& scrolled = "") {
    SCOPED_TRACE(page);
    int checked = 0;
    for (const std::string& fault : m.game.UnpressableButtons(page, scrolled, &checked))
        ADD_FAILURE() << fault;
    EXPECT_GT(checked, 0) << "no button shown";
    // Each label's text lies inside its element, as the window lays it out.
    int labels = 0;
    for (const std::string& fault : m.game.OverflowingLabels(page, &labels)) ADD_FAILURE() << fault;
    EXPECT_GT(labels, 0) << "no label shown";
}
}  // namespace

// In every language the menu has: the translations are longer than the English, so each page's labels
// are checked in each.
class EveryMenuPage : public ::testing::TestWithParam<const char*> {};

TEST_P(EveryMenuPage, IsReachedAndLeftByPointerWithItsButtonsInViewAndItsTextsInside) {
    Menu m{GameProcess({"--system-language", GetParam()})};
    m.Boot();
    if (std::string(GetParam()) == "Hindi") {
        EXPECT_EQ(m.Get("/Canvas/Menu_UI/Btn_Play/Label", "Text", "text"), "खेलें");
    }
    m.Step(40);  // the page's slide-in ends
    EveryButtonPressableEveryLabelInside(m, "/Canvas/DailyBonus_UI");
    m.Click("/Canvas/DailyBonus_UI/Day1/Claim");
    EveryButtonPressableEveryLabelInside(m, "/Canvas/Menu_UI/WelcomeBonus");
    m.Click("/Canvas/Menu_UI/WelcomeBonus/Btn_BonusClaim");
    m.Step(30);
    EveryButtonPressableEveryLabelInside(m, "/Canvas/Menu_UI");
    struct Visit {
        const char* open;  // on the main page
        const char* page;
        const char* back;
    };
    const Visit visits[] = {
        {"/Canvas/Menu_UI/Btn_Settings", "/Canvas/Settings_UI", "/Canvas/Settings_UI/Set_Back"},
        {"/Canvas/Menu_UI/Btn_Rate", "/Canvas/Rate_UI", "/Canvas/Rate_UI/Btn_RateNo"},
        {"/Canvas/Menu_UI/Btn_Play", "/Canvas/CharSel_UI", "/Canvas/CharSel_UI/Btn_Home"},
    };
    for (const Visit& v : visits) {
        m.Click(v.open);
        m.Step(60);  // the page's slide-in ends
        EveryButtonPressableEveryLabelInside(m, v.page);
        m.Click(v.back);
        m.Step(60);
        EXPECT_EQ(m.ShownPage(), 1) << v.page;
    }
    const std::string exitPage = m.Ref("/MenuControl", "MenuHandler", "ExitPage_UI");
    m.Click("/Canvas/Menu_UI/Btn_Exit");
    m.Step(10);
    EveryButtonPressableEveryLabelInside(m, exitPage);
    EXPECT_FALSE(
        m.Ok({{"cmd", "where"}, {"path", "/Canvas/Menu_UI/Btn_CoinsVideo"}})["pressable"].get<bool>())
        << "the exit page keeps the main page's buttons from the pointer";
    m.Click(exitPage + "/Btn_Stay");
    m.Click("/Canvas/Menu_UI/Btn_Play");
    m.Click(m.Ref("/HeroSelection", "CharSelection", "Btn_Select"));
    m.Step(60);
    EveryButtonPressableEveryLabelInside(m, "/Canvas/LevelSelection_UI",
                                         "/Canvas/LevelSelection_UI/LevelStrip");
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryMenuPage,
                         ::testing::Values("English", "Hindi", "Spanish", "Russian"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST(MenuScenario, TheFirstFrameShowsTheTitleUntilTheMenuTakesOver) {
    Menu m;
    const json title = m.Ok({{"cmd", "where"}, {"path", "/Splash/Title"}});
    EXPECT_TRUE(title["visible"].get<bool>()) << title.dump();
    EXPECT_EQ(m.Get("/Splash/Title", "Text", "text"), "HERO RIDER");
    m.Boot();
    EXPECT_TRUE(m.Ok({{"cmd", "find"}, {"path", "/Splash"}})["objects"].empty())
        << "gone with the start-up scene";
}

TEST(MenuScenario, TheLoadingBarMovesFromTheWaitThroughTheLoad) {
    Menu m;
    m.BootAndClaim();
    m.Click("/Canvas/Menu_UI/Btn_Play");
    m.Click(m.Ref("/HeroSelection", "CharSelection", "Btn_Select"));
    const std::vector<json> levels = m.Get("/LevelSelection", "LevelSelectionManager", "LevelsParent");
    m.Click(levels.at(0).get<std::string>());
    double last = 0, highest = 0;
    for (int i = 0; i < 40 && m.Ok({{"cmd", "scene"}})["scene"] == "MenuScene"; ++i) {
        const json fill = m.game.Send({{"cmd", "get"},
                                       {"path", "/Canvas/LoadingPage/LoadingBarBack/LoadingBar"},
                                       {"component", "Image"},
                                       {"field", "fillAmount"}});
        if (!fill.value("ok", false)) break;
        const double now = fill["value"].get<double>();
        EXPECT_GE(now, last) << "the bar never goes back";
        last = now, highest = std::max(highest, now);
        m.Step(5);
    }
    EXPECT_GT(highest, 0.3) << "the bar showed progress before the playing scene came";
    EXPECT_EQ(m.Ok({{"cmd", "scene"}})["scene"], "GameSceneLevels");
}

// "DayKey" counts the cards offered: it moves on a menu start that shows the daily page, and only
// there. Coming back from a level (Home from the pause page, Next onto the hero page) is a menu start
// like any other: on the same day no page and no count, on a new day the page on screen and pressed.
TEST(MenuScenario, DayKeyMovesOnlyOnMenuStartsThatShowTheDailyPage) {
    Menu m;
    m.Ok({{"cmd", "clock"}, {"set", "2024-03-07T20:00:00"}});
    IntoLevelOne(m);  // the first start's card claimed
    ASSERT_EQ(m.Prefs().value("DayKey", 0), 1);
    auto pageShows = [&] {
        return m.Ok({{"cmd", "where"}, {"path", "/Canvas/DailyBonus_UI"}}).value("visible", false);
    };

    // Home from the pause page, the same day.
    m.Click("/UI/GamePlay_UI/PauseBtn");
    m.Click("/UI/Pages/Pause_UI/Home");
    BackToMenu(m);
    EXPECT_FALSE(pageShows());
    EXPECT_EQ(m.Prefs().value("DayKey", 0), 1);

    // A day later, while riding; Next lands on the hero page with the second card on screen.
    IntoLevelOne(m, false);
    m.Ok({{"cmd", "clock"}, {"advance", 86400}});
    CompleteTheLevel(m, 1);
    m.Step(60);
    m.Click("/UI/Pages/LevelComplete_UI/Next");
    BackToMenu(m);
    EXPECT_EQ(m.ShownPage(), 5);
    EXPECT_TRUE(pageShows());
    EXPECT_EQ(m.Prefs().value("DayKey", 0), 2);
    const int before = m.Coins();
    const std::vector<json> claims = m.Get("/Canvas/DailyBonus_UI", "DailyBonusPage", "ClaimButtons");
    m.Click(claims.at(1).get<std::string>());
    EXPECT_EQ(m.Coins(), before + 200);

    // From the hero page into level 1 again and Home the same day: nothing offered, nothing counted.
    m.Click(m.Ref("/HeroSelection", "CharSelection", "Btn_Select"));
    m.Click(m.Get("/LevelSelection", "LevelSelectionManager", "LevelsParent").at(0).get<std::string>());
    m.Ok({{"cmd", "advance"}, {"seconds", 2.5}});
    ASSERT_EQ(m.Ok({{"cmd", "scene"}})["scene"], "GameSceneLevels");
    m.Step(30);
    m.Click("/UI/GamePlay_UI/PauseBtn");
    m.Click("/UI/Pages/Pause_UI/Home");
    BackToMenu(m);
    EXPECT_FALSE(pageShows());
    EXPECT_EQ(m.Prefs().value("DayKey", 0), 2);
}

// The whole loop as a new player plays it, by pointer and keys only: the first start's bonuses, the
// hero and level pages, level 1 ridden to its end, Next onto the hero page, level 2 (unlocked by the
// win) ridden into a red zone, Retry from the fail page, then Escape for the pause page and Home.
TEST(MenuScenario, TheWholeLoopByPointerAndKeys) {
    Menu m;
    m.BootAndClaim();
    EXPECT_EQ(m.Coins(), 600);
    auto chooseLevel = [&](int level) {
        m.Click(m.Ref("/HeroSelection", "CharSelection", "Btn_Select"));
        m.Step(30);
        const std::vector<json> levels = m.Get("/LevelSelection", "LevelSelectionManager", "LevelsParent");
        m.Click(levels.at(static_cast<std::size_t>(level - 1)).get<std::string>());
        m.Ok({{"cmd", "advance"}, {"seconds", 2.5}});
        ASSERT_EQ(m.Ok({{"cmd", "scene"}})["scene"], "GameSceneLevels");
        EXPECT_EQ(m.Static("StaticVariables.my_levelSelected"), level);
        m.Step(30);
    };
    m.Click("/Canvas/Menu_UI/Btn_Play");
    m.Step(30);
    chooseLevel(1);
    m.Ok({{"cmd", "ride"}, {"level", 1}});
    m.Step(60);
    m.Click("/UI/Pages/LevelComplete_UI/Next");
    BackToMenu(m);
    EXPECT_EQ(m.ShownPage(), 5);
    EXPECT_EQ(m.Prefs().value("Levels", 0), 2);
    const int afterOne = m.Coins();
    EXPECT_GT(afterOne, 600) << "level 1's reward";

    chooseLevel(2);
    std::ifstream in(std::string(HR_SOURCE_DIR) + "/assets/autoplay.json");
    const json script = json::parse(in, nullptr, false);
    json route = script["approach"];
    route.push_back({{"ride", {0, 190}}});
    route.push_back({{"ride", {-15, 230}}});  // the first red zone
    route.push_back({{"until", "/UI/Pages/LevelFail_UI"}, {"within", 8}});
    m.Ok({{"cmd", "ride"}, {"route", route}, {"finished", "/UI/Pages/LevelFail_UI"}});
    m.Step(60);
    EXPECT_TRUE(m.Ok({{"cmd", "where"}, {"path", "/UI/Pages/LevelFail_UI"}})["visible"].get<bool>());
    m.Click("/UI/Pages/LevelFail_UI/Retry");
    m.Ok({{"cmd", "advance"}, {"seconds", 2.5}});
    ASSERT_EQ(m.Ok({{"cmd", "scene"}})["scene"], "GameSceneLevels");
    EXPECT_EQ(m.Static("StaticVariables.my_levelSelected"), 2);
    EXPECT_EQ(m.Coins(), afterOne) << "a failed level pays nothing";

    m.Step(200);  // the retried level's stage, the hero on foot
    m.Ok({{"cmd", "key"}, {"key", "escape"}, {"down", true}});
    m.Ok({{"cmd", "key"}, {"key", "escape"}, {"down", false}});
    m.Step(10);
    EXPECT_TRUE(m.Ok({{"cmd", "where"}, {"path", "/UI/Pages/Pause_UI"}})["visible"].get<bool>());
    m.Click("/UI/Pages/Pause_UI/Home");
    BackToMenu(m);
    EXPECT_EQ(m.ShownPage(), 1);
}

// The 3D backdrop behind each page of the real scene: the browsed hero stands behind the hero page
// only; the level strip shows neither it nor the menu's hero; the back key from there brings the main
// page back with the menu's own hero.
TEST(MenuScenario, TheHeroModelStandsOnlyBehindTheHeroPage) {
    Menu m;
    m.BootAndClaim();
    auto active = [&](const std::string& path) {
        return m.Ok({{"cmd", "find"}, {"path", path}})["objects"][0]["activeInHierarchy"].get<bool>();
    };
    auto heroesShown = [&] {
        std::string shown;
        for (int i = 1; i <= 6; ++i)
            if (active("/Heros/Hero" + std::to_string(i))) shown += std::to_string(i);
        return shown;
    };
    EXPECT_TRUE(active("/SpydeerMan"));
    EXPECT_EQ(heroesShown(), "");
    m.Click("/Canvas/Menu_UI/Btn_Play");
    m.Step(30);
    EXPECT_EQ(heroesShown(), "1");
    EXPECT_FALSE(active("/SpydeerMan"));
    m.Click(m.Ref("/HeroSelection", "CharSelection", "Btn_Select"));
    m.Step(30);
    EXPECT_EQ(m.ShownPage(), 6);
    EXPECT_EQ(heroesShown(), "") << "the level strip shows no hero behind it";
    EXPECT_FALSE(active("/SpydeerMan"));
    m.Click("/Canvas/LevelSelection_UI/Back_LevelSelect");
    m.Step(30);
    EXPECT_EQ(m.ShownPage(), 5);
    EXPECT_EQ(heroesShown(), "1");
    m.Click(m.Ref("/HeroSelection", "CharSelection", "Btn_Select"));
    m.Ok({{"cmd", "back"}});
    m.Step(60);
    EXPECT_EQ(m.ShownPage(), 1);
    EXPECT_EQ(heroesShown(), "");
    EXPECT_TRUE(active("/SpydeerMan"));
}
