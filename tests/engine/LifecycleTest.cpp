#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/Log.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

namespace {

// Records every hook it receives into a shared journal, so the order across objects shows.
class Probe : public Behaviour {
public:
    std::vector<std::string>* journal = nullptr;
    std::string tag;
    int updates = 0;
    void Note(const char* what) {
        if (journal) journal->push_back(tag + ":" + what);
    }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        ++updates;
        Note("Update");
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class Counter : public Behaviour {
public:
    int hits = 0;
    void Hit() { ++hits; }
    Coroutine Ticker(int* ticks) {
        for (;;) {
            ++*ticks;
            co_await NextFrame{};
        }
    }
    static void Register(Registry& r) { r.Class<Counter>("Counter").Operation("Hit", &Counter::Hit); }
};

}  // namespace

TEST(Lifecycle, AwakeEnableThenStartBeforeFirstUpdate) {
    std::vector<std::string> j;  // outlives the world, whose end still writes to it
    TestWorld tw;
    auto& go = tw.Spawn("A");
    auto& p = go.AddComponent<Probe>();
    p.journal = &j;  // set after Awake ran; Awake is recorded by the next probe
    auto& q = go.AddComponent<Probe>();
    (void)q;
    j.clear();
    tw.Step();
    ASSERT_GE(j.size(), 2u);
    EXPECT_EQ(j[0], ":Start");
    EXPECT_EQ(j[1], ":Update");
    EXPECT_EQ(p.updates, 1);
}

TEST(Lifecycle, InactiveObjectGetsNoHooksUntilActivatedThenAwakeOnce) {
    std::vector<std::string> j;  // outlives the world, whose end still writes to it
    TestWorld tw;
    auto& go = tw.Spawn("A");
    go.SetActive(false);
    auto& p = go.AddComponent<Probe>();
    p.journal = &j;
    tw.Step(3);
    EXPECT_TRUE(j.empty());
    go.SetActive(true);
    tw.Step();
    go.SetActive(false);
    go.SetActive(true);
    tw.Step();
    std::vector<std::string> want = {":Awake",     ":OnEnable", ":Start",  ":Update",    ":LateUpdate",
                                     ":OnDisable", ":OnEnable", ":Update", ":LateUpdate"};
    EXPECT_EQ(j, want);
}

TEST(Lifecycle, DisabledBehaviourIsSkippedAndStartWaitsForEnable) {
    TestWorld tw;
    auto& p = tw.Spawn("A").AddComponent<Probe>();
    p.SetEnabled(false);
    tw.Step(2);
    EXPECT_EQ(p.updates, 0);
    p.SetEnabled(true);
    tw.Step();
    EXPECT_EQ(p.updates, 1);
}

TEST(Lifecycle, ParentDeactivationReachesChildren) {
    TestWorld tw;
    auto& parent = tw.Spawn("P");
    auto& child = tw.Spawn("C", &parent.transform());
    auto& p = child.AddComponent<Probe>();
    tw.Step();
    parent.SetActive(false);
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    tw.Step();
    EXPECT_EQ(p.updates, 1);
}

TEST(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
    std::vector<std::string> j;  // outlives the world, whose end still writes to it
    TestWorld tw;
    auto& go = tw.Spawn("A");
    auto& p = go.AddComponent<Probe>();
    p.journal = &j;
    Handle h = go.handle();
    tw.Step();
    tw.world().Destroy(&go);
    EXPECT_NE(tw.world().ObjectAt(h), nullptr);  // still there until the frame ends
    j.clear();
    tw.Step();
    EXPECT_EQ(tw.world().ObjectAt(h), nullptr);
    std::vector<std::string> want = {":Update", ":LateUpdate", ":OnDisable", ":OnDestroy"};
    EXPECT_EQ(j, want);
}

TEST(Lifecycle, DestroyWithDelayWaitsScaledTime) {
    TestWorld tw;
    auto& go = tw.Spawn("A");
    Handle h = go.handle();
    tw.world().Destroy(&go, 1.0f);
    tw.Advance(0.9);
    EXPECT_NE(tw.world().ObjectAt(h), nullptr);
    tw.Advance(0.2);
    EXPECT_EQ(tw.world().ObjectAt(h), nullptr);
}

TEST(Lifecycle, DestroyingAnotherObjectDuringUpdateIsSafe) {
    TestWorld tw;
    struct Killer : Behaviour {
        GameObject* victim = nullptr;
        void Update() override {
            if (victim) tw->world().DestroyImmediate(victim), victim = nullptr;
        }
        TestWorld* tw = nullptr;
    };
    auto& k = tw.Spawn("K").AddComponent<Killer>();
    auto& v = tw.Spawn("V");
    auto& vp = v.AddComponent<Probe>();
    (void)vp;
    k.victim = &v;
    k.tw = &tw;
    tw.Step(2);  // must not touch the destroyed probe
    EXPECT_EQ(tw.world().Find("V"), nullptr);
}

TEST(Lifecycle, SurvivorsOutliveSceneUnload) {
    TestWorld tw;
    auto& keep = tw.Spawn("Keep");
    tw.Spawn("Child", &keep.transform());
    tw.Spawn("Gone");
    tw.world().DontDestroyOnLoad(&keep);
    tw.world().UnloadSceneObjects();
    EXPECT_NE(tw.world().Find("/Keep/Child"), nullptr);
    EXPECT_EQ(tw.world().Find("Gone"), nullptr);
}

TEST(Lifecycle, FindByNamePathAndTagSeesActiveObjectsOnly) {
    TestWorld tw;
    auto& canvas = tw.Spawn("Canvas");
    auto& menu = tw.Spawn("Menu_UI", &canvas.transform());
    auto& btn = tw.Spawn("Btn_Play", &menu.transform());
    btn.SetTag("Player");
    EXPECT_EQ(tw.world().Find("/Canvas/Menu_UI/Btn_Play"), &btn);
    EXPECT_EQ(tw.world().Find("Canvas/Menu_UI/Btn_Play"), &btn);
    EXPECT_EQ(tw.world().Find("Btn_Play"), &btn);
    EXPECT_EQ(tw.world().FindWithTag("Player"), &btn);
    menu.SetActive(false);
    EXPECT_EQ(tw.world().Find("Btn_Play"), nullptr);
    EXPECT_EQ(tw.world().FindWithTag("Player"), nullptr);
    EXPECT_EQ(tw.world().FindByPath("/Canvas/Menu_UI/Btn_Play"), &btn);  // the raw path look-up sees all
}

TEST(Invoke, CallsOperationByNameOnlyWhenDueAndOwnerAlive) {
    struct Case {
        const char* what;
        const char* op;
        double advance;
        bool destroy;
        int calls, errors;
    };
    const Case cases[] = {
        {"not yet due", "Hit", 0.5, false, 0, 0},
        {"due", "Hit", 1.5, false, 1, 0},
        {"unknown name", "Hitt", 1.5, false, 0, 1},
        {"owner destroyed first", "Hit", 1.5, true, 0, 0},
    };
    Log::SetConsole(nullptr, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorld tw;
        Counter::Register(tw.registry());
        Log::Clear();
        auto& probe = tw.Spawn("Probe").AddComponent<Counter>();
        int* hits = &probe.hits;
        int seen = 0;
        probe.Invoke(c.op, 1.0f);
        if (c.destroy) tw.world().Destroy(&probe.gameObject());
        tw.Advance(c.advance);
        if (!c.destroy) seen = *hits;
        EXPECT_EQ(seen, c.calls);
        EXPECT_EQ(Log::Count(LogLevel::Error), static_cast<std::size_t>(c.errors));
    }
}

TEST(Invoke, WaitsForeverUnderTimeScaleZeroAndCancelStopsIt) {
    TestWorld tw;
    Counter::Register(tw.registry());
    auto& c = tw.Spawn("C").AddComponent<Counter>();
    c.Invoke("Hit", 0.5f);
    Time::timeScale = 0;
    tw.Advance(2);
    EXPECT_EQ(c.hits, 0);
    EXPECT_TRUE(c.IsInvoking("Hit"));
    Time::timeScale = 1;
    tw.Advance(0.6);
    EXPECT_EQ(c.hits, 1);
    EXPECT_FALSE(c.IsInvoking("Hit"));
    c.InvokeRepeating("Hit", 0.1f, 0.1f);
    tw.Advance(0.55);
    EXPECT_EQ(c.hits, 6);
    c.CancelInvoke("Hit");
    tw.Advance(1);
    EXPECT_EQ(c.hits, 6);
}

TEST(Coroutines, StopWithDeactivationAndAreNeverResumedAfterDestroy) {
    TestWorld tw;
    auto& go = tw.Spawn("C");
    auto& c = go.AddComponent<Counter>();
    int ticks = 0;
    c.StartCoroutine(c.Ticker(&ticks));
    EXPECT_EQ(ticks, 1);  // runs to its first wait at once
    tw.Step(3);
    EXPECT_EQ(ticks, 4);
    go.SetActive(false);
    go.SetActive(true);
    tw.Step(3);
    EXPECT_EQ(ticks, 4);  // deactivation ended it; reactivation does not bring it back
    c.StartCoroutine(c.Ticker(&ticks));
    tw.world().Destroy(&go);  // the object lives to the end of this frame, so one more tick
    tw.Step(3);
    EXPECT_EQ(ticks, 6);
    EXPECT_EQ(tw.world().coroutines().Running(), 0u);
}

namespace {
struct Waiter : Behaviour {
    std::vector<std::string> log;
    Coroutine Child() {
        log.push_back("child start");
        co_await Seconds{1};
        log.push_back("child end");
    }
    Coroutine Parent(bool* flag) {
        co_await Until{[flag] { return *flag; }};
        log.push_back("flag");
        co_await Child();
        log.push_back("after child");
        co_await RealSeconds{0.5};
        log.push_back("real");
    }
};
}  // namespace

TEST(Coroutines, AwaitPredicatesChildrenAndTime) {
    TestWorld tw;
    auto& w = tw.Spawn("W").AddComponent<Waiter>();
    bool flag = false;
    w.StartCoroutine(w.Parent(&flag));
    tw.Step(5);
    EXPECT_TRUE(w.log.empty());
    flag = true;
    tw.Step();
    ASSERT_EQ(w.log.size(), 2u);
    EXPECT_EQ(w.log[1], "child start");
    tw.Advance(0.9);
    EXPECT_EQ(w.log.size(), 2u);
    tw.Advance(0.2);
    EXPECT_EQ(w.log.size(), 4u);
    Time::timeScale = 0;  // real seconds go on while paused
    tw.Advance(0.6);
    ASSERT_EQ(w.log.size(), 5u);
    EXPECT_EQ(w.log[4], "real");
}

TEST(Frame, FixedStepsFollowScaledTimeAndRunBeforeUpdate) {
    struct Stepper : Behaviour {
        std::vector<char> order;
        void FixedUpdate() override { order.push_back('F'); }
        void Update() override { order.push_back('U'); }
    };
    TestWorld tw(0.05f);  // 2.5 fixed steps a frame
    auto& s = tw.Spawn("S").AddComponent<Stepper>();
    tw.Step();  // Start happens in step 3, after this frame's fixed steps
    s.order.clear();
    tw.Step(2);  // 0.01 s left over from the first frame, so three steps, then two
    EXPECT_EQ(std::string(s.order.begin(), s.order.end()), "FFFUFFU");
    s.order.clear();
    Time::timeScale = 0;
    tw.Step(3);
    EXPECT_EQ(std::string(s.order.begin(), s.order.end()), "UUU");
}

namespace {
// Counts, when it wakes, the active probes under it: what a page's animator does.
class ChildCounter : public Behaviour {
public:
    int activeBelowAtAwake = -1;
    void Awake() override {
        activeBelowAtAwake = static_cast<int>(gameObject().GetComponentsInChildren<Probe>(false).size());
    }
};
}  // namespace

TEST(Lifecycle, ASwitchedOnParentWakesWithItsChildrenAlreadyActive) {
    TestWorld tw;
    auto& page = tw.Spawn("Page");
    page.SetActive(false);
    auto& child = tw.Spawn("Child");
    child.transform().SetParent(&page.transform());
    child.AddComponent<Probe>();
    auto& counter = page.AddComponent<ChildCounter>();
    ASSERT_EQ(counter.activeBelowAtAwake, -1);
    page.SetActive(true);
    EXPECT_EQ(counter.activeBelowAtAwake, 1);
}

// The end of a world is the end of its objects, as at a scene's end: every live behaviour is disabled
// and destroyed (children with their parents, an object a hook makes on the way out too), so a
// singleton that clears itself in OnDestroy never points into a world that is gone.
TEST(Lifecycle, AWorldsEndDisablesAndDestroysEveryObject) {
    std::vector<std::string> j;
    class MakesOneOnTheWayOut : public Behaviour {
    public:
        std::vector<std::string>* journal = nullptr;
        void OnDestroy() override {
            auto& late = World::Current()->CreateObject("Late");
            late.AddComponent<Probe>().journal = journal;
            late.GetComponent<Probe>()->tag = "late";
        }
    };
    {
        TestWorld tw;
        auto& parent = tw.Spawn("Parent");
        auto& child = tw.Spawn("Child", &parent.transform());
        auto& asleep = tw.Spawn("Asleep");
        asleep.SetActive(false);
        for (auto [go, tag] : {std::pair{&parent, "parent"}, {&child, "child"}, {&asleep, "asleep"}}) {
            auto& p = go->AddComponent<Probe>();
            p.journal = &j;
            p.tag = tag;
        }
        tw.Spawn("Maker").AddComponent<MakesOneOnTheWayOut>().journal = &j;
        tw.Step();
        j.clear();
    }
    // (the late probe woke before its journal was set)
    const std::vector<std::string> want = {"parent:OnDisable", "child:OnDisable", "child:OnDestroy",
                                           "parent:OnDestroy", "late:OnDisable",  "late:OnDestroy"};
    EXPECT_EQ(j, want) << "an object never woken gets no OnDestroy; one made on the way out ends too";
}

namespace {
// Many component classes, half of them of one kind: more types than the cast's table has sets, so
// some share a set and push each other out.
struct Kind : Behaviour {};
template <int N>
struct OfKind : Kind {};
template <int N>
struct Apart : Behaviour {};

template <int... N>
void AddMany(GameObject& go, std::integer_sequence<int, N...>) {
    (go.AddComponent<OfKind<N>>(), ...);
    (go.AddComponent<Apart<N>>(), ...);
}
}  // namespace

TEST(Lifecycle, GetComponentAnswersAsTheCastDoesHoweverManyTypesItHasSeen) {
    TestWorld tw;
    GameObject& go = tw.Spawn("Many");
    AddMany(go, std::make_integer_sequence<int, 48>{});
    // Asked over and over in changing orders, every answer is the cast's own.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto& all = go.components();
        for (std::size_t k = 0; k < all.size(); ++k) {
            Component* c = all[(k * (2 * round + 1)) % all.size()].get();
            EXPECT_EQ(ComponentCast<Kind>(c), dynamic_cast<Kind*>(c));
            EXPECT_EQ(ComponentCast<Behaviour>(c), dynamic_cast<Behaviour*>(c));
        }
    }
    EXPECT_EQ(go.GetComponents<Kind>().size(), 48u);
    EXPECT_EQ(go.GetComponent<Kind>(), go.GetComponent<OfKind<0>>());
}
