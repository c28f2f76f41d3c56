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

// One game process for each test, with shorthand for the driver's JSON commands. The helpers all
// end in Ok, directly or through one another, so a command the game refuses marks the test failed
// with the request and the answer printed.
struct Menu {
    GameProcess game;

    // An answer without an "ok" counts as refused. The check is an EXPECT because ASSERT needs a
    // void function, so after a refusal the caller still gets the answer, and a key it lacks then
    // reads as null.
    json Ok(const json& request) {
        json a = game.Send(request);
        EXPECT_TRUE(a.value("ok", false)) << request.dump() << " -> " << a.dump();
        return a;
    }
    void Step(int frames) { Ok({{"cmd", "step"}, {"frames", frames}}); }
    // Offline start-up in "BaseScene" until its hand-off shows the menu (the first menu start).
    void Boot() {
        // Sent before the first frame is stepped here, so that the stepped start-up finds no
        // network.
        Ok({{"cmd", "network"}, {"reachable", "none"}});
        // The limit is real time, not game time: each turn runs two frames and then sleeps 2 ms.
        // When it runs out, ASSERT_LT leaves only Boot; the test that called it goes on and fails
        // further down.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (Ok({{"cmd", "scene"}})["scene"] != "MenuScene") {
            ASSERT_LT(std::chrono::steady_clock::now(), end) << "start-up never reached the menu";
            Step(2);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // LoadMenu steps two frames after its load too, so a test reads the menu at the same point
        // whichever way it came there.
        Step(2);
        EXPECT_EQ(Get("/PluginManager", "PluginManager", "isInternetAvailable"), false);
    }
    // Loads the scene by command, past the start-up. The process goes on running, so preferences
    // and statics set before the call are there for the new menu, which the tests below rely on.
    void LoadMenu() {
        Ok({{"cmd", "load"}, {"scene", "MenuScene"}});
        Step(2);
    }
    // Reads one field of a component. A reference comes back as the path of its object and a list
    // of references as an array of such paths, ready for Click or another Get.
    json Get(const std::string& path, const std::string& component, const std::string& field) {
        return Ok({{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}})["value"];
    }
    json Static(const std::string& name) { return Ok({{"cmd", "get"}, {"static", name}})["value"]; }
    // A reference field of a controller: the path of the object it names.
    std::string Ref(const std::string& path, const std::string& component, const std::string& field) {
        // Throws when the value is not a string, so a failed read ends the test here instead of
        // sending on a wrong path.
        return Get(path, component, field).get<std::string>();
    }
    void Click(const std::string& path) { Ok({{"cmd", "click"}, {"path", path}}); }
    json Prefs() { return Ok({{"cmd", "prefs"}})["prefs"]; }
    // A player who has never earned anything has no such key, which reads as 0.
    int Coins() { return Prefs().value("TotalCoins", 0); }
    // The page numbers the tests expect: 1 is the main page, 5 the hero page and 6 the level page.
    int ShownPage() { return Get("/MenuControl", "UI_Handler", "shownPage").get<int>(); }
    // Plays the part of the ad network's answer: true for a video watched to its reward, false for
    // one closed early. No video has to run.
    void Deliver(bool rewarded) {
        Ok({{"cmd", "call"},
            {"path", "/PluginManager"},
            {"component", "PluginManager"},
            {"method", "VideoWatchedSuccessfully"},
            {"arg", rewarded}});
    }
};

}  // namespace

