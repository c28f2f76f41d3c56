// Every mission of the real playing scene, played through the driver: the chosen level and hero set,
// the hero walked into a parked bike's zone, the bike spawned with the garage's ride button, then
// teleported along the level's route (ramp, stunt zone, gate, some passes, the objectives), the help
// page closed, and the end page, the reward and the unlocked levels checked.
#include <gtest/gtest.h>

#include <stb/stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Matrix4.h"
#include "tests/app/GameProcess.h"

namespace {

using json = nlohmann::json;

struct Ride {
    GameProcess game{{"--set", "internet_reachability=0"}};
    std::string bike;

    json Send(const json& r) {
        json a = game.Send(r);
        EXPECT_EQ(a.value("ok", false), true) << r.dump() << " -> " << a.dump();
        return a;
    }
    void Static(const std::string& name, const json& value) {
        Send({{"cmd", "set"}, {"static", "StaticVariables." + name}, {"value", value}});
    }
    void Step(int frames = 3) { Send({{"cmd", "step"}, {"frames", frames}}); }
    void Advance(double seconds) { Send({{"cmd", "advance"}, {"seconds", seconds}}); }
    void Move(const std::string& path, float x, float y, float z) {
        Send({{"cmd", "teleport"}, {"path", path}, {"position", {x, y, z}}});
        Step();
    }
    void MoveBike(float x, float z) { Move(bike, x, 1, z); }
    bool Active(const std::string& path) {
        json a = Send({{"cmd", "find"}, {"path", path}});
        return !a["objects"].empty() && a["objects"][0]["activeInHierarchy"].get<bool>();
    }
    json Get(const std::string& path, const std::string& component, const std::string& field) {
        return Send({{"cmd", "get"}, {"path", path}, {"component", component}, {"field", field}})["value"];
    }
    int Pref(const std::string& key) {
        json p = Send({{"cmd", "prefs"}})["prefs"];
        return p.contains(key) ? p[key].get<int>() : 0;
    }
    bool TimerRuns() { return Get("/UI/GamePlay_UI/TimerBg", "TimerScript", "TimerCanRun").get<bool>(); }
    void CloseHelp() { Press("/UI/Pages/InstrutionsPage/Close"); }
    void Press(const std::string& path) {
        json a = game.Press(path);
        EXPECT_TRUE(a.value("ok", false)) << path << " -> " << a.dump();
    }
    json Where(const std::string& path) { return Send({{"cmd", "where"}, {"path", path}}); }
    void Axis(const std::string& name, const json& value) {
        Send({{"cmd", "axis"}, {"name", name}, {"value", value}});
    }

