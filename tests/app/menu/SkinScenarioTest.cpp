// Every restyled page in the real program, reached as a person reaches it, photographed: the frame is
// not mostly one colour and each button a person can press is drawn where the press lands. The
// pictures stay in the build folder's screenshots/ for a person to look at.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/app/GameProcess.h"
#include "tests/app/SkinCheck.h"

using nlohmann::json;

namespace {

struct Walk {
    GameProcess game{{"--set", "internet_reachability=0"}};

    json Ok(const json& request) {
        json a = game.Send(request);
        EXPECT_TRUE(a.value("ok", false)) << request.dump() << " -> " << a.dump();
        return a;
    }
    void Step(int frames) { Ok({{"cmd", "step"}, {"frames", frames}}); }
    void Press(const std::string& path) {
        json a = game.Press(path);
        EXPECT_TRUE(a.value("ok", false)) << path << " -> " << a.dump();
        Step(40);  // the page's entry animation settles
    }
    void ToMenu() {
        for (int i = 0; i < 600 && game.Send({{"cmd", "scene"}})["scene"] != "MenuScene"; ++i) Step(1);
        ASSERT_EQ(game.Send({{"cmd", "scene"}})["scene"], "MenuScene");
        Step(40);
    }
    // The page photographed and judged; `atLeast` buttons of it must have been looked at.
    void Look(const std::string& page, const std::string& name, int atLeast,
              const std::string& scrolled = "") {
        SCOPED_TRACE(page);
        // Toasts (the bonus's "added" line) run out first: they lie over the page on purpose.
        Ok({{"cmd", "advance"}, {"seconds", 2.5}});
        const std::filesystem::path dir = std::string(HR_BINARY_DIR) + "/screenshots";
        std::filesystem::create_directories(dir);
        const hr_test::PageLook look =
            hr_test::LookAt(game, page, (dir / ("skin_" + name + ".png")).string(), scrolled);
        for (const std::string& f : look.faults) ADD_FAILURE() << f;
        EXPECT_GE(look.buttons, atLeast);
    }
};

TEST(SkinScenario, MenuPagesDrawEveryButtonWhereAPersonPressesIt) {
    Walk w;
    w.ToMenu();
    // A first start: the daily bonus over the welcome panel over the main page.
    w.Look("/Canvas/DailyBonus_UI", "daily", 1);
    w.Press("/Canvas/DailyBonus_UI/Day1/Claim");
    w.Look("/Canvas/Menu_UI/WelcomeBonus", "welcome", 1);
    w.Press("/Canvas/Menu_UI/WelcomeBonus/Btn_BonusClaim");
    w.Look("/Canvas/Menu_UI", "main", 5);
    w.Press("/Canvas/Menu_UI/Btn_Settings");
    w.Look("/Canvas/Settings_UI", "settings", 9);
    w.Press("/Canvas/Settings_UI/Btn_Language");
    w.Look("/Canvas/Language_UI", "language", 5);
    w.Press("/Canvas/Language_UI/Btn_Close");
    w.Press("/Canvas/Settings_UI/Set_Back");
    w.Press("/Canvas/Menu_UI/Btn_Rate");
    w.Look("/Canvas/Rate_UI", "rate", 2);
    w.Press("/Canvas/Rate_UI/Btn_RateNo");
    w.Press("/Canvas/Menu_UI/Btn_Exit");
    w.Look("/Canvas/ExitPage_UI", "exit", 2);
    w.Press("/Canvas/ExitPage_UI/Btn_Stay");
    w.Press("/Canvas/Menu_UI/Btn_Play");
    w.Look("/Canvas/CharSel_UI", "heroes", 4);
    w.Press("/Canvas/CharSel_UI/Btn_CharSelect");
    w.Look("/Canvas/LevelSelection_UI", "levels", 8, "/Canvas/LevelSelection_UI/LevelStrip");
    w.Press("/Canvas/LevelSelection_UI/Btn_LSBack");
    w.Look("/Canvas/Coins_UI", "coins", 3);
}

TEST(SkinScenario, PlayingPagesDrawEveryButtonWhereAPersonPressesIt) {
    Walk w;
    w.ToMenu();
    w.Ok({{"cmd", "prefs_set"}, {"key", "Levels"}, {"value", 4}, {"type", "int"}});
    w.Ok({{"cmd", "prefs_set"}, {"key", "TotalCoins"}, {"value", 100}, {"type", "int"}});
    w.Ok({{"cmd", "set"}, {"static", "StaticVariables.my_levelSelected"}, {"value", 4}});
    w.Ok({{"cmd", "set"}, {"static", "StaticVariables.my_charactedSelected"}, {"value", 1}});
    w.Ok({{"cmd", "load"}, {"scene", "GameSceneLevels"}});
    w.Step(2);
    // Walked with the stick into bike 3's zone: the garage offers it.
    w.Ok({{"cmd", "ride"}, {"route", {{{"walk", {-10, 10.5}}, {"radius", 0.6}}}}});
    w.Step(3);
    w.Look("/UI/GamePlay_UI", "garage", 2);
    w.Ok({{"cmd", "ride"}, {"route", {{{"walk", {-18, 10.5}}, {"radius", 0.6}}}}});
    w.Step(3);
    w.Press("/UI/GamePlay_UI/Garage/Btn_Play");
    w.Ok({{"cmd", "advance"}, {"seconds", 3.2}});
    w.Look("/UI/Pages/InstrutionsPage", "help", 1);
    w.Press("/UI/Pages/InstrutionsPage/Close");
    w.Look("/UI/PlayArea_UI", "riding", 4);
    w.Look("/UI/GamePlay_UI", "hud", 1);
    w.Press("/UI/GamePlay_UI/PauseBtn");
    w.Look("/UI/Pages/Pause_UI", "pause", 2);
    w.Press("/UI/Pages/Pause_UI/Resume");
    w.Ok({{"cmd", "set"}, {"static", "StaticVariables.Is_LevelComplete"}, {"value", true}});
    w.Ok({{"cmd", "call"},
          {"path", "/GameManager"},
          {"component", "GameManager"},
          {"method", "LevelComplete_Page"}});
    w.Ok({{"cmd", "advance"}, {"seconds", 1.5}});  // heading and buttons slide in
    w.Look("/UI/Pages/LevelComplete_UI", "complete", 1);
    // The fail page, on a fresh load of the level.
    w.Ok({{"cmd", "set"}, {"static", "StaticVariables.Is_LevelComplete"}, {"value", false}});
    w.Ok({{"cmd", "load"}, {"scene", "GameSceneLevels"}});
    w.Step(2);
    w.Ok({{"cmd", "set"}, {"static", "StaticVariables.Is_LevelFailed"}, {"value", true}});
    w.Ok({{"cmd", "call"},
          {"path", "/GameManager"},
          {"component", "GameManager"},
          {"method", "LevelFail_Page"}});
    w.Ok({{"cmd", "advance"}, {"seconds", 1.5}});
    w.Look("/UI/Pages/LevelFail_UI", "fail", 2);
}

}  // namespace