// Each round finds the bonus page open, claims one card, loads the menu again on the same day to
// see the page stay shut, and then moves the clock on for the next round.
TEST(MenuScenario, SevenMenuStartsADayApartPayTheCardsInTurn) {
    Menu m;
    // Set before Boot because the first menu start already decides by the date whether a bonus is
    // due.
    m.Ok({{"cmd", "clock"}, {"set", "2024-03-07T20:00:00"}});
    m.Boot();
    // Seven days but six cards: from the sixth day on the last card pays. Days 1 to 6 give 100 +
    // 200 + ... + 600 = 2100, and the seventh pays 600 again, which makes the 2700 checked at the
    // end.
    const int pays[] = {100, 200, 300, 400, 500, 600, 600};
    int total = 0;
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        // The first round uses the menu that Boot left on screen; the later ones need a new menu
        // start after the clock has moved.
        if (day > 0) m.LoadMenu();
        ASSERT_EQ(m.Get("/Canvas/DailyBonus_UI", "DailyBonusPage", "openThis"), true);
        const std::vector<json> claims = m.Get("/Canvas/DailyBonus_UI", "DailyBonusPage", "ClaimButtons");
        const int card = std::min(day, 5);
        m.Click(claims.at(static_cast<std::size_t>(card)).get<std::string>());
        total += pays[day];
        EXPECT_EQ(m.Coins(), total);
        // The key counts the claims and stops at 6: 1 after the first day, 6 after the sixth and
        // still 6 after the seventh.
        EXPECT_EQ(m.Prefs().value("DayKey", 0), std::min(day + 1, 6));
        // The stored balance is right straight after the click; the text on the page is read a
        // frame later.
        m.Step(1);
        EXPECT_EQ(m.Get(m.Ref("/MenuControl", "MenuHandler", "Menu_UI") + "/Coins", "Text", "text"),
                  std::to_string(total));
        // Back the same day: nothing more to claim.
        m.LoadMenu();
        EXPECT_EQ(m.Get("/Canvas/DailyBonus_UI", "DailyBonusPage", "openThis"), false);
        // One day in seconds: from 20:00 to 20:00 on the next date.
        m.Ok({{"cmd", "clock"}, {"advance", 86400}});
    }
    EXPECT_EQ(total, 2700);
}

TEST(MenuScenario, AHeroBoughtAndAnotherUnlockedByVideoOutcomes) {
    Menu m;
    // Stored before Boot, so the menu starts with this balance.
    m.Ok({{"cmd", "prefs_set"}, {"key", "TotalCoins"}, {"value", 1500}});
    m.Boot();
    m.Click("/Canvas/Menu_UI/Btn_Play");
    m.Step(2);
    EXPECT_EQ(m.ShownPage(), 5);
    // These paths are read once and used throughout, since the test stays in one loaded menu
    // scene.
    const std::string right = m.Ref("/MenuControl", "MenuHandler", "RightArrow");
    const std::string buy = m.Ref("/HeroSelection", "CharSelection", "Btn_Buy");
    const std::string video = m.Ref("/HeroSelection", "CharSelection", "Btn_WatchVideo");
    const std::string count = m.Ref("/HeroSelection", "CharSelection", "Text_VideoCount");
    m.Click(right);
    m.Click(buy);  // hero 2: 1,500 coins, all of them
    EXPECT_EQ(m.Coins(), 0);
    // One digit for each hero, 1 for unlocked: heroes 1 and 2 are open, the other four are not.
    EXPECT_EQ(m.Prefs()["TotalUnlocked_Heroes"], "110000");
    // The balance text is given 1.1 s of game time to reach the new amount, while the stored coins
    // above are checked at once.
    m.Ok({{"cmd", "advance"}, {"seconds", 1.1}});
    EXPECT_EQ(m.Get(m.Ref("/HeroSelection", "CharSelection", "AvailCash_Text"), "Text", "text"), "0");
    m.Click(right);  // hero 3: four videos
    m.Step(1);
    EXPECT_EQ(m.Get(count, "Text", "text"), "4");
    m.Click(video);
    m.Deliver(false);  // closed early
    EXPECT_EQ(m.Get(count, "Text", "text"), "4");
    // Four videos bring the count from 4 to 0, one a round. If the repeated outcome counted as
    // well, the first round would show 2 instead of 3.
    for (int left = 3; left >= 0; --left) {
        m.Click(video);
        m.Deliver(true);
        m.Deliver(true);  // a repeated outcome finds nobody waiting
        EXPECT_EQ(m.Get(count, "Text", "text"), std::to_string(left));
    }
    EXPECT_EQ(m.Prefs()["TotalUnlocked_Heroes"], "111000");
    // One number for each hero, the videos still to watch. The third has come down from 4 to 0;
    // hero 2, bought with coins, still holds its 3.
    EXPECT_EQ(m.Prefs()["HeroVideoCountPrefA"], "0_3_0_5_6_8");
}

