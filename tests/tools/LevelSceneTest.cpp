// The generated playing scene: the checked-in documents are the generator's output, and the missions
// hold together (each level's objectives have what they call, its target list is long enough).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include "tools/level_maker/DocumentText.h"
#include "tools/level_maker/LevelScene.h"

namespace {

using level_maker::Json;

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as empty text, so a
// missing document shows up as a failed comparison.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(LevelScene, CheckedInDocumentsAreTheGeneratorsOutput) {
    // The loop goes by the generator's list, so a file in assets that the generator does not name
    // is not looked at.
    for (const auto& [name, text] : level_maker::Files())
        EXPECT_EQ(ReadFile(std::string(HR_SOURCE_DIR) + "/assets/" + name), text)
            << name << " is stale: run build/release/tools/hr_make_level_scene assets";
}

// Every object below a root, depth first, with its path.
void Walk(const Json& o, const std::string& parent,
          const std::function<void(const Json&, const std::string&)>& f) {
    // The object itself is visited before its children, so a tag or component on the level root
    // counts too.
    const std::string path = parent + "/" + o["name"].get<std::string>();
    f(o, path);
    if (o.contains("children"))
        for (const Json& c : o["children"]) Walk(c, path, f);
}
// Tells only whether the type is present: two components of one type on the same object count once
// in the sums below.
bool HasComponent(const Json& o, const std::string& type) {
    if (!o.contains("components")) return false;
    for (const Json& c : o["components"])
        if (c["type"] == type) return true;
    return false;
}
// The result refers into the scene passed in, so callers keep the scene in a named variable for as
// long as they use it.
const Json& Find(const Json& scene, const std::string& name) {
    for (const Json& o : scene["objects"])
        if (o["name"] == name) return o;
    static const Json none;
    return none;
}

TEST(LevelScene, EachLevelHasTheObjectivesItsPickupsCallAndPassesForEveryTitle) {
    const Json scene = level_maker::GameSceneLevels();
    const Json& levels = Find(scene, "Levels");
    // An ASSERT, because the loop indexes children 0 to 11 and must not run on a shorter list.
    ASSERT_EQ(levels["children"].size(), 12u);
    const std::set<int> leavesTheBike = {5, 7, 9, 11};
    for (int n = 1; n <= 12; ++n) {
        const Json& level = levels["children"][n - 1];
        // A missing key counts as active, so each root has to carry an explicit false.
        EXPECT_EQ(level.value("active", true), false) << "level roots start switched off";
        int rings = 0, money = 0, passes = 0, stars = 0, cases = 0, leave = 0, completers = 0;
        Walk(level, "/Levels", [&](const Json& o, const std::string&) {
            const std::string tag = o.value("tag", "");
            rings += tag == "Ring";
            money += tag == "Money";
            passes += tag == "Pass";
            stars += HasComponent(o, "StarsCollectLevelCompCondition");
            cases += HasComponent(o, "SuitcaseCollectLevelCompCondition");
            // One object with both components adds 1, which is enough because only zero or more
            // than zero matters below.
            leave += HasComponent(o, "ChangeBikeToChar") || HasComponent(o, "ChangeBikeToCharLvlFive");
            for (const char* c :
                 {"LevelOneCompleteCondition", "LevelTwoCompleteCondition", "StarsCollectLevelCompCondition",
                  "SuitcaseCollectLevelCompCondition", "BombShowToChar", "SuperHeroPunch", "ThiefRunning"})
                completers += HasComponent(o, c);
        });
        EXPECT_EQ(passes, 10) << "level " << n;
        // With no rings, two star objectives would also pass this line, but they make completers 2
        // and fail the last check. That check also keeps rings and money apart: a level with both
        // would need two objectives.
        EXPECT_EQ(rings > 0, stars == 1) << "level " << n << ": rings need their objective, and only there";
        EXPECT_EQ(money > 0, cases == 1)
            << "level " << n << ": money needs the suitcase objective, and only there";
        EXPECT_EQ(leave > 0, leavesTheBike.count(n) == 1) << "level " << n;
        // One way to complete: a second completion would pay the reward twice.
        EXPECT_EQ(completers, 1) << "level " << n;
    }
}

TEST(LevelScene, TargetListsCoverTheIndicesTheObjectivesMoveTo) {
    const Json scene = level_maker::GameSceneLevels();
    const Json& map = Find(scene, "MissionMap");
    const Json* targets = nullptr;
    for (const Json& c : map["components"])
        if (c["type"] == "AssigningTargets") targets = &c["Total_levels"];
    // The pointer stays null when no AssigningTargets component is found; stopping here keeps the
    // lines below from dereferencing it.
    ASSERT_NE(targets, nullptr);
    ASSERT_EQ(targets->size(), 12u);
    for (int n = 1; n <= 12; ++n) {
        // On foot the targets move to 1; each suitcase picked up moves them to 2.
        const std::size_t needed = n == 5 ? 3 : (n == 7 || n == 9 || n == 11) ? 2 : 1;
        // Reaching index i takes i + 1 entries: level 5 gets to index 2 and needs 3, level 7 gets
        // to 1 and needs 2, the others stay at 0 and need 1. Longer lists pass.
        EXPECT_GE((*targets)[n - 1]["Mission_place"].size(), needed) << "level " << n;
    }
}