    // The scene loaded with level n and hero 1, walked to bike 1 and ridden off.
    void Start(int level, int coins = 0) {
        // The start-up scene hands over to the menu on its own; the playing scene comes after it,
        // as it does from the menu's loading page.
        for (int i = 0; i < 600 && game.Send({{"cmd", "scene"}})["scene"] != "MenuScene"; ++i) Step(1);
        ASSERT_EQ(game.Send({{"cmd", "scene"}})["scene"], "MenuScene");
        Send({{"cmd", "prefs_set"}, {"key", "Levels"}, {"value", level}, {"type", "int"}});
        Send({{"cmd", "prefs_set"}, {"key", "TotalCoins"}, {"value", coins}, {"type", "int"}});
        Static("my_levelSelected", level);
        Static("my_charactedSelected", 1);
        Send({{"cmd", "load"}, {"scene", "GameSceneLevels"}});
        Step(2);
        Move("/Character/Hero1", -18, 1, 10.5f);  // bike 1's zone
        ASSERT_TRUE(Active("/UI/GamePlay_UI/Garage/Btn_Play"));
        Press("/UI/GamePlay_UI/Garage/Btn_Play");
        Step(2);
        bike = "/Bike_h1_b1(Clone)";
        ASSERT_TRUE(Active(bike));
    }
    // Ramp, stunt zone and gate; the help page at the gate closed, which starts the clock.
    void EnterMissionArea() {
        // Even levels from 4 show their help once the bike is ready; play holds still until it closes.
        Advance(3.2);
        if (Active("/UI/Pages/InstrutionsPage")) CloseHelp();
        MoveBike(0, 38);
        MoveBike(0, 60);
        MoveBike(0, 80);
        EXPECT_EQ(Send({{"cmd", "get"}, {"static", "StaticVariables.Is_DownLevelsON"}})["value"], true);
        Advance(3.2);
        EXPECT_TRUE(Active("/UI/Pages/InstrutionsPage"));
        CloseHelp();
        EXPECT_TRUE(TimerRuns());
    }
    void Passes(int count) {
        for (int i = 0; i < count; ++i) MoveBike(0, 100 + 10.0f * i);
    }
};

struct Case {
    int level;
    int passes;
};

class Mission : public ::testing::TestWithParam<Case> {};

// The rest of each level's route after the passes, to its end page.
void PlayObjective(Ride& r, int level) {
    const std::string hero = "/Character/Hero1";
    switch (level) {
        case 1:
            r.MoveBike(0, 260);
            r.Advance(3.1);
            break;
        case 2:
            r.MoveBike(15, 260);
            r.Advance(2.1);
            break;
        case 3:
            for (int i = 0; i < 5; ++i) r.MoveBike(i % 2 ? 4.0f : -4.0f, 210 + 18.0f * i);
            r.Advance(1.1);
            break;
        case 4:
            r.MoveBike(0, 220);  // the cars are thrown
            EXPECT_EQ(r.Get("/Levels/Level4/Cars/Car1", "Rigidbody", "isKinematic"), false);
            r.MoveBike(0, 285);
            break;
        case 5:
            r.MoveBike(0, 220);
            EXPECT_TRUE(r.Active(hero));
            EXPECT_FALSE(r.Active(r.bike));
            r.Move(hero, -30, 1, 270);
            r.Move(hero, -20, 1, 290);
            r.Advance(1.1);
            break;
        case 6:
            r.MoveBike(0, 220);
            EXPECT_EQ(r.Get("/Levels/Level6/Train/Compart1", "Rigidbody", "isKinematic"), false);
            r.MoveBike(0, 290);
            break;
        case 7: {
            r.MoveBike(0, 220);
            r.Advance(2.05);
            EXPECT_TRUE(r.Active("/Levels/Level7/ThiefTrack/Theif")) << "the thief is let loose";
            // He runs from (-20, 0.5, 149) towards (90, 0.5, 300) over 120 s; catch him a second in.
            r.Advance(1.0);
            const float t = 1.1f / 120;
            r.Move(hero, -20 + 110 * t, 1, 149 + 151 * t);
            r.Advance(2.1);
            break;
        }
        case 8:
            r.MoveBike(0, 215);
            EXPECT_EQ(r.Get("/Levels/Level8/Airplane/Fuselage", "Rigidbody", "isKinematic"), false);
            r.MoveBike(0, 245);
            r.MoveBike(0, 290);
            break;
        case 9:
            r.MoveBike(0, 220);
            r.Advance(2.05);
            EXPECT_TRUE(r.Active(hero));
            r.Move(hero, 30, 1, 320);
            EXPECT_TRUE(r.Active("/Levels/Level9/BombView"));
            r.Advance(3.1);
            break;
        case 10:
            r.MoveBike(0, 205);
            r.MoveBike(0, 235);
            EXPECT_EQ(r.Get("/Levels/Level10/DropBalls/Ball1", "Rigidbody", "isKinematic"), false);
            for (int i = 0; i < 5; ++i) r.MoveBike(i % 2 ? 4.0f : -4.0f, 250 + 12.0f * i);
            r.Advance(1.1);
            break;
        case 11:
            r.MoveBike(0, 220);
            r.Move(hero, 30, 1, 350);
            r.Advance(4.0);
            EXPECT_TRUE(r.Active("/Levels/Level11/Jail/BrokenRods"));
            break;
        case 12:
            for (int i = 0; i < 8; ++i) r.MoveBike(i % 2 ? 4.0f : -4.0f, 200 + 20.0f * i);
            r.Advance(1.1);
            break;
        default:
            FAIL() << "no route for level " << level;
    }
}

TEST_P(Mission, PlaysThroughToTheCompletePageWithItsRewardAndUnlocksTheNextLevel) {
    const Case c = GetParam();
    Ride r;
    r.Start(c.level, 50);
    r.EnterMissionArea();
    r.Passes(c.passes);
    PlayObjective(r, c.level);
    ASSERT_TRUE(r.Active("/UI/Pages/LevelComplete_UI")) << "level " << c.level;
    EXPECT_FALSE(r.Active("/UI/Pages/WastedPage_UI"));
    EXPECT_EQ(r.Get("/UI/Pages/LevelComplete_UI/Reward_Text", "Text", "text"),
              std::to_string(100 * c.passes));
    const int title = c.passes <= 5 ? 0 : c.passes <= 7 ? 1 : 2;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r.Active("/UI/Pages/LevelComplete_UI/Title" + std::to_string(i)), i == title)
            << "title " << i;
    EXPECT_EQ(r.Pref("TotalCoins"), 50 + 100 * c.passes);
    EXPECT_EQ(r.Pref("Levels"), c.level + 1);
    EXPECT_EQ(r.Get("/UI/Pages/LevelComplete_UI/Cash", "Text", "text"), std::to_string(50 + 100 * c.passes));
}

