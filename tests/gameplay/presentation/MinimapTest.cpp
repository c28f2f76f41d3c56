/*
 * Drives the minimap of the "MissionMap" prefab together with a tagged bike and a main camera, and
 * checks icon placement, the radar arrow and the changing of mission targets. AssigningTargets
 * chooses a target for the present level, and MapControllDummy turns that choice into one icon on
 * the map and points the radar at it. Tests must let about half a second pass before a mission
 * icon exists. The last test is separate and covers the loading bar.
 */
#include <memory>

#include "AnimFixture.h"
#include "engine/SceneManager.h"
#include "engine/scene/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "gameplay/AssigningTargets.h"
#include "gameplay/MapControllDummy.h"
#include "gameplay/ProgressBar.h"

using namespace engine;
using uianim::AnimTest;

namespace {

class Minimap : public AnimTest {
protected:
    // The bike and the view exist before the map is created, so the map's components can find the
    // player from their first frame. The distinct yaws, 30 for the bike and 45 for the view, let a
    // test tell which object an icon or camera takes its heading from.
    Minimap() {
        bike = &tw.Spawn("Bike");
        bike->SetTag("Vehicle");
        bike->transform().SetPosition({5, 1, 7});
        bike->transform().SetEulerAngles({0, 30, 0});
        view = &tw.Spawn("MainCam");
        view->transform().SetEulerAngles({0, 45, 0});
        map = Prefab("MissionMap");
        dummy = map ? map->GetComponent<MapControllDummy>() : nullptr;
        targets = map ? map->GetComponent<AssigningTargets>() : nullptr;
        // A constructor cannot use the fatal ASSERT macros, so a map that failed to load leaves
        // null pointers here and the tests assert on them first.
        if (dummy) dummy->camera = view;
    }
    // Counts the live mission icons by their clone name. An icon already marked for destruction is
    // skipped, so that a redraw which replaces the icon is not counted as two.
    int MissionIcons() {
        int n = 0;
        world().ForEachObject([&](GameObject& go) {
            if (go.name() == "MissionIcon(Clone)" && !go.IsBeingDestroyed()) ++n;
        });
        return n;
    }
    GameObject& Arrow() { return At("/MissionMap/Radar/Pivot/Arrow"); }

    GameObject* bike;
    GameObject* view;
    GameObject* map = nullptr;
    MapControllDummy* dummy = nullptr;
    AssigningTargets* targets = nullptr;
};

// Compares world positions with a small tolerance and names the object in a failure, because one
// test checks several icons in a row.
void ExpectAt(const GameObject& go, Vector3 p) {
    Vector3 q = go.transform().position();
    EXPECT_NEAR(q.x, p.x, 1e-3) << go.name();
    EXPECT_NEAR(q.y, p.y, 1e-3) << go.name();
    EXPECT_NEAR(q.z, p.z, 1e-3) << go.name();
}

}  // namespace