TEST(LevelScene, SixtyRidingBikesOneForEachHeroAndBikeAsPrefabVariants) {
    const Json scene = level_maker::GameSceneLevels();
    const Json& templates = Find(scene, "BikeTemplates");
    EXPECT_EQ(templates.value("active", true), false);
    ASSERT_EQ(templates["children"].size(), 60u);
    for (int h = 1; h <= 6; ++h)
        for (int b = 1; b <= 10; ++b) {
            // Templates are ordered by hero, then bike, both counted from 1: hero 2 with bike 3 is
            // child 1 * 10 + 2 = 12, named Bike_h2_b3 with prefab Bike3.
            const Json& t = templates["children"][(h - 1) * 10 + (b - 1)];
            EXPECT_EQ(t["name"], "Bike_h" + std::to_string(h) + "_b" + std::to_string(b));
            EXPECT_EQ(t["prefab"], "Bike" + std::to_string(b));
        }
    const auto prefabs = level_maker::BikePrefabs();
    // One more than the ten bike numbers; the entry at index 0 is the base checked below, so its
    // place in the list matters.
    ASSERT_EQ(prefabs.size(), 11u);
    const Json& base = prefabs[0].second["root"];
    EXPECT_EQ(base["tag"], "Vehicle");
    for (const char* c : {"Motorbike", "Bike_Trig", "Rigidbody"}) EXPECT_TRUE(HasComponent(base, c)) << c;
    std::set<std::string> rig;
    // Collected in a set so that the order of the children does not matter and extra ones are
    // allowed.
    for (const Json& c : base["children"]) rig.insert(c["name"].get<std::string>());
    for (const char* p : {"FOLLOWCAM", "BACKCAM", "CAMPOS", "CUBECAM", "FRONTCAM", "PLAYERCAM"})
        EXPECT_TRUE(rig.count(p)) << p;
}

}  // namespace

namespace {

TEST(DocumentText, NumbersAreTheShortestTextThatReadsBackTheSameValue) {
    struct Case {
        double value;
        const char* text;
    };
    // Widened to double, 0.51f is about 0.50999999, so writing it with a double's digits would not
    // give 0.51.
    const Case cases[] = {
        {static_cast<double>(0.51f), "0.51"},  // float-born: shortened as a float
        {static_cast<double>(0.3f), "0.3"},
        {0.1, "0.1"},                                  // a double stays a double
        {0.30000000000000004, "0.30000000000000004"},  // not a float: every digit it needs
        {150.0, "150.0"},                              // whole numbers keep their decimal point
        {-2.5, "-2.5"},
        {static_cast<double>(1e-7f), "1e-07"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = level_maker::DocumentText(Json{{"v", c.value}});
        EXPECT_EQ(text, std::string("{\n \"v\": ") + c.text + "\n}\n");
        const double back = Json::parse(text)["v"].get<double>();
        // A value that survives the trip through float was shortened as one, so only its float is
        // promised back: the text 0.51 parses to a double that differs from the widened 0.51f. 0.1
        // does not survive the trip and must come back exactly.
        if (static_cast<double>(static_cast<float>(c.value)) == c.value)
            EXPECT_EQ(static_cast<float>(back), static_cast<float>(c.value));
        else
            EXPECT_EQ(back, c.value);
    }
}

TEST(DocumentText, ShortPlainArraysStayOnOneLineAndEverythingElseIsIndented) {
    Json doc;
    // The 7 is an integer and must print without a decimal point, beside 0.0 which keeps its own.
    doc["position"] = {0.0, static_cast<double>(0.51f), 7};
    doc["names"] = {"a", "b"};
    doc["empty"] = Json::array();
    doc["nested"] = {Json::array({1, 2})};
    doc["long"] = Json::array();
    // Thirty four-digit numbers with their separators and brackets would take 120 + 58 + 2 = 180
    // characters on one line.
    for (int i = 0; i < 30; ++i) doc["long"].push_back(1000 + i);
    const std::string text = level_maker::DocumentText(doc);
    // The comma at the end needs another key after position. Sorted keys would put position last,
    // so this match also relies on keys not being sorted.
    EXPECT_NE(text.find("\"position\": [0.0, 0.51, 7],\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"names\": [\"a\", \"b\"],\n"), std::string::npos);
    EXPECT_NE(text.find("\"empty\": [],\n"), std::string::npos);
    // The outer array is short but holds an array, so it is broken over lines while the inner one
    // stays whole.
    EXPECT_NE(text.find("\"nested\": [\n  [1, 2]\n ],\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\"long\": [\n  1000,\n  1001,"), std::string::npos);  // past the line length
    // Measures each line without its newline. The margin over kShortArray leaves room for the
    // indent, key and comma around an array.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        EXPECT_LE(end - start, level_maker::kShortArray + 20) << text.substr(start, end - start);
    // Read back, it is the same document (the float field as the same float).
    Json back = Json::parse(text);
    EXPECT_EQ(static_cast<float>(back["position"][1].get<double>()), 0.51f);
    // The parsed 0.51 is not the same double as the widened 0.51f, so this element, already
    // compared as a float, is replaced before the whole documents are compared.
    back["position"][1] = doc["position"][1];
    EXPECT_EQ(back, doc);
}

}  // namespace
