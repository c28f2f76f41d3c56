#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "GameProcess.h"
#include "tests/support/ContentServerProcess.h"

using nlohmann::json;

namespace {

bool StepUntilScene(GameProcess& game, const char* scene) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (game.Send({{"cmd", "scene"}})["scene"] == scene) return true;
        game.Send({{"cmd", "step"}, {"frames", 2}});
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

std::vector<std::string> Names(const json& lines, const char* call) {
    std::vector<std::string> out;
    for (const json& l : lines)
        if (l["call"] == call) out.push_back(l["name"]);
    return out;
}

int Scores(GameProcess& game) {
    int n = 0;
    const json state = game.Send({{"cmd", "games"}});
    for (const json& c : state["calls"]) n += c["call"] == "reportScore" ? 1 : 0;
    return n;
}

TEST(ServicesScenario, ALevelCompleteReachesTheThreeServicesAndTheScoreFollowsASecondLater) {
    std::string error;
    auto server =
        hr_test::ContentServerProcess::Start({}, hr_test::ContentServerProcess::DefaultFolder(), &error);
    ASSERT_TRUE(server) << error;
    GameProcess game({"--set", "server_url=" + server->Url("")});
    // Scripted before the first frame, so start-up's own calls see it; the token must surface nowhere.
    ASSERT_EQ(game.Send({{"cmd", "analytics"}, {"script", {{"token", "tok-SCRIPTED-7731"}}}})["ok"], true);
    ASSERT_TRUE(StepUntilScene(game, "MenuScene"));
    game.Send({{"cmd", "step"}, {"frames", 5}});
    // The first hand-off with a network signed the player in quietly.
    EXPECT_EQ(game.Send({{"cmd", "games"}})["signedIn"], true);

    game.Send({{"cmd", "load"}, {"scene", "GameSceneLevels"}});
    game.Send({{"cmd", "step"}, {"frames", 30}});
    game.Send({{"cmd", "call"},
               {"path", "/GameManager"},
               {"component", "GameManager"},
               {"method", "LevelComplete_Page"}});
    game.Send({{"cmd", "step"}, {"frames", 30}});  // half a second
    const json a = game.Send({{"cmd", "analytics"}});
    const std::vector<std::string> completed{"Level_Completed"};
    auto last = [](std::vector<std::string> v) { return v.empty() ? v : std::vector<std::string>{v.back()}; };
    EXPECT_EQ(last(Names(a["firebase"], "logEvent")), completed);
    EXPECT_EQ(last(Names(a["gameanalytics"], "designEvent")), completed);
    EXPECT_EQ(last(Names(a["appsflyer"], "trackEvent")), completed);
    EXPECT_EQ(Scores(game), 0);
    game.Send({{"cmd", "step"}, {"frames", 60}});
    EXPECT_EQ(Scores(game), 1);

    game.Send({{"cmd", "quit"}});
    game.Wait();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game.dataDir())) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text.find("tok-SCRIPTED-7731"), std::string::npos) << entry.path();
    }
}

TEST(ServicesScenario, TheLoginSceneWaitsForBothAgreementsThenMovesOnOnce) {
    GameProcess game;
    ASSERT_TRUE(StepUntilScene(game, "MenuScene"));
    game.Send({{"cmd", "set"},
               {"path", "/PluginManager"},
               {"component", "PluginManager"},
               {"field", "NextScene"},
               {"value", "LoginScene"}});
    ASSERT_EQ(game.Send({{"cmd", "load"}, {"scene", "LoginScene"}})["ok"], true);
    game.Send({{"cmd", "step"}, {"frames", 2}});
    game.Send({{"cmd", "click"}, {"path", "/LoginCanvas/Btn_Guest"}});
    game.Send({{"cmd", "step"}, {"frames", 30}});
    EXPECT_EQ(game.Send({{"cmd", "scene"}})["scene"], "LoginScene");
    for (const char* box : {"/LoginCanvas/Toggle_PrivacyPolicy", "/LoginCanvas/Toggle_UserAgreement"})
        game.Send({{"cmd", "call"},
                   {"path", box},
                   {"component", "Toggle"},
                   {"method", "SetIsOn"},
                   {"args", {true}}});
    game.Send({{"cmd", "click"}, {"path", "/LoginCanvas/Btn_Guest"}});
    EXPECT_EQ(game.Send({{"cmd", "find"}, {"path", "/LoginCanvas/Loading"}})["objects"][0]["active"], true);
    // NextScene names the login scene itself, so it goes on to the menu.
    EXPECT_TRUE(StepUntilScene(game, "MenuScene"));
    EXPECT_EQ(game.Send({{"cmd", "prefs"}})["prefs"].contains("login_page_authetication_type"), false);
}

}  // namespace