INSTANTIATE_TEST_SUITE_P(AllLevels, Mission,
                         ::testing::Values(Case{1, 2}, Case{2, 10}, Case{3, 6}, Case{4, 8}, Case{5, 0},
                                           Case{6, 5}, Case{7, 7}, Case{8, 10}, Case{9, 3}, Case{10, 9},
                                           Case{11, 1}, Case{12, 10}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                             return "Level" + std::to_string(i.param.level);
                         });

// Each level's start as the player sees it once riding: the screenshot holds the red rider of hero 1
// inside the box the bike and its rider project to from the riding camera, and the frame is not one
// colour (a camera inside a wall, or a level without light, would make it so). The flat ground still
// fills most of it. The even levels ride at night: there the road around the bike is still lit
// enough to see (lamp pools, the headlight beam, paint), and somewhere a window or lamp glows.
class LevelLooks : public ::testing::TestWithParam<int> {};

struct ScreenBox {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
};

// The bike with its rider (1.1 m each way along it, 0.35 m across, from its tyres to above the
// rider's head) as the riding camera projects it onto a w × h picture.
ScreenBox BikeOnScreen(Ride& r, int w, int h) {
    using engine::Quaternion;
    using engine::Vector3;
    auto vec = [](const json& v) { return Vector3{v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; };
    // The riding camera moves onto the bike's rig points as it rides: find it where it is now.
    std::string path;
    const json cameras = r.Send({{"cmd", "find"}, {"component", "Camera"}});
    for (const json& o : cameras["objects"])
        if (o["activeInHierarchy"].get<bool>() && o["name"] == "VehicleCam")
            path = o["path"].get<std::string>();
    EXPECT_FALSE(path.empty()) << "the riding camera is on: " << cameras.dump();
    const json cam = r.Where(path), bike = r.Where(r.bike);
    const float fov = r.Get(path, "Camera", "fieldOfView").get<float>();
    const float nearZ = r.Get(path, "Camera", "nearClipPlane").get<float>();
    const float farZ = r.Get(path, "Camera", "farClipPlane").get<float>();
    const engine::render::Matrix4 vp =
        engine::render::Matrix4::Perspective(fov, static_cast<float>(w) / static_cast<float>(h), nearZ,
                                             farZ) *
        engine::render::Matrix4::View(vec(cam["position"]), Quaternion::Euler(vec(cam["rotation"])));
    const Vector3 at = vec(bike["position"]);
    const Quaternion turn = Quaternion::Euler(vec(bike["rotation"]));
    ScreenBox box;
    for (int c = 0; c < 8; ++c) {
        const Vector3 p =
            at + turn * Vector3{c & 1 ? 0.35f : -0.35f, c & 2 ? 1.3f : -0.68f, c & 4 ? 1.1f : -1.1f};
        const float x = vp.m[0] * p.x + vp.m[4] * p.y + vp.m[8] * p.z + vp.m[12];
        const float y = vp.m[1] * p.x + vp.m[5] * p.y + vp.m[9] * p.z + vp.m[13];
        const float ww = vp.m[3] * p.x + vp.m[7] * p.y + vp.m[11] * p.z + vp.m[15];
        const int sx = static_cast<int>((x / ww * 0.5f + 0.5f) * static_cast<float>(w));
        const int sy = static_cast<int>((0.5f - y / ww * 0.5f) * static_cast<float>(h));
        box.x0 = std::min(box.x0, sx), box.x1 = std::max(box.x1, sx);
        box.y0 = std::min(box.y0, sy), box.y1 = std::max(box.y1, sy);
    }
    return box;
}

TEST_P(LevelLooks, TheRiderIsDrawnAndTheFrameIsNotOneColour) {
    const int level = GetParam();
    Ride r;
    r.Start(level);
    r.Send({{"cmd", "set"},
            {"path", r.bike},
            {"component", "Motorbike"},
            {"field", "throttle"},
            {"value", 0.6}});
    r.Step(120);
    const std::string file =
        (std::filesystem::temp_directory_path() /
         ("hr_level_look_" + std::to_string(getpid()) + "_" + std::to_string(level) + ".png"))
            .string();
    const json shot = r.Send({{"cmd", "screenshot"}, {"path", file}});
    int w = 0, h = 0, n = 0;
    stbi_uc* px = stbi_load(file.c_str(), &w, &h, &n, 3);
    std::filesystem::remove(file);
    ASSERT_NE(px, nullptr) << shot.dump();
    const ScreenBox box = BikeOnScreen(r, w, h);
    ASSERT_GT(box.x1 - box.x0, 40) << "level " << level << ": the bike is on screen and near";
    std::map<int, int> colours;
    int rider = 0, riderInBox = 0, bikeInBox = 0, inBox = 0, glowing = 0;
    double around = 0;
    int aroundCount = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const stbi_uc* p = px + (static_cast<std::size_t>(y) * w + x) * 3;
            ++colours[(p[0] >> 4) << 8 | (p[1] >> 4) << 4 | p[2] >> 4];
            // Red by hue, not brightness: the even levels ride at night.
            const bool red = p[0] > 70 && p[0] > 2 * p[1] && p[0] > 2 * p[2];
            const bool in = x >= box.x0 && x <= box.x1 && y >= box.y0 && y <= box.y1;
            rider += red;
            riderInBox += red && in;
            inBox += in;
            // The bike's white body, chrome and dark tyres against the road's flat grey.
            bikeInBox +=
                in && !red && (std::max({p[0], p[1], p[2]}) > 150 || std::max({p[0], p[1], p[2]}) < 25);
            glowing += p[0] > 100 && p[0] > p[2] + 35 && p[1] > p[2];  // warm light: a window, a lamp's pool
            // The road just below the bike.
            if (!in && y > box.y1 && y < std::min(h, box.y1 + 80) &&
                std::abs(x - (box.x0 + box.x1) / 2) < 150)
                around += (p[0] + p[1] + p[2]) / 3.0, ++aroundCount;
        }
    stbi_image_free(px);
    int top = 0;
    for (const auto& [c, count] : colours) top = std::max(top, count);
    EXPECT_LT(static_cast<double>(top) / (w * h), 0.97) << "level " << level;
    EXPECT_GT(colours.size(), 20u) << "level " << level;
    EXPECT_GT(riderInBox, 150) << "level " << level << ": " << rider << " red pixels in all";
    EXPECT_GT(bikeInBox, inBox / 50) << "level " << level << ": the bike's own pixels in its box";
    if (level % 2 == 0) {
        EXPECT_GT(glowing, 30) << "level " << level << ": lights at night";
        ASSERT_GT(aroundCount, 0);
        EXPECT_GT(around / aroundCount, 28) << "level " << level << ": the road by the bike is visible";
    }
}