TEST(MenuScenario, ALevelChosenLoadsTheGameAndNextLandsOnTheHeroPage) {
    Menu m;
    m.Boot();
    m.Click("/Canvas/Menu_UI/Btn_Play");
    m.Click(m.Ref("/HeroSelection", "CharSelection", "Btn_Select"));
    EXPECT_EQ(m.ShownPage(), 6);
    // The list counts from 0 and the levels from 1, so entry 0 is level 1.
    const std::vector<json> levels = m.Get("/LevelSelection", "LevelSelectionManager", "LevelsParent");
    m.Click(levels.at(1).get<std::string>());  // level 2: locked
    m.Click(levels.at(0).get<std::string>());
    m.Click(levels.at(0).get<std::string>());  // a second press while loading
    // The level number, not the list index. Neither the press on locked level 2 nor the second
    // press on level 1 has changed it.
    EXPECT_EQ(m.Static("StaticVariables.my_levelSelected"), 1);
    // Time for the loading page to run and hand over to the playing scene.
    m.Ok({{"cmd", "advance"}, {"seconds", 2.0}});
    EXPECT_EQ(m.Ok({{"cmd", "scene"}})["scene"], "GameSceneLevels");
    // The level's end: the reward and the next level as the mission controller stores them, then Next.
    m.Ok({{"cmd", "prefs_set"}, {"key", "TotalCoins"}, {"value", 700}});
    m.Ok({{"cmd", "prefs_set"}, {"key", "Levels"}, {"value", 2}});
    // This flag makes the menu open on the hero page instead of the main page. The menu start uses
    // it up, as the check for false below shows, so a later start is not sent there again.
    m.Ok({{"cmd", "set"}, {"static", "StaticVariables.Is_ShowLevels"}, {"value", true}});
    m.LoadMenu();
    EXPECT_EQ(m.ShownPage(), 5);
    EXPECT_EQ(m.Static("StaticVariables.Is_ShowLevels"), false);
    // The balance stands in two texts, one on the page and one the hero controller refers to; both
    // have to show the stored 700.
    EXPECT_EQ(m.Get("/Canvas/CharSel_UI/Coins", "Text", "text"), "700");
    EXPECT_EQ(m.Get(m.Ref("/HeroSelection", "CharSelection", "AvailCash_Text"), "Text", "text"), "700");
    m.Ok({{"cmd", "advance"}, {"seconds", 0.2}});
    EXPECT_EQ(m.Ok({{"cmd", "find"}, {"path", "/Heros/Hero1"}})["objects"][0]["active"], true);
    // Read anew, because the menu scene has been loaded again since the first list was taken.
    const std::vector<json> again = m.Get("/LevelSelection", "LevelSelectionManager", "LevelsParent");
    // Entry 1 is level 2, the highest one open now, and its "Current" child marks it as the level
    // to play.
    EXPECT_EQ(m.Ok({{"cmd", "find"},
                    {"path", again.at(1).get<std::string>() + "/Current"}})["objects"][0]["active"],
              true);
    EXPECT_EQ(m.Static("LevelSelectionManager.UnlockedLvlNumbr"), 2);
}

TEST(MenuScenario, SoundToggleAndMasterVolumeAreReadable) {
    Menu m;
    // A stored "Off" does not outlast the start: after Boot the key reads "On" and the master
    // volume is 1.
    m.Ok({{"cmd", "prefs_set"}, {"key", "Sound"}, {"value", "Off"}});
    m.Boot();
    EXPECT_EQ(m.Prefs()["Sound"], "On");
    EXPECT_EQ(m.Static("AudioListener.volume"), 1.0);
    m.Click("/Canvas/Menu_UI/Btn_Settings");
    m.Click(m.Ref("/MenuControl", "MenuHandler", "Btn_Sound"));
    // The button changes two things together, the stored key and the master volume; the test wants
    // both.
    EXPECT_EQ(m.Prefs()["Sound"], "Off");
    EXPECT_EQ(m.Static("AudioListener.volume"), 0.0);
    m.Ok({{"cmd", "advance"}, {"seconds", 2.1}});
    // The music source has a volume of its own, apart from the master: it stands at 0.75 although
    // the listener is at 0.
    EXPECT_NEAR(m.Get("/MenuMusic", "AudioSource", "volume").get<double>(), 0.75, 1e-4);
}

