/*
 * Loads scenes and prefabs from JSON documents and checks the objects, fields and events that
 * result. The fixture gives a test its own directory; the test writes small documents there, and a
 * scene manager reads them into the test world. LoadSceneNow reports its result at once, while
 * LoadScene and LoadSceneAsync take effect as frames are stepped. Failed loads must leave the
 * current scene untouched. Further tests cover copying objects, listeners that change during an
 * event, and the sharing of parsed documents between readers.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"
#include "engine/Log.h"
#include "engine/SceneDocument.h"
#include "engine/SceneManager.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/WavCodec.h"

using namespace engine;
using engine::testing::TestWorld;
namespace fs = std::filesystem;

namespace {

// Documents give this as a number, so "mode":1 reads as Run.
enum class Mode { Idle = 0, Run = 1 };

// Carries one field for each kind of value the loader tests read, from plain numbers to lists of
// object references. The two Awake counters are left out of Register, so they are not fields a
// document can set.
class Widget : public Behaviour {
public:
    int count = 0;
    float speed = 1;
    bool flag = false;
    std::string label;
    Mode mode = Mode::Idle;
    Vector3 offset;
    Color tint;
    std::vector<int> list;
    ObjectRef target;
    // Written in a document as the path of an object; what it refers to after loading is the
    // Widget on that object.
    Ref<Widget> peer;
    std::vector<ObjectRef> items;
    int awakes = 0;
    // Has three states: -1 when Awake has not run, 0 when it ran without a target, 1 when the
    // target was already there.
    int targetSeenInAwake = -1;
    void Awake() override {
        ++awakes;
        targetSeenInAwake = target ? 1 : 0;
    }
    static void Register(Registry& r) {
        r.Class<Widget>("Widget")
            .Field("count", &Widget::count)
            .Field("speed", &Widget::speed)
            .Field("flag", &Widget::flag)
            .Field("label", &Widget::label)
            .Field("mode", &Widget::mode)
            .Field("offset", &Widget::offset)
            .Field("tint", &Widget::tint)
            .Field("list", &Widget::list)
            .Field("target", &Widget::target)
            .Field("peer", &Widget::peer)
            .Field("items", &Widget::items);
    }
};

// Its field has the same name as the key that gives a component its class in a document, which is
// the clash AFieldNamedTypeIsWrittenUnderFields needs.
class Kind : public Behaviour {
public:
    int type = 0;
    static void Register(Registry& r) { r.Class<Kind>("Kind").Field("type", &Kind::type); }
};

class Keeper : public Behaviour {
public:
    int destroyed = 0;
    // Static, so the count can still be read after the component is gone. It carries over between
    // cases and tests, so whoever checks it must set it to zero first.
    static inline int destroyedTotal = 0;
    void OnDestroy() override { ++destroyedTotal; }
    static void Register(Registry& r) { r.Class<Keeper>("Keeper"); }
};

struct SceneFixture : ::testing::Test {
    fs::path dir;
    TestWorld tw;
    std::unique_ptr<SceneManager> scenes;
    void SetUp() override {
        // The process id and the test name keep tests that run side by side out of each other's
        // files.
        dir = fs::temp_directory_path() / ("hr_scene_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same id may have left; a directory that does not
        // exist is not an error here.
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs");
        Widget::Register(tw.registry());
        Keeper::Register(tw.registry());
        Kind::Register(tw.registry());
        // The position in this list is the scene's index: BaseScene is 0, MenuScene 1 and
        // GameSceneLevels 2. The tests that load by number or check an index depend on this order.
        scenes = std::make_unique<SceneManager>(tw.world(), dir.string(),
                                                std::vector<std::string>{"BaseScene", "MenuScene", "GameSceneLevels"});
        Log::SetConsole(nullptr, nullptr);
        Log::Clear();
    }
    void TearDown() override { fs::remove_all(dir); }
    // The temporary stream is closed at the end of the statement, so the document is complete
    // before anything reads it. A stream does not create directories, so the folder in rel must
    // exist.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
};

}  // namespace

TEST_F(SceneFixture, LoadsFieldsOfEveryKindAndResolvesReferencesBeforeAwake) {
    // The references in Canvas point at Btn, which comes later in the document, so they cannot be
    // settled while the Widget's own fields are being read.
    Write("scenes/MenuScene.json", R"({"name":"MenuScene","objects":[
      {"name":"Canvas","layer":5,"tag":"UI","transform":{"position":[1,2,3],"rotation":[0,90,0],"scale":[2,2,2]},
       "components":[{"type":"Widget","count":3,"speed":2.5,"flag":true,"label":"héllo\tworld","mode":1,
                      "offset":[1,0,0],"tint":[1,0,0],"list":[1,2,3],"target":"/Canvas/Btn","peer":"/Canvas/Btn",
                      "items":["/Canvas","/Canvas/Btn"]}],
       "children":[{"name":"Btn","active":false,"components":[{"type":"Widget","enabled":false}]}]}]})");
    ASSERT_TRUE(scenes->LoadSceneNow("MenuScene"));
    GameObject* canvas = tw.world().Find("/Canvas");
    ASSERT_NE(canvas, nullptr);
    auto* w = canvas->GetComponent<Widget>();
    EXPECT_EQ(w->count, 3);
    EXPECT_FLOAT_EQ(w->speed, 2.5f);
    EXPECT_TRUE(w->flag);
    EXPECT_EQ(w->label, "héllo\tworld");
    EXPECT_EQ(w->mode, Mode::Run);
    // The document gives three numbers; the alpha that was left out becomes 1.
    EXPECT_EQ(w->tint, Color(1, 0, 0, 1));
    EXPECT_EQ(w->list, (std::vector<int>{1, 2, 3}));
    GameObject* btn = tw.world().FindByPath("/Canvas/Btn");
    EXPECT_EQ(w->target.Get(), btn);
    // peer and target were given the same path: target yields the object, peer the Widget on it.
    EXPECT_EQ(w->peer.Get(), btn->GetComponent<Widget>());
    ASSERT_EQ(w->items.size(), 2u);
    EXPECT_EQ(w->items[1].Get(), btn);
    // Awake saw the target, so references are resolved before any component of the scene is woken.
    EXPECT_EQ(w->targetSeenInAwake, 1);
    EXPECT_EQ(canvas->layer(), 5);
    EXPECT_EQ(canvas->tag(), "UI");
    // Compared with a tolerance, since the angle may not come back from the transform as exactly
    // 90.
    EXPECT_NEAR(canvas->transform().localEulerAngles().y, 90, 1e-3);
    EXPECT_FALSE(btn->activeSelf());
    EXPECT_FALSE(btn->GetComponent<Widget>()->enabled());
    EXPECT_EQ(btn->GetComponent<Widget>()->awakes, 0);  // inactive: not woken yet
    EXPECT_EQ(scenes->ActiveSceneName(), "MenuScene");
    EXPECT_EQ(scenes->ActiveSceneIndex(), 1);
}

TEST_F(SceneFixture, BrokenDocumentsFailWithOneLineNamingDocumentPathAndFieldAndKeepTheScene) {
    // This scene is the one that must outlive the failed loads below; its Keeper reports if it is
    // ever destroyed.
    Write("scenes/BaseScene.json", R"({"name":"BaseScene","objects":[{"name":"Keep","components":[{"type":"Keeper"}]}]})");
    ASSERT_TRUE(scenes->LoadSceneNow("BaseScene"));
    struct Case {
        const char* what;
        const char* doc;
        const char* message;
    };
    // The range cases differ in where they fail. 1e999 does not fit a double, so the parser
    // already rejects it. 3e9 parses but is above 2147483647, the largest int, and 1e39 is above
    // the largest float, about 3.4e38. The /Keep path exists in the running world but not in the
    // new document, so it must not resolve. The prefab name with ../ leads to a file that exists,
    // so its message shows the name itself was refused.
    const Case cases[] = {
        {"malformed", R"({"objects":[)", "scenes/MenuScene.json: malformed JSON"},
        {"number too large", R"({"objects":[{"name":"A","layer":1e999}]})", "scenes/MenuScene.json: malformed JSON"},
        {"no objects", R"({"name":"x"})", "scenes/MenuScene.json: expected"},
        {"unknown component", R"({"objects":[{"name":"A","children":[{"name":"B","components":[{"type":"Nope"}]}]}]})",
         "scenes/MenuScene.json: /A/B: Nope: unknown component"},
        {"unknown field", R"({"objects":[{"name":"A","components":[{"type":"Widget","cuont":1}]}]})",
         "scenes/MenuScene.json: /A: Widget.cuont: unknown field"},
        {"wrong type", R"({"objects":[{"name":"A","components":[{"type":"Widget","flag":"yes"}]}]})",
         "scenes/MenuScene.json: /A: Widget.flag: expected bool, got \"yes\""},
        {"wrong list element", R"({"objects":[{"name":"A","components":[{"type":"Widget","list":[1,"x"]}]}]})",
         "scenes/MenuScene.json: /A: Widget.list: [1]: expected int, got \"x\""},
        {"dangling path", R"({"objects":[{"name":"A","components":[{"type":"Widget","target":"/A/Missing"}]}]})",
         "scenes/MenuScene.json: /A: Widget.target: no object at /A/Missing"},
        {"path into the old scene", R"({"objects":[{"name":"A","components":[{"type":"Widget","target":"/Keep"}]}]})",
         "no object at /Keep"},
        {"int out of range", R"({"objects":[{"name":"A","components":[{"type":"Widget","count":3e9}]}]})",
         "scenes/MenuScene.json: /A: Widget.count: 3000000000.0 is out of range for int (-2147483648..2147483647)"},
        {"huge int", R"({"objects":[{"name":"A","components":[{"type":"Widget","count":99999999999}]}]})",
         "/A: Widget.count: 99999999999 is out of range for int"},
        {"float out of range", R"({"objects":[{"name":"A","components":[{"type":"Widget","speed":1e39}]}]})",
         "/A: Widget.speed: 1e+39 is out of range for float"},
        {"enum out of range", R"({"objects":[{"name":"A","components":[{"type":"Widget","mode":1e54}]}]})",
         "/A: Widget.mode: 1e+54 is out of range for int (enumeration)"},
        {"vector element out of range", R"({"objects":[{"name":"A","components":[{"type":"Widget","offset":[0,1e39,0]}]}]})",
         "/A: Widget.offset: [1]: 1e+39 is out of range for float"},
        {"nested too deep", R"({"objects":[{"name":"A","components":[{"type":"Widget","list":)" "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
         "scenes/MenuScene.json: malformed JSON: nested deeper than 128 levels"},
        {"bad vector", R"({"objects":[{"name":"A","transform":{"position":[1,2]}}]})",
         "scenes/MenuScene.json: /A: transform.position: expected [x, y, z]"},
        {"unknown key", R"({"objects":[{"name":"A","actve":true}]})", "/A: unknown key 'actve'"},
        {"bad name", R"({"objects":[{"name":"A/B"}]})", "name: expected a name without '/'"},
        {"missing prefab", R"({"objects":[{"prefab":"Ghost","name":"G"}]})", "prefabs/Ghost.json: cannot be read"},
        {"hostile prefab name", R"({"objects":[{"prefab":"../scenes/BaseScene","name":"G"}]})", "bad prefab name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Log and counter start afresh for each case, so the counts below belong to this document
        // alone.
        Log::Clear();
        Keeper::destroyedTotal = 0;
        Write("scenes/MenuScene.json", c.doc);
        scenes->LoadScene("MenuScene");
        // LoadScene only asks for the change, so the document's failure shows up in the log after
        // this frame.
        tw.Step();
        auto errors = Log::Since(0);
        ASSERT_EQ(Log::Count(LogLevel::Error), 1u);
        std::string line;
        for (auto& l : errors)
            if (l.level == LogLevel::Error) line = l.text;
        // The expected text is a part of the line, so a case may leave out the document name or
        // the end of the message.
        EXPECT_NE(line.find(c.message), std::string::npos) << line;
        EXPECT_EQ(scenes->ActiveSceneName(), "BaseScene");
        EXPECT_NE(tw.world().Find("/Keep"), nullptr);
        EXPECT_EQ(tw.world().roots().size(), 1u);  // nothing of the failed build stayed
        // No OnDestroy ran, so the old scene is not taken down before the new one has been built
        // without error.
        EXPECT_EQ(Keeper::destroyedTotal, 0);
    }
}

TEST_F(SceneFixture, PrefabInstancesTakeOverridesAndReferToTheirOwnObjects) {
    // Inside the prefab the target is written with the prefab's own root name, /Bike, although no
    // object in the scene will be called that.
    Write("prefabs/Bike.json", R"({"name":"Bike","root":{"name":"Bike","components":[{"type":"Widget","count":1,"target":"/Bike/FrontWheel"}],
      "children":[{"name":"FrontWheel","components":[{"type":"Widget","speed":1}]},{"name":"BackWheel"}]}})");
    // The first instance changes values through overrides, where FrontWheel is a path below the
    // instance. The second uses the longer prefab:Bike form, sets a position and adds a child of
    // its own.
    Write("scenes/GameSceneLevels.json", R"({"objects":[{"name":"Level1","children":[
      {"prefab":"Bike","name":"Bike_h1_b1","tag":"Vehicle","overrides":{"":{"Widget":{"count":7}},"FrontWheel":{"active":false,"Widget":{"speed":4}}}},
      {"prefab":"prefab:Bike","name":"Bike_h2_b1","transform":{"position":[5,0,0]},"children":[{"name":"Extra"}]}]}]})");
    auto loaded = scenes->LoadSceneNow("GameSceneLevels");
    ASSERT_TRUE(loaded) << loaded.error();
    GameObject* a = tw.world().FindByPath("/Level1/Bike_h1_b1");
    GameObject* b = tw.world().FindByPath("/Level1/Bike_h2_b1");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->tag(), "Vehicle");
    EXPECT_EQ(a->GetComponent<Widget>()->count, 7);
    // The second instance still has the prefab's own 1, so an override on one instance does not
    // leak into the next.
    EXPECT_EQ(b->GetComponent<Widget>()->count, 1);
    EXPECT_FALSE(tw.world().FindByPath("/Level1/Bike_h1_b1/FrontWheel")->activeSelf());
    EXPECT_FLOAT_EQ(tw.world().FindByPath("/Level1/Bike_h1_b1/FrontWheel")->GetComponent<Widget>()->speed, 4);
    // The same written path leads to a different wheel in each instance: the instance's real name
    // takes the place of /Bike.
    EXPECT_EQ(a->GetComponent<Widget>()->target.Get(), tw.world().FindByPath("/Level1/Bike_h1_b1/FrontWheel"));
    EXPECT_EQ(b->GetComponent<Widget>()->target.Get(), tw.world().FindByPath("/Level1/Bike_h2_b1/FrontWheel"));
    // Children listed beside a prefab are added to it; the prefab's FrontWheel is still there, as
    // the check above shows.
    EXPECT_NE(tw.world().FindByPath("/Level1/Bike_h2_b1/Extra"), nullptr);
    EXPECT_FLOAT_EQ(b->transform().localPosition().x, 5);
}

// Loop has a child that is again a Loop, so expanding it would never end. The load must return an
// error instead.
TEST_F(SceneFixture, APrefabThatContainsItselfIsRefused) {
    Write("prefabs/Loop.json", R"({"root":{"name":"Loop","children":[{"prefab":"Loop","name":"Inner"}]}})");
    Write("scenes/MenuScene.json", R"({"objects":[{"prefab":"Loop","name":"L"}]})");
    auto r = scenes->LoadSceneNow("MenuScene");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error().find("contains itself"), std::string::npos);
}

TEST_F(SceneFixture, SurvivorsStayAcrossLoadsAndEventsFire) {
    Write("scenes/BaseScene.json", R"({"objects":[{"name":"PluginManager","components":[{"type":"Keeper"}]},{"name":"Temp"}]})");
    Write("scenes/MenuScene.json", R"({"objects":[{"name":"Menu"}]})");
    std::vector<std::string> events;
    scenes->AddSceneLoadedListener([&](const std::string& n, int i) { events.push_back("loaded " + n + " " + std::to_string(i)); });
    scenes->AddSceneUnloadedListener([&](const std::string& n) { events.push_back("unloaded " + n); });
    ASSERT_TRUE(scenes->LoadSceneNow("BaseScene"));
    // PluginManager is marked to survive and Temp is not, so the next load should keep the first
    // and drop the second.
    tw.world().DontDestroyOnLoad(tw.world().Find("PluginManager"));
    // Index 1 is MenuScene, by its place in the fixture's list.
    scenes->LoadScene(1);
    EXPECT_EQ(scenes->ActiveSceneName(), "BaseScene");  // applied at the end of the frame
    tw.Step();
    EXPECT_EQ(scenes->ActiveSceneName(), "MenuScene");
    EXPECT_NE(tw.world().Find("PluginManager"), nullptr);
    EXPECT_EQ(tw.world().Find("Temp"), nullptr);
    EXPECT_NE(tw.world().Find("Menu"), nullptr);
    // The old scene is reported as unloaded before the new one is reported as loaded. The first
    // load has no unloaded event, since no scene was active before it.
    std::vector<std::string> want = {"loaded BaseScene 0", "unloaded BaseScene", "loaded MenuScene 1"};
    EXPECT_EQ(events, want);
}

TEST_F(SceneFixture, ListenersRemovedBeforeOrDuringAnEventAreNotCalled) {
    Write("scenes/MenuScene.json", R"({"objects":[{"name":"Menu"}]})");
    std::vector<std::string> calls;
    // Declared ahead of the first listener, which captures it by reference, and filled in once the
    // second listener exists. It holds the right id by the time a scene loads.
    std::uint64_t second = 0;
    scenes->AddSceneLoadedListener([&](const std::string&, int) {
        calls.push_back("first");
        scenes->RemoveSceneListener(second);  // a listener leaving another mid-event
        // Runs on each load, so every load adds one more of these listeners.
        scenes->AddSceneLoadedListener([&](const std::string&, int) { calls.push_back("added"); });
    });
    second = scenes->AddSceneLoadedListener([&](const std::string&, int) { calls.push_back("second"); });
    const std::uint64_t gone =
        scenes->AddSceneLoadedListener([&](const std::string&, int) { calls.push_back("gone"); });
    scenes->RemoveSceneListener(gone);
    scenes->RemoveSceneListener(12345);  // unknown: ignored
    ASSERT_TRUE(scenes->LoadSceneNow("MenuScene"));
    EXPECT_EQ(calls, (std::vector<std::string>{"first"})) << "one added during the event waits for the next";
    calls.clear();
    ASSERT_TRUE(scenes->LoadSceneNow("MenuScene"));
    // The listener added during the first load runs now. Running first again has added another,
    // but that one waits for the next load, so "added" appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
}

TEST_F(SceneFixture, AsyncLoadRisesToNinetyPercentOverFramesThenWaitsForActivation) {
    Write("scenes/GameSceneLevels.json", R"({"objects":[{"name":"Level"}]})");
    auto op = scenes->LoadSceneAsync("GameSceneLevels");
    // Holds the finished load back, so the test can look at the state between loaded and
    // activated.
    op->allowSceneActivation = false;
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i) {
        tw.Step();
        seen.push_back(op->progress);
    }
    // The first frame must not reach 0.9 yet; by the fifth the progress stands there and the
    // operation is still not done.
    EXPECT_LT(seen[0], 0.9f);
    EXPECT_FLOAT_EQ(seen[4], 0.9f);
    EXPECT_FALSE(op->isDone);
    // While activation is held back, nothing of the new scene can be found in the world.
    EXPECT_EQ(tw.world().Find("Level"), nullptr);
    op->allowSceneActivation = true;
    // One frame after activation is allowed, progress goes from 0.9 to 1 and the objects appear.
    tw.Step();
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1);
    EXPECT_NE(tw.world().Find("Level"), nullptr);
}

TEST_F(SceneFixture, InstantiateCopiesFieldsAndPointsInternalReferencesAtTheCopy) {
    auto& root = tw.Spawn("Template");
    auto& child = tw.Spawn("Part", &root.transform());
    auto& w = root.AddComponent<Widget>();
    w.count = 9;
    // Refers to a child inside the template, so the copy must refer to its own Part and not to
    // this one.
    w.target = ObjectRef(&child);
    GameObject* copy = Instantiate(tw.world(), root, Vector3{1, 2, 3}, Quaternion::Identity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->name(), "Template(Clone)");
    auto* cw = copy->GetComponent<Widget>();
    EXPECT_EQ(cw->count, 9);
    // The expected object is looked up by name under the copy. If Part had not been copied, the
    // expected value would be null.
    EXPECT_EQ(cw->target.Get(), copy->transform().Find("Part") ? &copy->transform().Find("Part")->gameObject() : nullptr);
    EXPECT_NE(cw->target.Get(), &child);
    // No frame has been stepped since the copy was made, and its count already stands at exactly
    // one.
    EXPECT_EQ(cw->awakes, 1);
    EXPECT_FLOAT_EQ(copy->transform().position().y, 2);
}

namespace {
// The defaults matter: a key that a document leaves out keeps the value given here.
struct Reward {
    int coins = 100;
    std::string title = "Good";
    std::vector<int> stars;
    // Lists the keys of the record and the members they fill. This is all a plain struct offers
    // for reading; it is not registered as a class.
    static constexpr auto Fields() {
        return std::tuple{Field("coins", &Reward::coins), Field("title", &Reward::title), Field("stars", &Reward::stars)};
    }
};
// Has the record both as a single field and as a list, so that both ways of reading it are
// covered.
class Rewarder : public Behaviour {
public:
    Reward reward;
    std::vector<Reward> table;
    static void Register(Registry& r) {
        r.Class<Rewarder>("Rewarder").Field("reward", &Rewarder::reward).Field("table", &Rewarder::table);
    }
};
}  // namespace

TEST_F(SceneFixture, PlainRecordFieldsReadAsObjectsKeepingDefaultsAndNamingBadKeys) {
    // Registered here because the fixture's SetUp does not know this class; it must happen before
    // the document that names it is loaded.
    Rewarder::Register(tw.registry());
    Write("scenes/MenuScene.json", R"({"objects":[{"name":"R","components":[{"type":"Rewarder",
        "reward":{"coins":500},"table":[{"title":"Best","stars":[1,2,3]},{}]}]}]})");
    ASSERT_TRUE(scenes->LoadSceneNow("MenuScene"));
    auto* r = tw.world().Find("R")->GetComponent<Rewarder>();
    EXPECT_EQ(r->reward.coins, 500);
    // Only coins was written, so title keeps its default.
    EXPECT_EQ(r->reward.title, "Good");
    ASSERT_EQ(r->table.size(), 2u);
    EXPECT_EQ(r->table[0].stars, (std::vector<int>{1, 2, 3}));
    // The second entry of the table is an empty object, which gives a record made of defaults.
    EXPECT_EQ(r->table[1].coins, 100);
    Write("scenes/GameSceneLevels.json", R"({"objects":[{"name":"R","components":[{"type":"Rewarder","reward":{"coins":"lots"}}]}]})");
    auto bad = scenes->LoadSceneNow("GameSceneLevels");
    ASSERT_FALSE(bad);
    // The message leads from the object to the component's field and then to the key inside the
    // record, so a bad value can be found in the document.
    EXPECT_NE(bad.error().find("/R: Rewarder.reward: coins: expected int"), std::string::npos) << bad.error();
}

TEST_F(SceneFixture, AFieldNamedTypeIsWrittenUnderFields) {
    // The outer type names the component's class. The field of the same name goes into a fields
    // object, where the two cannot be confused.
    Write("scenes/MenuScene.json", R"({"objects":[{"name":"Sun","components":[{"type":"Kind","fields":{"type":1}}]}]})");
    ASSERT_TRUE(scenes->LoadSceneNow("MenuScene"));
    EXPECT_EQ(tw.world().Find("Sun")->GetComponent<Kind>()->type, 1);
    Write("scenes/GameSceneLevels.json", R"({"objects":[{"name":"Sun","components":[{"type":"Kind","fields":{"kind":1}}]}]})");
    auto bad = scenes->LoadSceneNow("GameSceneLevels");
    ASSERT_FALSE(bad);
    // An unknown key inside fields is reported in the same form as one written directly in the
    // component.
    EXPECT_NE(bad.error().find("/Sun: Kind.kind: unknown field"), std::string::npos) << bad.error();
}

namespace {

// Rewrites a file in place with text of the same length and gives it back its old time, so that its
// identity (file, size, time) says unchanged: a read that still returns the old values comes from the
// parse made earlier.
void ReplaceKeepingStamp(const fs::path& file, const std::string& from, const std::string& to) {
    // The size is part of the file's identity, so a replacement of another length would give the
    // change away. A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(from.size(), to.size());
    // Taken before the write, which would change it, and put back as the last step.
    const auto time = fs::last_write_time(file);
    std::string text = ReadBytes(file.string());
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    WriteBytes(file.string(), text);
    fs::last_write_time(file, time);
}

}  // namespace

TEST_F(SceneFixture, APrefetchedSceneIsBuiltFromTheParseMadeAheadPrefabsOfPrefabsIncluded) {
    // The documents form a chain: the scene names Card, Card contains Chip, and Chip's label names
    // a clip. Reading ahead has to follow it to the end.
    Write("scenes/MenuScene.json", R"({"name":"MenuScene","objects":[
      {"name":"Root","children":[{"prefab":"prefab:Card","name":"Card"}]}]})");
    Write("prefabs/Card.json",
          R"({"name":"Card","root":{"name":"Card","components":[{"type":"Widget","count":1}],
      "children":[{"prefab":"Chip","name":"Chip"}]}})");
    Write(
        "prefabs/Chip.json",
        R"({"name":"Chip","root":{"name":"Chip","components":[{"type":"Widget","count":2,"label":"clip:Beep"}]}})");
    fs::create_directories(dir / "clips");
    AudioClip beep;
    beep.sampleRate = 8000;
    // 80 samples at 8000 per second make a clip of 10 ms.
    beep.samples.assign(80, 0.5f);
    const auto wav = WavCodec::Encode(beep);
    WriteBytes((dir / "clips/Beep.wav").string(), std::string(wav.begin(), wav.end()));
    // Drops clips held from before, so that the one found later must have come from the prefetch.
    AudioClipLibrary::Clear();
    AudioClipLibrary::SetRoot(dir.string());
    { DocumentPrefetch prefetch(dir.string(), "MenuScene"); }  // waits for it
    // With the file gone, the clip can no longer be read from disk, so finding it proves it is
    // already in memory.
    fs::remove(dir / "clips/Beep.wav");
    EXPECT_NE(AudioClipLibrary::Find("clip:Beep"), nullptr) << "the clip a prefab names was read ahead";
    AudioClipLibrary::Clear();
    // If the load read the files again, the counts would be 9 and 8. The checks at the end want 1
    // and 2, the values from the parse made ahead.
    ReplaceKeepingStamp(dir / "prefabs/Card.json", "\"count\":1", "\"count\":9");
    ReplaceKeepingStamp(dir / "prefabs/Chip.json", "\"count\":2", "\"count\":8");
    ASSERT_TRUE(scenes->LoadSceneNow("MenuScene"));
    GameObject* card = tw.world().FindByPath("/Root/Card");
    GameObject* chip = tw.world().FindByPath("/Root/Card/Chip");
    ASSERT_TRUE(card && chip);
    EXPECT_EQ(card->GetComponent<Widget>()->count, 1);
    EXPECT_EQ(chip->GetComponent<Widget>()->count, 2);
}

// Readers meeting on a document that is being parsed share that one parse.
TEST_F(SceneFixture, ReadersOfADocumentBeingParsedShareOneParse) {
    std::string text = R"({"name":"Big","objects":[)";
    // Twenty thousand entries make the parse long enough for the readers to meet in it. The comma
    // goes before every entry but the first.
    for (int i = 0; i < 20000; ++i) text += (i ? "," : "") + std::string(R"({"name":"O","active":true})");
    Write("scenes/Big.json", text + "]}");
    const std::string path = (dir / "scenes/Big.json").string();
    // Sized before the threads start, so the references they hold stay valid. Each thread writes
    // its own slot, and no lock is needed.
    std::vector<std::shared_ptr<const nlohmann::json>> seen(6);
    std::vector<std::thread> readers;
    for (auto& out : seen)
        readers.emplace_back([&out, &path] {
            // A failed read leaves the slot null, which the checks after the join would report.
            auto doc = ReadDocumentShared(path, "scenes/Big.json");
            if (doc) out = *doc;
        });
    // All readers must have finished before the slots are looked at; the join also makes their
    // writes visible here.
    for (auto& r : readers) r.join();
    ASSERT_NE(seen[0], nullptr);
    // Comparing shared pointers compares addresses, so this asks for the very same parsed document
    // and not just equal content.
    for (const auto& doc : seen) EXPECT_EQ(doc, seen[0]);
}