INSTANTIATE_TEST_SUITE_P(AllLevels, LevelLooks, ::testing::Range(1, 13),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Level" + std::to_string(i.param);
                         });

TEST(MissionEnds, RunningOutOfTimeFailsWithTheTimeOutLineAndPaysNothing) {
    Ride r;
    r.Start(1, 300);
    r.EnterMissionArea();
    r.Passes(4);
    r.Advance(61);
    EXPECT_TRUE(r.Active("/UI/Pages/WastedPage_UI"));
    r.Advance(2.1);
    EXPECT_TRUE(r.Active("/UI/Pages/LevelFail_UI"));
    EXPECT_FALSE(r.Active("/UI/Pages/LevelComplete_UI"));
    EXPECT_EQ(r.Get("/UI/Pages/LevelFail_UI/OutTime_Text", "Text", "text"), "Out   of    time!");
    // Parking after the time-out is an inconsistent outcome: no page, no coins, no unlock.
    r.MoveBike(0, 260);
    r.Advance(3.1);
    EXPECT_FALSE(r.Active("/UI/Pages/LevelComplete_UI"));
    EXPECT_EQ(r.Pref("TotalCoins"), 300);
    EXPECT_EQ(r.Pref("Levels"), 1);
}

TEST(MissionEnds, FailZoneEndsOnTheFailedPageWithoutTheTimeOutLine) {
    Ride r;
    r.Start(2);
    r.EnterMissionArea();
    r.MoveBike(-15, 230);
    r.Advance(2.1);
    EXPECT_TRUE(r.Active("/UI/Pages/LevelFail_UI"));
    EXPECT_EQ(r.Get("/UI/Pages/LevelFail_UI/OutTime_Text", "Text", "text"), "");
}