// Checks three moments: the first frame, when the fixed icons are laid out, the half second at
// which the mission icon appears, and a later frame after the bike has moved.
TEST_F(Minimap, StartsWithItsIconsThenMarksTargetZeroAtHalfASecond) {
    ASSERT_NE(dummy, nullptr);
    ASSERT_NE(targets, nullptr);
    tw.Step();
    EXPECT_EQ(MapControllDummy::Instance, dummy);
    EXPECT_EQ(AssigningTargets::Instance, targets);
    EXPECT_EQ(dummy->player.Get(), bike);
    EXPECT_TRUE(Log::Contains("player::Bike"));
    GameObject* playerIcon = MapControllDummy::instPlayerIcon.Get();
    ASSERT_NE(playerIcon, nullptr);
    EXPECT_TRUE(playerIcon->activeInHierarchy());
    GameObject& fuel = At("/MissionMap/Spots/Fuel");
    ExpectAt(fuel, {30, 3, 40});  // plane -2, + 5
    // Turned by 90 degrees about x, the icon lies flat for a camera that looks down on it.
    EXPECT_NEAR(fuel.transform().eulerAngles().x, 90, 1e-2);
    EXPECT_EQ(fuel.transform().localScale().x, 7);
    EXPECT_FALSE(Arrow().activeSelf());
    // The minimap draws into a render target that the map view shows.
    EXPECT_EQ(At("/MissionMap/MiniMapCam").GetComponent<Camera>()->targetTexture,
              At("/MissionMap/MapView").GetComponent<RawImage>()->textureName);

    // The target is already chosen by now, but its icon has not been drawn yet.
    tw.Advance(0.43);  // 0.45 s
    EXPECT_EQ(dummy->_Place.Get(), &At("/MissionMap/Targets/T0"));
    EXPECT_EQ(MissionIcons(), 0);
    tw.Advance(0.1);  // 0.55 s
    ASSERT_EQ(MissionIcons(), 1);
    EXPECT_TRUE(dummy->Createonce);
    ExpectAt(*dummy->_Missionref.Get(), {100, 3, 0});
    EXPECT_TRUE(Log::Contains("Transform ::T0"));

    // Every frame: the icon shows the player's place and heading; the camera hangs above, turned.
    bike->transform().SetPosition({-20, 4, 11});
    // The icon stays at height 3 and the camera at height 8 although the bike has climbed to 4, so
    // only x and z follow the player. The camera's yaw of 225 is the view's 45 plus 180.
    tw.Step();
    ExpectAt(*playerIcon, {-20, 3, 11});
    EXPECT_NEAR(playerIcon->transform().eulerAngles().y, 30, 1e-2);
    GameObject& cam = At("/MissionMap/MiniMapCam");
    ExpectAt(cam, {-20, 8, 11});
    EXPECT_NEAR(cam.transform().eulerAngles().y, 225, 1e-2);
    ExpectAt(At("/MissionMap/Radar"), {-20, 8, 11});
}

// The limit is exclusive: exactly 50 units keeps the arrow hidden and 50.01 shows it. The case of
// 10 after a shown one checks that the arrow is hidden again, and -80 checks that distance counts
// in either direction.
TEST_F(Minimap, RadarArrowShowsOnlyBeyondFiftyUnits) {
    ASSERT_NE(dummy, nullptr);
    tw.Advance(0.6);
    GameObject* icon = dummy->_Missionref.Get();
    ASSERT_NE(icon, nullptr);
    struct Case {
        float dx;
        bool shown;
    };
    for (const Case c : {Case{50, false}, Case{50.01f, true}, Case{10, false}, Case{-80, true}}) {
        // At the radar's own height, so the distance is the offset alone.
        icon->transform().SetPosition({5 + c.dx, 8, 7});
        tw.Step();
        EXPECT_EQ(Arrow().activeSelf(), c.shown) << c.dx;
    }
    // Uses the last case, with the icon at -80. A dot product above 0.999 means the two directions
    // are less than 3 degrees apart.
    Vector3 toIcon =
        (icon->transform().position() - At("/MissionMap/Radar").transform().position()).Normalized();
    EXPECT_GT(Dot(toIcon, At("/MissionMap/Radar").transform().forward()), 0.999f)
        << "the radar looks at the target";
}

// The cases run on the same map and build on each other. Where a request gives no new target, the
// expected one is what the case before left behind, so their order must not be changed.
TEST_F(Minimap, ShiftingTargetsRedrawsOneIconAndAnEmptyElementKeepsTheTarget) {
    ASSERT_NE(dummy, nullptr);
    tw.Advance(0.6);
    struct Case {
        int level, index;
        const char* expected;  // the target afterwards
        int errors;
    };
    const Case cases[] = {
        {1, 1, "/MissionMap/Targets/T1", 0},
        {1, 2, "/MissionMap/Targets/T1", 0},  // empty element: unchanged, icon still redrawn
        {1, 0, "/MissionMap/Targets/T0", 0},
        {1, 3, "/MissionMap/Targets/T0", 1},  // past the end: a content fault, reported
        {2, 0, "/MissionMap/Targets/T1", 0},
        {9, 0, "/MissionMap/Targets/T1", 1},  // a level without targets
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + "/" + std::to_string(c.index));
        // Cleared for each case, so the error count and the message below belong to this shift
        // alone.
        Log::Clear();
        ::GameManager::PresentLevel = c.level;
        // The shift only picks the target. The next call redraws the icon, and the last one points
        // the radar at the new icon, so it has to come after the redraw.
        targets->ShiftMissionTarget(c.index);
        dummy->ShowMissionsinMap();
        dummy->ReAssignMissionRef();
        tw.Step();
        EXPECT_EQ(dummy->_Place.Get(), &At(c.expected));
        EXPECT_EQ(MissionIcons(), 1);
        // The icon takes x and z from the target but keeps the map's own height of 3.
        Vector3 place = At(c.expected).transform().position();
        ExpectAt(*dummy->_Missionref.Get(), {place.x, 3, place.z});
        EXPECT_TRUE(Log::Contains("-- RadarReAssignedTo:: MissionIcon(Clone)"));
        EXPECT_EQ(Log::Count(LogLevel::Error), static_cast<std::size_t>(c.errors));
    }
}

