/*
 * Checks how listeners hear of events and when a world's hierarchy stamp changes. One test goes
 * through a live world's onActiveChanged; another drives a bare ListenerList, so the effect of
 * adding and removing inside a callback shows on its own. The last walks a table of changes
 * against a single world and compares the stamp before and after each. Its rows share objects and
 * a component pointer, so they have to run in the order given.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/ListenerList.h"
#include "tests/support/TestWorld.h"

using namespace engine;
using engine::testing::TestWorld;

TEST(WorldListeners, EverySystemHearsTheEventAndOneLeavingDoesNotSilenceTheOthers) {
    TestWorld tw;
    std::vector<std::string> heard;
    auto a = tw.world().onActiveChanged.Add(
        [&](GameObject& go, bool on) { heard.push_back("a " + go.name() + (on ? " on" : " off")); });
    tw.world().onActiveChanged.Add([&](GameObject& go, bool) { heard.push_back("b " + go.name()); });
    GameObject& thing = tw.Spawn("Thing");
    // Drops whatever the spawn itself reported, so the expectation covers SetActive alone.
    heard.clear();
    thing.SetActive(false);
    EXPECT_EQ(heard, (std::vector<std::string>{"a Thing off", "b Thing"}));
    tw.world().onActiveChanged.Remove(a);
    heard.clear();
    thing.SetActive(true);
    EXPECT_EQ(heard, (std::vector<std::string>{"b Thing"}));
}

TEST(WorldListeners, ListenersAddedOrRemovedDuringADispatchTakeEffectAfterIt) {
    ListenerList<int> list;
    std::vector<std::string> heard;
    // Declared ahead of the first listener, which captures it by reference; the real id is
    // assigned below, before the first dispatch reads it.
    ListenerList<int>::Id second = 0;
    list.Add([&](int n) {
        heard.push_back("first " + std::to_string(n));
        list.Remove(second);  // the next one in line is skipped, not called through a dead slot
        list.Add([&](int m) { heard.push_back("late " + std::to_string(m)); });
    });
    second = list.Add([&](int n) { heard.push_back("second " + std::to_string(n)); });
    list(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1"}));
    heard.clear();
    list(2);
    // The second dispatch removes an id that is already gone, which must do no harm, and adds
    // another "late" listener. That one waits for a third dispatch, so "late 2" is heard once.
    EXPECT_EQ(heard, (std::vector<std::string>{"first 2", "late 2"}));
}

// Searches over the active objects are kept while the hierarchy stamp holds (the driver's axis
// controls): every change that can make such a search find something else must move it, and what
// cannot must leave it, or the kept answers are never reused.
TEST(WorldListeners, TheHierarchyStampMovesWithEveryChangeAKeptSearchCouldMiss) {
    struct Marker : Behaviour {};
    TestWorld tw;
    GameObject& a = tw.Spawn("A");
    GameObject& b = tw.Spawn("B");
    GameObject& child = tw.Spawn("Child", &a.transform());
    struct Case {
        const char* what;
        std::function<void()> change;
        bool moves;
    };
    // Filled by the row that adds the component and used by the later row that destroys it.
    Component* marker = nullptr;
    const Case cases[] = {
        {"an object made", [&] { tw.Spawn("C"); }, true},
        {"a component added", [&] { marker = &child.AddComponent<Marker>(); }, true},
        {"an object switched off", [&] { child.SetActive(false); }, true},
        {"an object switched on", [&] { child.SetActive(true); }, true},
        {"an object moved to another parent", [&] { child.transform().SetParent(&b.transform()); }, true},
        {"a component destroyed", [&] { tw.world().DestroyImmediate(marker); }, true},
        {"an object destroyed", [&] { tw.world().DestroyImmediate(&child); }, true},
        {"an object moved in space",
         [&] {
             a.transform().SetPosition({1, 2, 3});
         },
         false},
        {"a frame run", [&] { tw.Step(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t before = tw.world().HierarchyStamp();
        c.change();
        // Only a difference counts; how far the stamp moves is left open.
        EXPECT_EQ(tw.world().HierarchyStamp() != before, c.moves);
    }
}
