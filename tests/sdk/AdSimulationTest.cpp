// The ad simulation: a scripted session through the real orchestration, reported the same every time.
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "sdk/AdSimulation.h"

namespace {

nlohmann::json Row(const nlohmann::json& report, const std::string& kind) {
    for (const auto& r : report["rows"])
        if (r["kind"] == kind) return r;
    return {};
}

}  // namespace

TEST(AdSimulation, TheSameScriptGivesTheSameBytesAndADifferentSeedAnotherRun) {
    auto script = sdk::ParseAdSimScript(
        R"({"seed": 3, "levels": 40, "level_seconds": 20, "early_close_every": 3,
            "ads": {"interstitial": {"fill": 0.6, "latency": 2}, "rewarded": {"fill": 0.5, "latency": 3}}})");
    ASSERT_TRUE(script) << script.error();
    auto a = sdk::RunAdSimulation(*script);
    auto b = sdk::RunAdSimulation(*script);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->dump(), b->dump());
    script->seed = 4;
    auto c = sdk::RunAdSimulation(*script);
    ASSERT_TRUE(c);
    EXPECT_NE(a->dump(), c->dump());

    const auto inter = Row(*a, "interstitial"), rewarded = Row(*a, "rewarded");
    // Failures are retried down the list until one fills, so every fill cost one request or more.
    EXPECT_GE(inter["requests"].get<int>(), inter["fills"].get<int>());
    EXPECT_NEAR(inter["fill_rate"].get<double>(), 0.6, 0.15);
    EXPECT_GT(inter["latency_p95"].get<int>(), inter["latency_p50"].get<int>());
    EXPECT_LE(inter["latency_p95"].get<int>(), 3000);  // 2 s ± 50 %
    // 40 levels, every third fails: 27 ends with a reward ask, one in three closed early.
    EXPECT_EQ(
        rewarded["rewards"].get<int>() + rewarded["early_closes"].get<int>() + rewarded["missed"].get<int>(),
        27);
    EXPECT_EQ(rewarded["early_closes"].get<int>(), 9);
    EXPECT_TRUE(engine::Application::PersistentDataPath().empty()) << "the session's world is gone";
}

TEST(AdSimulation, ABadScriptSaysWhatIsWrong) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"[1]", "JSON object"},
        {R"({"levels": 0})", "\"levels\" must be between 1 and 100000, got 0"},
        {R"({"levels": 2.5})", "whole number"},
        {R"({"dt": "fast"})", "\"dt\" must be a number"},
        {R"({"ads": {"poster": {}}})", "unknown kind \"poster\""},
        {R"({"ads": {"rewarded": {"fill": 1.5}}})", "ads.rewarded: \"fill\" must be between 0 and 1"},
        {R"({"delays": {"AdToAdDelay": -1}})", "delays: \"AdToAdDelay\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        auto s = sdk::ParseAdSimScript(c.script);
        ASSERT_FALSE(s);
        EXPECT_NE(s.error().find(c.error), std::string::npos) << s.error();
    }
}
