// Ads through the real program, the real scenes and the content server on loopback, pressed as a
// player presses them: every reward button pays once when its video is watched and nothing when it is
// closed early, and a level's end shows the interstitial loaded at its start.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <thread>

#include <stb/stb_image.h>

#include "tests/app/GameProcess.h"
#include "tests/support/ContentServerProcess.h"

using nlohmann::json;

namespace {

constexpr const char* kCloseAd = "/AdTestOverlay/Panel/Btn_CloseAd";

struct Online {
    std::unique_ptr<hr_test::ContentServerProcess> server;
    std::unique_ptr<GameProcess> game;

    Online() {
        std::string error;
        server =
            hr_test::ContentServerProcess::Start({}, hr_test::ContentServerProcess::DefaultFolder(), &error);
        if (!server) throw std::runtime_error(error);
        game =
            std::make_unique<GameProcess>(std::vector<std::string>{"--set", "server_url=" + server->Url("")});
    }
    json Ok(const json& request) {
        json a = game->Send(request);
        EXPECT_TRUE(a.value("ok", false)) << request.dump() << " -> " << a.dump();
        return a;
    }
    json Ads() { return Ok({{"cmd", "ads"}}); }
    json Get(const std::string& path, const std::string& component, const std::string& field) {
        return Ok({{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}})["value"];
    }
    std::string Ref(const std::string& path, const std::string& component, const std::string& field) {
        return Get(path, component, field).get<std::string>();
    }
    // As a person does: waits for the button to be on screen and uncovered, then presses its centre.
    void Click(const std::string& path) {
        json a = game->Press(path);
        EXPECT_TRUE(a.value("ok", false)) << path << " -> " << a.dump();
    }
    void Advance(double s) { Ok({{"cmd", "advance"}, {"seconds", s}}); }
    int Coins() { return Ok({{"cmd", "prefs"}})["prefs"].value("TotalCoins", 0); }
    // Steps a few frames at a time, with short real pauses (web requests take real time), until `done`.
    bool Until(const std::function<bool()>& done, double seconds = 10) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            Ok({{"cmd", "step"}, {"frames", 3}});
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    bool RewardedHeld() {
        return Until([this] { return Ads()["rewarded"]["held"] == true; });
    }
    void BootToMenu() {
        ASSERT_TRUE(Until([this] { return Ok({{"cmd", "scene"}})["scene"] == "MenuScene"; }));
        // A first start shows the daily bonus over the welcome panel, in front of every button.
        Click("/Canvas/DailyBonus_UI/Day1/Claim");
        Click("/Canvas/Menu_UI/WelcomeBonus/Btn_BonusClaim");
        ASSERT_EQ(Get("/PluginManager", "PluginManager", "isInternetAvailable"), true);
        ASSERT_TRUE(RewardedHeld()) << Ads().dump();
    }
    // Presses a reward button, sees the test ad on screen, and either waits out its countdown then
    // closes it, or closes it at once.
    void WatchVideo(const std::string& button, bool toTheEnd) {
        ASSERT_TRUE(RewardedHeld()) << Ads().dump();
        Click(button);
        Advance(0.1);
        json showing = Ads()["showing"];
        ASSERT_TRUE(showing.is_object()) << "no test ad on screen after " << button;
        EXPECT_EQ(showing["kind"], "rewarded");
        if (toTheEnd) Advance(5.2);
        Click(kCloseAd);
        Advance(0.2);
        EXPECT_TRUE(Ads()["showing"].is_null());
    }
};

}  // namespace

TEST(AdScenario, TheMenuCoinsVideoPaysOnceWhenWatchedAndNothingWhenClosedEarly) {
    Online o;
    o.BootToMenu();
    const int before = o.Coins();
    o.WatchVideo("/Canvas/Menu_UI/Btn_CoinsVideo", false);
    EXPECT_EQ(o.Coins(), before);
    o.WatchVideo("/Canvas/Menu_UI/Btn_CoinsVideo", true);
    EXPECT_EQ(o.Coins(), before + 500);
    o.Advance(1);
    EXPECT_EQ(o.Coins(), before + 500) << "one video, one payment";
}