namespace {

// From the menu into level 1 of the playing scene, through the level button and the loading page.
void IntoLevelOne(Menu& m) {
    // Starts the process's menu itself, so a test calls this in place of Boot and not after it.
    m.Boot();
    m.Click("/Canvas/Menu_UI/Btn_Play");
    m.Click(m.Ref("/HeroSelection", "CharSelection", "Btn_Select"));
    const std::vector<json> levels = m.Get("/LevelSelection", "LevelSelectionManager", "LevelsParent");
    m.Click(levels.at(0).get<std::string>());
    // Covers the loading page; the ASSERT after it leaves only this helper, not the test that
    // called it.
    m.Ok({{"cmd", "advance"}, {"seconds", 2.5}});
    ASSERT_EQ(m.Ok({{"cmd", "scene"}})["scene"], "GameSceneLevels");
    m.Step(30);
}

// Called right after a button that leaves the level: it gives the loading page 2.5 s, checks that
// the menu came up and steps two frames, as LoadMenu does.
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
    // Pausing mutes through the master volume, so a way out that did not restore it would leave
    // the menu silent.
    EXPECT_EQ(m.Static("AudioListener.volume"), 0.0);
    m.Click("/UI/Pages/Pause_UI/Home");
    // Checked before BackToMenu: the sound is back at the press itself, not through the menu's
    // start.
    EXPECT_EQ(m.Static("AudioListener.volume"), 1.0);
    BackToMenu(m);
    // Home leads to the main page, where Next from a completed level leads to the hero page.
    EXPECT_EQ(m.ShownPage(), 1);
}

TEST(MenuScenario, NextFromTheLevelCompletePageLandsOnTheHeroPageWithTheNewProgress) {
    Menu m;
    IntoLevelOne(m);
    // The level's objective completes it after four passes, as its trigger would.
    m.Ok({{"cmd", "set"}, {"static", "Bike_Trig.count"}, {"value", 4}});
    // The flag goes up before the page is called, because here no trigger of the level sets it.
    m.Ok({{"cmd", "set"}, {"static", "StaticVariables.Is_LevelComplete"}, {"value", true}});
    m.Ok({{"cmd", "call"},
          {"path", "/GameManager"},
          {"component", "GameManager"},
          {"method", "LevelComplete_Page"}});
    m.Step(60);
    m.Click("/UI/Pages/LevelComplete_UI/Next");
    BackToMenu(m);
    EXPECT_EQ(m.ShownPage(), 5);
    // Level 1 completed opens level 2, so the stored progress reads 2.
    EXPECT_EQ(m.Prefs().value("Levels", 0), 2);
    EXPECT_EQ(m.Coins(), 400);
    EXPECT_EQ(m.Get("/Canvas/CharSel_UI/Coins", "Text", "text"), "400");
    EXPECT_EQ(m.Get(m.Ref("/HeroSelection", "CharSelection", "AvailCash_Text"), "Text", "text"), "400");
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
    // The fail page gets its time to appear before Retry is pressed; the same wait after the press
    // covers the reload.
    m.Ok({{"cmd", "advance"}, {"seconds", 2.5}});
    m.Click("/UI/Pages/LevelFail_UI/Retry");
    m.Ok({{"cmd", "advance"}, {"seconds", 2.5}});
    EXPECT_EQ(m.Ok({{"cmd", "scene"}})["scene"], "GameSceneLevels");
    // Retry keeps the choice made on the menu, so the scene comes back with level 1 and needs no
    // new selection.
    EXPECT_EQ(m.Static("StaticVariables.my_levelSelected"), 1);
}