TEST(MissionEnds, HelpClosedBeforeTheGateStartsNoClockAndTheGateShowsItAgain) {
    Ride r;
    r.Start(4);
    r.Advance(3.2);  // even levels from 4 show their help once the bike is ready
    EXPECT_TRUE(r.Active("/UI/Pages/InstrutionsPage/Help4"));
    const json before = r.Where(r.bike)["position"];
    r.Send(
        {{"cmd", "set"}, {"path", r.bike}, {"component", "Motorbike"}, {"field", "throttle"}, {"value", 1}});
    r.Advance(1);
    EXPECT_EQ(r.Where(r.bike)["position"], before) << "play holds still under the help page";
    r.CloseHelp();
    r.Advance(1);
    EXPECT_NE(r.Where(r.bike)["position"], before) << "and goes on once it closes";
    r.Send(
        {{"cmd", "set"}, {"path", r.bike}, {"component", "Motorbike"}, {"field", "throttle"}, {"value", 0}});
    EXPECT_FALSE(r.TimerRuns());
    EXPECT_FALSE(r.Active("/UI/GamePlay_UI/TimerBg"));
    r.EnterMissionArea();  // shown again at the gate; closing it now starts the clock
}

}  // namespace

namespace {

// The riding controls by finger: the throttle held, the bike ridden into the map's east wall.
TEST(RidingControls, TheBikeRidesOnItsOnScreenThrottleAndStopsAtTheMapsEdge) {
    Ride r;
    r.Start(1);
    r.Advance(3.2);  // the controls show once the bike is ready
    EXPECT_FALSE(r.Where("/UI/Joystick_UI/Stick")["visible"].get<bool>()) << "no stick on the bike";
    EXPECT_FALSE(r.Where("/UI/PlayArea_UI/Conrols_UI/Revive")["visible"].get<bool>()) << "nothing to revive";
    ASSERT_TRUE(r.Where("/UI/PlayArea_UI/Conrols_UI/Throttle")["pressable"].get<bool>());
    const double z0 = r.Where(r.bike)["position"][2].get<double>();
    r.Axis("throttle", 1);
    r.Advance(2);
    EXPECT_TRUE(r.Get("/UI/PlayArea_UI/Conrols_UI/Throttle", "HoldButton", "pressed").get<bool>());
    EXPECT_GT(r.Where(r.bike)["position"][2].get<double>(), z0 + 5) << "the held throttle rides forward";
    r.Axis("throttle", 0);
    EXPECT_FALSE(r.Get("/UI/PlayArea_UI/Conrols_UI/Throttle", "HoldButton", "pressed").get<bool>());

    // Facing east next to the east wall, full throttle for four seconds: the wall holds.
    r.Send({{"cmd", "teleport"}, {"path", r.bike}, {"position", {110, 1, 150}}, {"rotation", {0, 90, 0}}});
    r.Axis("throttle", 1);
    r.Advance(4);
    r.Axis("throttle", 0);
    EXPECT_LT(r.Where(r.bike)["position"][0].get<double>(), 120.0);
    EXPECT_GT(r.Where(r.bike)["position"][1].get<double>(), -1.0);
}

TEST(RidingControls, ABikeBelowTheGroundIsPutBackOnTheRoadAndACrashShowsRevive) {
    Ride r;
    r.Start(1);
    r.Advance(3.2);
    r.MoveBike(0, 30);
    r.Advance(1);
    r.Send({{"cmd", "teleport"}, {"path", r.bike}, {"position", {0, -30, 60}}});  // through a gap
    r.Advance(0.5);
    const json at = r.Where(r.bike)["position"];
    EXPECT_GT(at[1].get<double>(), -1.0);
    EXPECT_NEAR(at[2].get<double>(), 30, 3) << "back where it last stood";
    EXPECT_EQ(r.Get("/GameManager", "FallRecovery", "recoveries"), 1);

    r.Send({{"cmd", "call"}, {"path", r.bike}, {"component", "Motorbike"}, {"method", "Crash"}});
    r.Step(2);
    r.Press("/UI/PlayArea_UI/Conrols_UI/Revive");
    r.Advance(3);
    EXPECT_FALSE(r.Where("/UI/PlayArea_UI/Conrols_UI/Revive")["visible"].get<bool>()) << "revived";
}

}  // namespace

