#include <gtest/gtest.h>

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
    EXPECT_EQ(heard, (std::vector<std::string>{"first 2", "late 2"}));
}
