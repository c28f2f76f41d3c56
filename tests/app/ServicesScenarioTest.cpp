/*
 * Runs the game through JSON commands and checks what its analytics, game-services, social-login
 * and language features did. Each test makes its own GameProcess, brings it to the menu with
 * StepUntilScene, then alternates commands that act with queries that read the state back. Service
 * scripts are sent before the first step, because start-up makes service calls of its own. The two
 * tests that script a token end by quitting the game, waiting for it and searching its data folder
 * for that token.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "GameProcess.h"
#include "tests/support/ContentServerProcess.h"

using nlohmann::json;

namespace {

// Asks for the scene before stepping, so a game already there returns true with no frame run. The
// ten seconds are real time, not game time; callers must check the result, since a timeout only
// returns false.
bool StepUntilScene(GameProcess& game, const char* scene) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (game.Send({{"cmd", "scene"}})["scene"] == scene) return true;
        game.Send({{"cmd", "step"}, {"frames", 2}});
        // Requests to the server take real time; without a pause the frames would run far ahead of
        // the replies.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

// Keeps the order of the recorded calls, so the last element is the latest one. A matching entry
// must have a string "name", as reading a missing key of a const json is not allowed.
std::vector<std::string> Names(const json& lines, const char* call) {
    std::vector<std::string> out;
    for (const json& l : lines)
        if (l["call"] == call) out.push_back(l["name"]);
    return out;
}

int Scores(GameProcess& game) {
    int n = 0;
    // The answer is held in a variable because the loop refers into it; looping over a temporary's
    // "calls" would leave a dangling reference.
    const json state = game.Send({{"cmd", "games"}});
    for (const json& c : state["calls"]) n += c["call"] == "reportScore" ? 1 : 0;
    return n;
}

TEST(ServicesScenario, ALevelCompleteReachesTheThreeServicesAndTheScoreFollowsASecondLater) {
    std::string error;
    auto server =
        hr_test::ContentServerProcess::Start({}, hr_test::ContentServerProcess::DefaultFolder(), &error);
    ASSERT_TRUE(server) << error;
    // The server is declared before the game, so it is destroyed after it and stays up as long as
    // the game may ask for something.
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
    // Start-up may have logged events earlier, so only the latest counts. An empty list is passed
    // through and fails the comparison, where back() on it would be undefined.
    auto last = [](std::vector<std::string> v) { return v.empty() ? v : std::vector<std::string>{v.back()}; };
    EXPECT_EQ(last(Names(a["firebase"], "logEvent")), completed);
    EXPECT_EQ(last(Names(a["gameanalytics"], "designEvent")), completed);
    EXPECT_EQ(last(Names(a["appsflyer"], "trackEvent")), completed);
    // Thirty frames after completion the score must still be absent; after sixty more, 1.5 seconds
    // in all, it must be there exactly once. That brackets the delay and also catches a double
    // report.
    EXPECT_EQ(Scores(game), 0);
    game.Send({{"cmd", "step"}, {"frames", 60}});
    EXPECT_EQ(Scores(game), 1);

    // The game must have ended before its folder is read, so that anything written on the way out
    // is searched too.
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
    // Pressed with neither box ticked: thirty frames later the login scene must still be showing.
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
    // Asked with no step after the click, so the click itself has to switch the loading object on.
    EXPECT_EQ(game.Send({{"cmd", "find"}, {"path", "/LoginCanvas/Loading"}})["objects"][0]["active"], true);
    // NextScene names the login scene itself, so it goes on to the menu.
    EXPECT_TRUE(StepUntilScene(game, "MenuScene"));
    // A guest leaves no login type behind, whereas the Facebook login below stores 1 under this
    // key.
    EXPECT_EQ(game.Send({{"cmd", "prefs"}})["prefs"].contains("login_page_authetication_type"), false);
}

// The login scene has the language board too: opened, a language chosen and closed by pointer, and its
// own labels follow the choice.
TEST(ServicesScenario, TheLoginScenesLanguageBoardChangesItsLabels) {
    GameProcess game;
    ASSERT_TRUE(StepUntilScene(game, "MenuScene"));
    ASSERT_EQ(game.Send({{"cmd", "load"}, {"scene", "LoginScene"}})["ok"], true);
    game.Send({{"cmd", "step"}, {"frames", 2}});
    // The return type is deduced as a plain json, so the value is copied out before the temporary
    // answer is destroyed.
    auto text = [&](const char* path) {
        return game.Send({{"cmd", "get"}, {"path", path}, {"component", "Text"}, {"field", "text"}})["value"];
    };
    auto active = [&] {
        return game.Send(
            {{"cmd", "find"}, {"path", "/LoginCanvas/Language_UI"}})["objects"][0]["activeInHierarchy"];
    };
    EXPECT_EQ(text("/LoginCanvas/Btn_Guest/Label"), "PLAY AS GUEST");
    EXPECT_EQ(active(), false);
    EXPECT_EQ(game.Press("/LoginCanvas/Btn_Language")["ok"], true);
    EXPECT_EQ(active(), true);
    EXPECT_EQ(game.Press("/LoginCanvas/Language_UI/Board/Btn_Language1")["ok"], true);
    // The guest label was English a moment ago; a second label on another button shows that the
    // choice reaches more than one text.
    EXPECT_EQ(text("/LoginCanvas/Btn_Guest/Label"), "मेहमान के रूप में खेलें");
    EXPECT_EQ(text("/LoginCanvas/Btn_Language/Label"), "भाषा");
    EXPECT_EQ(game.Press("/LoginCanvas/Language_UI/Btn_Close")["ok"], true);
    EXPECT_EQ(active(), false);
    // The index matches the number in the name of the pressed Btn_Language1, and it must be in the
    // preferences, not just on screen.
    EXPECT_EQ(game.Send({{"cmd", "prefs"}})["prefs"]["LanguageIndex"], 1);
}

// A person logs in with Facebook in the login scene against the content server's Graph answers: the
// boxes ticked and the buttons pressed by pointer, the social SDK's own login page answered by a press
// on its Continue. The scripted token reaches the server in a header and surfaces nowhere else: not
// in a driver answer, the log, the preferences or any file of the data folder.
TEST(ServicesScenario, AFacebookLoginOnTheContentServerGetsTheNameAndKeepsTheTokenHidden) {
    const std::string token = "EAAHsocialSCRIPTED4242token";
    std::string error;
    auto server =
        hr_test::ContentServerProcess::Start({}, hr_test::ContentServerProcess::DefaultFolder(), &error);
    ASSERT_TRUE(server) << error;
    GameProcess game({"--set", "server_url=" + server->Url("")});
    std::string answers;
    // Adds each answer to a transcript that is searched for the token at the end. Only requests
    // made through this lambda are covered, so a new query that could show the token should use it
    // rather than game.Send.
    auto send = [&](const json& request) {
        json a = game.Send(request);
        answers += a.dump() + "\n";
        return a;
    };
    // With "ask" the login stays open until Continue is pressed on its page, which lets the test
    // look at the waiting state in between.
    ASSERT_EQ(send({{"cmd", "social"}, {"script", {{"token", token}, {"login", "ask"}}}})["ok"], true);
    ASSERT_TRUE(StepUntilScene(game, "MenuScene"));
    // Start-up's hand-off started the SDK and reported the activation.
    json social = send({{"cmd", "social"}});
    EXPECT_EQ(social["initialized"], true);
    // Asserted rather than expected, because the next lines index the first two calls.
    ASSERT_GE(social["calls"].size(), 2u);
    EXPECT_EQ(social["calls"][0]["call"], "init");
    EXPECT_EQ(social["calls"][1]["call"], "activate");

    send({{"cmd", "set"},
          {"path", "/PluginManager"},
          {"component", "PluginManager"},
          {"field", "NextScene"},
          {"value", "LoginScene"}});
    ASSERT_EQ(send({{"cmd", "load"}, {"scene", "LoginScene"}})["ok"], true);
    send({{"cmd", "step"}, {"frames", 2}});
    // A tap on each agreement box, as a finger gives it: down and up at its centre.
    for (const char* box : {"/LoginCanvas/Toggle_PrivacyPolicy", "/LoginCanvas/Toggle_UserAgreement"}) {
        const json where = send({{"cmd", "where"}, {"path", box}});
        ASSERT_EQ(where["pressable"], true) << where;
        // The rectangle is x, y, width, height: one of 100, 40, 60, 20 gives the centre 130, 50.
        // Two numbers in braces become a JSON array, the form a position is sent in.
        const json centre = {where["rect"][0].get<double>() + where["rect"][2].get<double>() / 2,
                             where["rect"][1].get<double>() + where["rect"][3].get<double>() / 2};
        send({{"cmd", "pointer"}, {"phase", "down"}, {"position", centre}});
        send({{"cmd", "pointer"}, {"phase", "up"}, {"position", centre}});
        EXPECT_EQ(send({{"cmd", "get"}, {"path", box}, {"component", "Toggle"}, {"field", "isOn"}})["value"],
                  true);
    }
    EXPECT_EQ(game.Press("/LoginCanvas/Btn_Facebook")["ok"], true);
    send({{"cmd", "step"}, {"frames", 5}});
    EXPECT_EQ(send({{"cmd", "social"}})["asking"], true);
    EXPECT_EQ(send({{"cmd", "scene"}})["scene"], "LoginScene");  // waits for the player's answer
    EXPECT_EQ(game.Press("/NativeOverlay/SocialLogin/Box/Btn_Continue")["ok"], true);
    EXPECT_TRUE(StepUntilScene(game, "MenuScene"));

    // The name arrives from the Graph server over the network, a few frames later.
    json name;
    // The name starts as null and so differs from the text. The loop gives up after 200 rounds,
    // which is 400 frames and at least one second of real pauses; the check after it then fails
    // with the last value read.
    for (int i = 0; i < 200 && name != "Asha Verma"; ++i) {
        send({{"cmd", "step"}, {"frames", 2}});
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        name = send({{"cmd", "get"},
                     {"path", "/PluginManager"},
                     {"component", "FacebookHandler_Velmora"},
                     {"field", "userName"}})["value"];
    }
    EXPECT_EQ(name, "Asha Verma");
    EXPECT_EQ(send({{"cmd", "prefs"}})["prefs"]["login_page_authetication_type"], 1);
    // The name is expected in the handler's field only, not saved as a preference.
    EXPECT_EQ(send({{"cmd", "prefs"}})["prefs"].contains("player_name"), false);
    social = send({{"cmd", "social"}});
    EXPECT_EQ(social["token"], "***");
    std::vector<std::string> paths;
    for (const json& c : social["calls"])
        if (c["call"] == "graph") paths.push_back(c["path"]);
    // Compares the whole list, so an extra, missing or reordered Graph request fails.
    EXPECT_EQ(paths, (std::vector<std::string>{"/me/picture?g&width=128&height=128&redirect=false",
                                               "me?fields=name"}));
    const json log = send({{"cmd", "log"}});
    // Searches the entire log for the handler's name, so even a harmless line mentioning it would
    // fail here.
    EXPECT_EQ(log.dump().find("FacebookHandler"), std::string::npos) << "the adapter logged a failure";

    game.Send({{"cmd", "quit"}});
    game.Wait();
    // Checked after the last request, when the transcript is complete.
    EXPECT_EQ(answers.find(token), std::string::npos);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(game.dataDir())) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(text.find(token), std::string::npos) << entry.path();
    }
}

}  // namespace