TEST(MenuScenario, TheRatePromptComesOverTheLevelCompletePageAtAConfiguredLevel) {
    Menu m;
    IntoLevelOne(m);
    // Offline there is no server configuration, so the test writes its own into the handler. The
    // list holds 1, the level being played, so the prompt is due, and isNotNowButton brings the
    // "LaterButton" checked below.
    m.Ok({{"cmd", "set"},
          {"path", "/PluginManager"},
          {"component", "ServerDataHandler"},
          {"field", "BaseData"},
          {"value",
           {{"RatePopUp", {{"isEnabled", true}, {"levelNumbers", {1, 4}}, {"isNotNowButton", true}}}}}});
    m.Ok({{"cmd", "set"}, {"static", "StaticVariables.Is_LevelComplete"}, {"value", true}});
    m.Ok({{"cmd", "call"},
          {"path", "/GameManager"},
          {"component", "GameManager"},
          {"method", "LevelComplete_Page"}});
    m.Step(2);
    const std::string page = m.Ref("/RatePopHandler", "RatePopHandler", "RatePopObj");
    // Reads the object's own flag from the first match. If the path names nothing, get<bool>
    // throws on the null value and ends the test.
    auto active = [&](const std::string& path) {
        return m.Ok({{"cmd", "find"}, {"path", path}})["objects"][0]["active"].get<bool>();
    };
    ASSERT_TRUE(active(page));
    EXPECT_TRUE(active(page + "/LaterButton"));
    // Four stars lead to the rate button and not to the thank-you one.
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
    m.Boot();
    const std::string exitPage = m.Ref("/MenuControl", "MenuHandler", "ExitPage_UI");
    auto active = [&] {
        return m.Ok({{"cmd", "find"}, {"path", exitPage}})["objects"][0]["active"].get<bool>();
    };
    EXPECT_FALSE(active());
    m.Click("/Canvas/Menu_UI/Btn_Exit");
    m.Step(1);
    EXPECT_TRUE(active());
    // Stay acts within the click, so no frame is stepped before the check.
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

    // The promoted game's button opens its store page, and only for a package name.
    auto promote = [&](const std::string& package) {
        // Each call replaces the promotion's settings before the page opens. The link is left
        // empty, so only the package name can lead to a store page.
        m.Ok({{"cmd", "set"},
              {"path", "/PluginManager"},
              {"component", "ServerDataHandler"},
              {"field", "BaseData"},
              {"value", {{"ExitGame", {{"gameLink", ""}, {"gamePackage", package}}}}}});
        m.Ok({{"cmd", "call"},
              {"path", "/PluginManager"},
              {"component", "PluginManager"},
              {"method", "ExitPage"}});
        // Without a downloaded picture the promotion's button is hidden, so its operation is called.
        EXPECT_FALSE(m.Ok({{"cmd", "find"}, {"path", exitPage + "/Btn_ExitPromo"}})["objects"][0]["active"]
                         .get<bool>());
        m.Ok({{"cmd", "call"},
              {"path", exitPage},
              {"component", "ExitGamePage"},
              {"method", "openExitgameURL"}});
        // Reading with "clear" empties the record, so the second call's result cannot contain the
        // first one's link.
        return m.Ok({{"cmd", "store"}, {"clear", true}})["links"];
    };
    EXPECT_EQ(promote("com.maker.othergame"), json({"market://details?id=com.maker.othergame"}));
    // The name holds more than a package name may, so no page opens at all; it is not cut down to
    // "com.maker.x".
    EXPECT_EQ(promote("com.maker.x&id=evil"), json::array());
}

// The whole way round for real: level 1 chosen on the menu, ridden through its passes to the park
// spot by the autoplay bot's own route (the hero walked to a bike, the garage's ride button, the ramp,
// the gate, the help page), completed by its triggers, then Next back to the hero page.
TEST(MenuScenario, LevelOneRiddenToItsEndThenNextShowsTheNewBalanceOnTheHeroPage) {
    Menu m;
    IntoLevelOne(m);
    std::ifstream in(std::string(HR_SOURCE_DIR) + "/assets/autoplay.json");
    // With exceptions turned off, a file that is absent or not valid JSON gives a discarded value,
    // which the is_object check below stops at.
    json script = json::parse(in, nullptr, false);
    ASSERT_TRUE(script.is_object());
    std::vector<json> steps;
    // The script's own set-up commands are left out, since they would undo what IntoLevelOne has
    // done; the other steps keep their order.
    for (const json& c : script["start"]) {
        const std::string cmd = c.value("cmd", std::string());
        if (cmd == "prefs_set" || cmd == "set" || cmd == "load") continue;  // the menu chose the level
        steps.push_back(c);
    }
    for (const json& c : script["levels"]["1"]) steps.push_back(c);
    // Ok checks each step, so the output names the command at which the ride went wrong.
    for (const json& c : steps) m.Ok(c);
    // Reads activeInHierarchy, so the page counts only when its parents are active too.
    ASSERT_EQ(
        m.Ok({{"cmd", "find"}, {"path", "/UI/Pages/LevelComplete_UI"}})["objects"][0]["activeInHierarchy"],
        true);
    EXPECT_EQ(m.Get("/UI/Pages/LevelComplete_UI/Reward_Text", "Text", "text"), "200");
    m.Step(60);
    m.Click("/UI/Pages/LevelComplete_UI/Next");
    BackToMenu(m);
    EXPECT_EQ(m.ShownPage(), 5);
    EXPECT_EQ(m.Prefs().value("Levels", 0), 2);
    EXPECT_EQ(m.Coins(), 200);
    EXPECT_EQ(m.Get(m.Ref("/HeroSelection", "CharSelection", "AvailCash_Text"), "Text", "text"), "200");
}
