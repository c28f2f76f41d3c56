/*
 * Checks which copy of the base document start-up ends with: the served one, the built-in one
 * after a refused download, or the one used offline. Each test points the game at a local server
 * by its settings, steps it to the menu with StepToMenu and reads the result from components on
 * /PluginManager through Get. Network state is set before the first step, since start-up acts on
 * it.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "GameProcess.h"
#include "tests/support/ContentServerProcess.h"
#include "tests/support/LoopbackServer.h"

using nlohmann::json;

namespace {

// Steps the game, a few frames at a time with short real pauses (requests take real time), until it
// shows "MenuScene"; false after ten seconds.
bool StepToMenu(GameProcess& game) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        if (game.Send({{"cmd", "scene"}})["scene"] == "MenuScene") return true;
        game.Send({{"cmd", "step"}, {"frames", 2}});
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

json Get(GameProcess& game, const char* component, const char* field) {
    return game.Send(
        {{"cmd", "get"}, {"path", "/PluginManager"}, {"component", component}, {"field", field}})["value"];
}

TEST(GameStartUp, OnlineAgainstTheContentServerDownloadsTheDocumentAndReachesTheMenu) {
    std::string error;
    auto server = hr_test::ContentServerProcess::Start(
        {"--fixed-time", "5-11-2023#14:07:09"}, hr_test::ContentServerProcess::DefaultFolder(), &error);
    ASSERT_TRUE(server) << error;
    GameProcess game({"--set", "server_url=" + server->Url("")});
    ASSERT_TRUE(StepToMenu(game));
    game.Send({{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(Get(game, "PluginManager", "isInternetAvailable"), true);
    // The server's fixed time is day first: 5-11-2023 must be read as 5 November, not 11 May.
    EXPECT_EQ(Get(game, "PluginManager", "currentDateTime"), "2023-11-05 14:07:09");
    json base = Get(game, "ServerDataHandler", "BaseData");
    EXPECT_EQ(base["version"]["armv7"], "1.0");  // only the served document has it
    // The built-in copy holds the same four numbers, so the version above is what tells the two
    // apart.
    EXPECT_EQ(base["InterstitialAds"], json({2, 2, 2, 2}));
    EXPECT_EQ(Get(game, "ServerDataHandler", "isInitilized"), true);
    // The store stand-in records the app page link.
    game.Send(
        {{"cmd", "call"}, {"path", "/PluginManager"}, {"component", "PluginManager"}, {"method", "RateUS"}});
    EXPECT_EQ(game.Send({{"cmd", "store"}})["links"], json({"market://details?id=com.herorider.game"}));
}

TEST(GameStartUp, ARefusedDownloadUsesTheBuiltInCopy) {
    hr_test::LoopbackServer server;
    // Only the probe is served here, so the game counts as online while its document, sent to a
    // port nobody listens on, is refused.
    server.Route("/probe.txt", 200, "ok");
    const std::string refused = "http://127.0.0.1:" + std::to_string(hr_test::UnusedLoopbackPort());
    GameProcess game(
        {"--set", "server_url=" + server.Url(""), "--set", "base_data_url=" + refused + "/BaseData.txt"});
    ASSERT_TRUE(StepToMenu(game));
    game.Send({{"cmd", "step"}, {"frames", 2}});
    EXPECT_EQ(Get(game, "PluginManager", "isInternetAvailable"), true);
    json base = Get(game, "ServerDataHandler", "BaseData");
    EXPECT_EQ(base["version"]["armv7"], "");  // the built-in copy has none
    EXPECT_EQ(base["InterstitialAds"], json({2, 2, 2, 2}));
}

TEST(GameStartUp, OfflineReachesTheMenuWithoutAnyRequest) {
    hr_test::LoopbackServer server;
    server.Route("/probe.txt", 200, "ok");
    GameProcess game({"--set", "server_url=" + server.Url("")});
    // Must come before any step, or start-up could already have sent its probe.
    EXPECT_EQ(game.Send({{"cmd", "network"}, {"reachable", "none"}})["ok"], true);
    ASSERT_TRUE(StepToMenu(game));
    EXPECT_EQ(Get(game, "PluginManager", "isInternetAvailable"), false);
    // These values differ from the 2, 2, 2, 2 of both online cases, so being offline is not
    // treated like a refused download.
    EXPECT_EQ(Get(game, "ServerDataHandler", "BaseData")["InterstitialAds"], json({3, 1, 2}));
    // The server is up and would answer the probe, so zero hits means nothing was sent, not that a
    // request failed.
    EXPECT_EQ(server.Hits("/probe.txt") + server.Hits("/BaseData.txt") + server.Hits("/time.php"), 0);
}

}  // namespace
