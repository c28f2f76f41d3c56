// `herorider --drive --window`: the driver steering the program in a real window, as a script does
// while a person watches: the window is SDL's real video driver, its frames are drawn as the driver
// runs them, paced to the game's clock unless told otherwise, and a click lands as a pointer would.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/app/GameProcess.h"
#include "tests/engine/render/Picture.h"
#include "tests/engine/render/TestDisplay.h"

using nlohmann::json;

namespace {

json Ok(GameProcess& game, const json& request) {
    json a = game.Send(request);
    EXPECT_TRUE(a.value("ok", false)) << request.dump() << " -> " << a.dump();
    return a;
}

void ToTheMenu(GameProcess& game) {
    for (int i = 0; i < 300 && game.Send({{"cmd", "scene"}})["scene"] != "MenuScene"; ++i)
        Ok(game, {{"cmd", "step"}, {"frames", 2}});
    ASSERT_EQ(game.Send({{"cmd", "scene"}})["scene"], "MenuScene");
}

}  // namespace

TEST(DriveWindow, TheDriverPlaysTheGameInARealWindowAndPhotographsWhatItShows) {
    if (engine::testing::AcquireTestDisplay().kind == "offscreen") GTEST_SKIP() << "no X display to open";
    GameProcess game({"--window", "1280x720", "--drive-speed", "0", "--set", "internet_reachability=0"});
    ASSERT_TRUE(game.ready().value("ready", false)) << game.ready().dump();
    ToTheMenu(game);
    Ok(game, {{"cmd", "step"}, {"frames", 60}});
    const json stats = Ok(game, {{"cmd", "stats"}});
    EXPECT_EQ(stats.value("window", false), true) << "frames drawn in a window";
    EXPECT_GT(stats.value("draw_calls", 0), 0);
    Ok(game, {{"cmd", "click"}, {"path", "/Canvas/DailyBonus_UI/Day1/Claim"}});
    Ok(game, {{"cmd", "step"}, {"frames", 5}});
    EXPECT_EQ(Ok(game, {{"cmd", "prefs"}})["prefs"].value("TotalCoins", 0), 100) << "the claim pressed";

    const std::string shot = game.dataDir() + "/driven.png";
    const json answer = Ok(game, {{"cmd", "screenshot"}, {"path", shot}});
    EXPECT_EQ(answer.value("width", 0), 1280);
    engine::testing::Picture picture;
    ASSERT_TRUE(picture.Load(shot));
    EXPECT_LT(picture.LargestColourShare(), 0.8f) << "the menu, not a blank window";
    Ok(game, {{"cmd", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}

TEST(DriveWindow, FramesKeepToTheGameClockSoAPersonCanWatch) {
    if (engine::testing::AcquireTestDisplay().kind == "offscreen") GTEST_SKIP() << "no X display to open";
    GameProcess game({"--window", "320x180", "--set", "internet_reachability=0"});
    ToTheMenu(game);
    const auto start = std::chrono::steady_clock::now();
    Ok(game, {{"cmd", "step"}, {"frames", 30}});  // half a second of game time
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(wall, 0.45) << "shown at the game's own pace, not raced through";
    Ok(game, {{"cmd", "quit"}});
    EXPECT_EQ(game.Wait(), 0);
}