namespace {

void EveryButtonPressableEveryLabelInside(Ride& r, const std::string& page) {
    SCOPED_TRACE(page);
    int checked = 0;
    for (const std::string& fault : r.game.UnpressableButtons(page, "", &checked)) ADD_FAILURE() << fault;
    EXPECT_GT(checked, 0) << "no button shown";
    // Each label's text lies inside its element, as the window lays it out.
    int labels = 0;
    for (const std::string& fault : r.game.OverflowingLabels(page, &labels)) ADD_FAILURE() << fault;
    EXPECT_GT(labels, 0) << "no label shown";
}

// The playing scene's pages by pointer and key: the help page, the riding controls, pause, the end
// pages, each with every button it shows in view and uncovered.
TEST(PlayingPages, EveryPageShowsItsButtonsInViewAndTheEndPagesTakeThePauseButtonsPlace) {
    Ride r;
    r.Start(4, 100);
    r.Advance(3.2);
    EveryButtonPressableEveryLabelInside(r, "/UI/Pages/InstrutionsPage");
    r.CloseHelp();
    EveryButtonPressableEveryLabelInside(r, "/UI/PlayArea_UI");
    EveryButtonPressableEveryLabelInside(r, "/UI/GamePlay_UI");
    r.Press("/UI/GamePlay_UI/PauseBtn");
    EveryButtonPressableEveryLabelInside(r, "/UI/Pages/Pause_UI");
    r.Press("/UI/Pages/Pause_UI/Resume");
    EXPECT_TRUE(r.Where("/UI/GamePlay_UI/PauseBtn")["pressable"].get<bool>());

    r.Static("Is_LevelComplete", true);
    r.Send({{"cmd", "call"},
            {"path", "/GameManager"},
            {"component", "GameManager"},
            {"method", "LevelComplete_Page"}});
    r.Advance(1.5);  // heading and buttons slide in
    EveryButtonPressableEveryLabelInside(r, "/UI/Pages/LevelComplete_UI");
    EXPECT_FALSE(r.Where("/UI/GamePlay_UI/PauseBtn")["visible"].get<bool>());
}

TEST(PlayingPages, TheFailPageComesAfterTheWastedOverlayWithItsButtonsInView) {
    Ride r;
    r.Start(2);
    r.EnterMissionArea();
    r.MoveBike(-15, 230);  // a red zone
    EXPECT_TRUE(r.Active("/UI/Pages/WastedPage_UI"));
    r.Advance(2.1);
    EXPECT_FALSE(r.Active("/UI/Pages/WastedPage_UI")) << "the overlay ends as the page comes";
    EveryButtonPressableEveryLabelInside(r, "/UI/Pages/LevelFail_UI");
    EXPECT_FALSE(r.Where("/UI/GamePlay_UI/PauseBtn")["visible"].get<bool>());
}

}  // namespace