// The selection counts from 1: the value 2 picks the second entry of Heroes. A value beyond the
// list leaves the player as it was.
TEST_F(Minimap, FollowsTheChosenHeroOnFoot) {
    ASSERT_NE(dummy, nullptr);
    GameObject& manager = tw.Spawn("GameManager");
    auto& gm = manager.AddComponent<::GameManager>();
    gm.Heroes = {&tw.Spawn("Hero1"), &tw.Spawn("Hero2")};
    tw.Step();
    StaticVariables::my_charactedSelected = 2;
    dummy->FindHeroUpdate();
    EXPECT_EQ(dummy->player.Get()->name(), "Hero2");
    StaticVariables::my_charactedSelected = 7;  // no such hero: keeps following
    dummy->FindHeroUpdate();
    EXPECT_EQ(dummy->player.Get()->name(), "Hero2");
}

// The document itself parses, so the failure must come from building the objects. The message has
// to name both the outer field and the wrong key inside it, so that the author of the content can
// find the spot.
TEST_F(Minimap, ABadRecordFailsTheLoadAndNamesTheKey) {
    auto doc = ParseDocument(R"([{"name": "M", "components": [{"type": "MapControllDummy",
        "mapUI": {"playerIcon": null, "radar": "/M"}}]}])",
                             "bad.json");
    ASSERT_TRUE(doc);
    auto built = BuildObjects(world(), *doc, {"bad.json", "", ""});
    ASSERT_FALSE(built);
    EXPECT_NE(built.error().find("mapUI"), std::string::npos) << built.error();
    EXPECT_NE(built.error().find("radar: unknown key"), std::string::npos) << built.error();
}

// Progress is multiplied by 1.15 and capped at full. So 0.87 gives 1.0005 and counts as 100%,
// while 0.5 gives 0.575.
TEST_F(AnimTest, LoadingBarScalesProgressByOnePointOneFive) {
    auto built = Build(R"([
      {"name": "Loading", "components": [{"type": "ProgressBar", "ProgressBarImage": "/Loading/Bar",
                                          "ProgressStatusText": "/Loading/Label"}],
       "children": [{"name": "Bar", "transform": {"position": [-320, 10, 0]}, "components": [{"type": "Image"}]},
                    {"name": "Label", "components": [{"type": "Text"}]}]}])");
    ASSERT_EQ(built.size(), 1u);
    auto* bar = built[0]->GetComponent<ProgressBar>();
    auto* image = At("/Loading/Bar").GetComponent<Image>();
    auto* label = At("/Loading/Label").GetComponent<Text>();
    EXPECT_EQ(ProgressBar::Instance(), bar);
    // The bar's x position is -320, and its magnitude is what gets stored.
    EXPECT_EQ(bar->distanceProgressbar, 320);
    EXPECT_EQ(label->color.r, 255);
    tw.Step();
    EXPECT_EQ(label->text, "") << "nothing shown until a load is handed over";
    // The test keeps its own reference to the operation and changes its progress by hand, so no
    // real scene load is needed.
    auto op = std::make_shared<AsyncOperation>();
    bar->ShowSceneLoad(op);
    struct Case {
        float progress, fill;
        const char* text;
    };
    // The percentage is cut off, not rounded: 57.5 shows as "57%". Progress also goes backwards
    // between cases, so the bar must follow the current value and not the highest one seen.
    for (const Case c : {Case{0.9f, 1, "100%"}, Case{0.5f, 0.575f, "57%"}, Case{0, 0, "0%"},
                         Case{0.87f, 1, "100%"}, Case{1, 1, "100%"}}) {
        op->progress = c.progress;
        tw.Step();
        EXPECT_NEAR(image->fillAmount(), c.fill, 1e-4) << c.progress;
        EXPECT_EQ(label->text, c.text) << c.progress;
    }
}
