// The facade's half of a rewarded video: one pending callback, called once with the next outcome.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SdkFixture.h"

using namespace sdk_test;

namespace {

// Each test gets a fresh rig and facade, and `got` records the callbacks in the order they ran.
struct RewardHandshake : ::testing::Test {
    StartupRig rig;
    StartupRig::Facade facade;
    std::vector<std::string> got;
    void SetUp() override {
        // Runs before EndBatch wakes the components, so the plugin is already disabled at that
        // point.
        facade = rig.MakeFacade([](StartupRig::Facade& f) { f.plugin->SetEnabled(false); });
    }
    // Copies `name` but captures the fixture by pointer, so the callback must not run after the
    // test ends.
    sdk::RewardVideoCallback Callback(std::string name) {
        return [this, name](bool rewarded) { got.push_back(name + (rewarded ? ":paid" : ":closed")); };
    }
};

}  // namespace

TEST_F(RewardHandshake, OutcomesReachThePendingCallbackOnce) {
    struct Case {
        std::vector<bool> outcomes;
        std::vector<std::string> got;
    };
    const Case cases[] = {
        {{true}, {"a:paid"}},
        {{false}, {"a:closed"}},
        {{true, true}, {"a:paid"}},  // repeated: nobody is waiting any more
        {{}, {}},                    // no outcome yet: still pending
    };
    for (const Case& c : cases) {
        got.clear();
        facade.plugin->ShowRewardVideoWithCallback(Callback("a"));
        for (bool o : c.outcomes) facade.plugin->VideoWatchedSuccessfully(o);
        EXPECT_EQ(got, c.got);
        // Still pending only when no outcome was sent: {true, true} pays "a" once, and the second
        // call adds nothing to `got`.
        EXPECT_EQ(facade.plugin->HasPendingReward(), c.outcomes.empty());
        // The cases share one facade, and the empty one leaves its callback set.
        facade.plugin->RewardSuccessEvent = nullptr;
    }
}

TEST_F(RewardHandshake, ANewerRequestOwnsTheNextOutcome) {
    facade.plugin->ShowRewardVideoWithCallback(Callback("first"));
    facade.plugin->ShowRewardVideoWithCallback(Callback("second"));
    // Reports a paid outcome; "first" was replaced and gets no call, not even a closed one.
    facade.plugin->OnRewardedVideoFinished();
    EXPECT_EQ(got, std::vector<std::string>{"second:paid"});
}

TEST_F(RewardHandshake, ACallbackThatStartsAnotherVideoKeepsThatOnesCallback) {
    // Registers "next" while the first callback is still running. The facade must clear its
    // pending slot before the call, since clearing it afterwards would drop "next".
    facade.plugin->ShowRewardVideoWithCallback([this](bool) {
        got.push_back("first");
        facade.plugin->ShowRewardVideoWithCallback(Callback("next"));
    });
    facade.plugin->VideoWatchedSuccessfully(true);
    EXPECT_TRUE(facade.plugin->HasPendingReward());
    // Closing midway reports false, hence "next:closed".
    facade.plugin->OnRewardVideoMiddleClosed();
    EXPECT_EQ(got, (std::vector<std::string>{"first", "next:closed"}));
}