namespace {

// Walked with the stick to bike 3 with too few coins: BUY says why nothing happened.
TEST(PlayingPages, TheGarageSaysWhenABuyLacksCoinsAndItsNumbersAreCaptioned) {
    Ride r;
    for (int i = 0; i < 600 && r.game.Send({{"cmd", "scene"}})["scene"] != "MenuScene"; ++i) r.Step(1);
    r.Send({{"cmd", "prefs_set"}, {"key", "TotalCoins"}, {"value", 100}, {"type", "int"}});
    r.Static("my_levelSelected", 1);
    r.Static("my_charactedSelected", 1);
    r.Send({{"cmd", "load"}, {"scene", "GameSceneLevels"}});
    r.Step(2);
    r.Send({{"cmd", "ride"}, {"route", {{{"walk", {-10, 10.5}}, {"radius", 0.6}}}}});
    r.Step(3);
    EveryButtonPressableEveryLabelInside(r, "/UI/GamePlay_UI/Garage");
    EXPECT_EQ(r.Get("/UI/GamePlay_UI/Garage/Btn_Buy/PriceCaption", "Text", "text"), "PRICE");
    EXPECT_EQ(r.Get("/UI/GamePlay_UI/Garage/Btn_Buy/Text_Price", "Text", "text"), "1500");
    r.Press("/UI/GamePlay_UI/Garage/Btn_Buy");
    r.Step(2);
    EXPECT_EQ(r.Get("/ToastCanvas/ToastPopUp/Text", "Text", "text"),
              "Not enough coins: this bike costs 1500");
    EXPECT_EQ(r.Pref("TotalCoins"), 100);
}

}  // namespace

// Walking the stage, what a player sees: the hero and the parked bike nearest him both lie inside the
// hero camera's picture (60° high, 1280 × 720) at every look, whichever way he walks.
TEST(OnFoot, TheHeroCameraKeepsTheHeroAndTheNearestBikeInView) {
    struct Walk {
        const char* what;
        float x, y;  // the stick
    };
    const Walk walks[] = {{"left along the row", -1, 0.3f},
                          {"right along the row", 1, 0.3f},
                          {"back, away from the bikes", 0.2f, -1},
                          {"ahead between two bikes and on past them", 0, 1}};
    using engine::Quaternion;
    using engine::Vector3;
    auto vec = [](const json& j) { return Vector3{j[0].get<float>(), j[1].get<float>(), j[2].get<float>()}; };
    for (const Walk& w : walks) {
        SCOPED_TRACE(w.what);
        Ride r;
        for (int i = 0; i < 600 && r.game.Send({{"cmd", "scene"}})["scene"] != "MenuScene"; ++i) r.Step(1);
        r.Static("my_levelSelected", 1);
        r.Static("my_charactedSelected", 1);
        r.Send({{"cmd", "load"}, {"scene", "GameSceneLevels"}});
        r.Step(2);
        std::vector<Vector3> bikes;
        for (int b = 1; b <= 10; ++b)
            bikes.push_back(vec(r.Where("/Stage/ParkedBikes/Bike" + std::to_string(b))["position"]));
        r.Axis("stick", {w.x, w.y});
        int framed = 0;
        for (int look = 0; look < 40; ++look) {
            r.Step(6);
            if (!r.Active("/Character/Hero1")) break;  // a bike's zone reached: the garage took over
            const Vector3 hero = vec(r.Where("/Character/Hero1")["position"]);
            const json cam = r.Where("/Character/HeroCam");
            const Vector3 at = vec(cam["position"]);
            const Vector3 e = vec(cam["rotation"]);
            const Quaternion q = Quaternion::Euler(e.x, e.y, e.z);
            std::vector<Vector3> shown = {hero};
            const Vector3* nearest = nullptr;
            for (const Vector3& b : bikes)
                if ((b - hero).Length() <= 14 &&
                    (!nearest || (b - hero).Length() < (*nearest - hero).Length()))
                    nearest = &b;
            if (nearest) shown.push_back(*nearest), ++framed;
            const float t = std::tan(30 * engine::kDeg2Rad);
            for (const Vector3& p : shown) {
                const Vector3 d = p - at;
                const float z = engine::Dot(d, q * Vector3::Forward());
                ASSERT_GT(z, 0) << "look " << look << ": behind the camera";
                EXPECT_LE(std::fabs(engine::Dot(d, q * Vector3::Right()) / (z * t * 16 / 9)), 1.0f)
                    << "look " << look;
                EXPECT_LE(std::fabs(engine::Dot(d, q * Vector3::Up()) / (z * t)), 1.0f) << "look " << look;
            }
        }
        EXPECT_GT(framed, 5) << "the walk never came near a bike";
    }
}