TEST(AdScenario, TheTestAdCoversTheScreenWithItsCountdownAndCloseButton) {
    Online o;
    o.BootToMenu();
    o.Click("/Canvas/Menu_UI/Btn_CoinsVideo");
    o.Advance(1);
    const std::string shot = o.game->dataDir() + "/ad.png";
    o.Ok({{"cmd", "screenshot"}, {"path", shot}});
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(shot.c_str(), &w, &h, &n, 3);
    ASSERT_TRUE(px) << shot;
    auto at = [&](int x, int y) {
        const stbi_uc* p = px + (static_cast<std::size_t>(y) * w + x) * 3;
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    const auto card = at(w / 2, h / 2 + 100);  // the yellow card
    const auto close = at(w - 40, 30);         // the red close button, top right
    const auto edge = at(20, h - 20);          // the dark cover over the menu
    stbi_image_free(px);
    EXPECT_GT(card[0], 200);
    EXPECT_GT(card[1], 150);
    EXPECT_LT(card[2], 100);
    EXPECT_GT(close[0], 180);
    EXPECT_LT(close[1], 90);
    EXPECT_LT(edge[0] + edge[1] + edge[2], 120);
    const std::string countdown =
        o.Get("/AdTestOverlay/Panel/Card/Countdown", "Text", "text").get<std::string>();
    EXPECT_EQ(countdown, "Reward in 4 s");
}

TEST(AdScenario, TheHeroPageVideoCountsOneStepTowardsTheHero) {
    Online o;
    o.BootToMenu();
    o.Click("/Canvas/Menu_UI/Btn_Play");
    o.Advance(0.5);
    o.Click(o.Ref("/MenuControl", "MenuHandler", "RightArrow"));
    o.Click(o.Ref("/MenuControl", "MenuHandler", "RightArrow"));  // hero 3: four videos
    o.Advance(0.2);
    const std::string count = o.Ref("/HeroSelection", "CharSelection", "Text_VideoCount");
    EXPECT_EQ(o.Get(count, "Text", "text"), "4");
    o.WatchVideo(o.Ref("/HeroSelection", "CharSelection", "Btn_WatchVideo"), false);
    EXPECT_EQ(o.Get(count, "Text", "text"), "4");
    o.WatchVideo(o.Ref("/HeroSelection", "CharSelection", "Btn_WatchVideo"), true);
    EXPECT_EQ(o.Get(count, "Text", "text"), "3");
}

TEST(AdScenario, InALevelTheGarageVideoDoubleItAndTheLevelEndInterstitialWork) {
    Online o;
    o.BootToMenu();
    o.Click("/Canvas/Menu_UI/Btn_Play");
    o.Click(o.Ref("/HeroSelection", "CharSelection", "Btn_Select"));
    const std::vector<json> levels = o.Get("/LevelSelection", "LevelSelectionManager", "LevelsParent");
    o.Click(levels.at(0).get<std::string>());
    ASSERT_TRUE(o.Until([&] { return o.Ok({{"cmd", "scene"}})["scene"] == "GameSceneLevels"; }));
    // The level start asked for an interstitial.
    ASSERT_TRUE(o.Until([&] { return o.Ads()["interstitial"]["held"] == true; })) << o.Ads().dump();

    // The garage offers bike 3: its video button shows with the buy button and counts one step.
    const std::string garage = "/Garage";
    o.Ok({{"cmd", "set"},
          {"path", garage},
          {"component", "CarUpgradeManager"},
          {"field", "CarIndex"},
          {"value", 3}});
    o.Ok({{"cmd", "call"},
          {"path", garage},
          {"component", "CarUpgradeManager"},
          {"method", "Check_CurrentCar"}});
    const std::string video = o.Ref(garage, "CarUpgradeManager", "Btn_WatchVideo");
    const std::string count = o.Ref(garage, "CarUpgradeManager", "Text_VideoCount");
    EXPECT_EQ(o.Get(count, "Text", "text"), "2");
    o.WatchVideo(video, true);
    EXPECT_EQ(o.Get(count, "Text", "text"), "1");

    // The level's end with two passes: DOUBLE IT pays the reward a second time, once.
    o.Ok({{"cmd", "set"}, {"static", "Bike_Trig.count"}, {"value", 2}});
    o.Ok({{"cmd", "set"}, {"static", "StaticVariables.Is_LevelComplete"}, {"value", true}});
    o.Ok({{"cmd", "call"},
          {"path", "/GameManager"},
          {"component", "GameManager"},
          {"method", "LevelComplete_Page"}});
    o.Advance(2);
    const int paid = o.Coins();
    const std::string doubled = o.Ref("/GameManager", "GameManager", "DoubledReward_Btn");
    o.WatchVideo(doubled, false);
    EXPECT_EQ(o.Coins(), paid);
    o.WatchVideo(doubled, true);
    EXPECT_EQ(o.Coins(), paid + 200);

    // Next: the loaded interstitial shows after the level-complete delay, and closes.
    o.Click("/UI/Pages/LevelComplete_UI/Next");
    ASSERT_TRUE(o.Until([&] { return o.Ads()["showing"].is_object(); })) << o.Ads().dump();
    EXPECT_EQ(o.Ads()["showing"]["kind"], "interstitial");
    o.Click(kCloseAd);
    o.Advance(0.2);
    EXPECT_TRUE(o.Ads()["showing"].is_null());
}

TEST(AdScenario, TheDriverScriptsFillsFailuresAndAnswers) {
    Online o;
    o.BootToMenu();
    EXPECT_EQ(o.Ok({{"cmd", "ads"},
                    {"kind", "interstitial"},
                    {"fill", 0.5},
                    {"latency", 2},
                    {"script", {"fail"}}})["ok"],
              true);
    for (const json& bad :
         {json{{"cmd", "ads"}, {"kind", "poster"}}, json{{"cmd", "ads"}, {"kind", "rewarded"}, {"fill", 2}},
          json{{"cmd", "ads"}, {"answer", "reward"}},
          json{{"cmd", "ads"}, {"script", {"maybe"}}, {"kind", "banner"}}}) {
        json a = o.game->Send(bad);
        EXPECT_EQ(a["ok"], false) << bad.dump();
        EXPECT_FALSE(a.value("error", std::string()).empty());
    }
    // A rewarded video answered by the driver pays once.
    const int before = o.Coins();
    o.Click("/Canvas/Menu_UI/Btn_CoinsVideo");
    o.Advance(0.1);
    o.Ok({{"cmd", "ads"}, {"answer", "reward"}});
    o.Advance(0.2);
    EXPECT_EQ(o.Coins(), before + 500);
    // The facade's ad operations of several arguments are reachable by name.
    o.Ok({{"cmd", "call"},
          {"path", "/PluginManager"},
          {"component", "PluginManager"},
          {"method", "ShowBanner"},
          {"args", {1, 1}}});
    EXPECT_EQ(o.Ads()["banners"][1], json({{"size", {320, 50}}, {"position", 1}, {"visible", true}}));
    o.Ok({{"cmd", "call"},
          {"path", "/PluginManager"},
          {"component", "PluginManager"},
          {"method", "RequestInterstitial"},
          {"args", {7}}});
    EXPECT_EQ(o.Get("/PluginManager", "PluginManager", "LoadedAd"), 8) << "position 7 of four: NONE";
    json report = o.Ok({{"cmd", "ads"}, {"report", true}})["report"];
    EXPECT_EQ(report["rows"][1]["kind"], "rewarded");
    EXPECT_EQ(report["rows"][1]["rewards"], 1);
    EXPECT_EQ(report["rows"][1]["missed"], 0) << "the button's second ask is the same ask";
}
