/*
 * Checks the SDK's configuration records, the decisions taken from them, and the facade's
 * behaviour when nothing is attached to it. The reference values are compared with what the plugin
 * logs, with the two text files in the assets and with the records inside the start-up scene, so a
 * value changed in one place only fails here. The update and rating checks are static functions
 * fed with small tables of records, without a running world. The last test calls the forwards on a
 * disabled plugin and expects no warnings, errors or opened links.
 */
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "SdkFixture.h"
#include "engine/SceneDocument.h"
#include "services/GameData.h"

using namespace sdk_test;
using nlohmann::json;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string and no error, so the problem first shows in what the caller parses.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Configuration, TheReferenceDocumentAsTheLogShowsIt) {
    StartupRig rig;
    auto f = rig.MakeFacade([](StartupRig::Facade& x) { x.plugin->SetEnabled(false); });
    // The mark is taken right before the call, so Since returns only what the call logs: the
    // common record first, then the base record.
    const auto first = engine::Log::Next();
    f.plugin->CreateDefaultServerJSON();
    auto lines = engine::Log::Since(first);
    ASSERT_EQ(lines.size(), 2u);
    // Parsing gives the values but loses the written order, because nlohmann::json sorts object
    // keys. The order check at the end therefore searches the raw line.
    json common = json::parse(lines[0].text);
    json base = json::parse(lines[1].text);
    EXPECT_TRUE(common.contains("MiniMoreGames"));
    EXPECT_EQ(base["MenuAds"], json({2, 0}));
    EXPECT_EQ(base["InterstitialAds"], json({3, 1, 2}));
    EXPECT_EQ(base["InterstitialAdsShowingType"], 1);
    EXPECT_EQ(base["AdsDelay"],
              json({{"AdToAdDelay", 30.0}, {"LevelCompletedDelay", 1.0}, {"LevelFailedDelay", 1.0}}));
    EXPECT_EQ(base["RatePopUp"]["levelNumbers"], json({3, 7, 10}));
    // Keys in declaration order.
    EXPECT_LT(lines[1].text.find("\"InterstitialAdsShowingType\""), lines[1].text.find("\"MoreGames\""));
}

TEST(Configuration, TheCheckedInCopiesHoldTheReferenceValues) {
    // The path is fixed by the build, so the test doesn't depend on the directory it is started
    // from.
    const std::string assets = std::string(HR_SOURCE_DIR) + "/assets";
    auto builtIn = engine::RecordFromText<sdk::BaseData>(ReadFile(assets + "/BaseData.txt"));
    ASSERT_TRUE(builtIn.ok()) << builtIn.error();
    EXPECT_EQ(*builtIn, sdk::ReferenceBaseData());
    // The served document is the reference with the version this build has.
    auto served = engine::RecordFromText<sdk::BaseData>(ReadFile(assets + "/server/BaseData.txt"));
    ASSERT_TRUE(served.ok()) << served.error();
    sdk::BaseData expected = sdk::ReferenceBaseData();
    // Only the version is replaced, so a difference in any other field of the served file still
    // fails the comparison.
    expected.version = {"1.0", "1.0"};
    EXPECT_EQ(*served, expected);
    // The start-up scene's records are the reference ones too.
    auto scene = engine::ReadDocument(assets + "/scenes/BaseScene.json", "BaseScene.json");
    ASSERT_TRUE(scene.ok()) << scene.error();
    // Points into the scene document, which must stay alive while it is used. It stays null if the
    // PluginManager object or its ServerDataHandler component isn't found.
    const json* handler = nullptr;
    for (const json& o : (*scene)["objects"])
        if (o["name"] == "PluginManager")
            for (const json& c : o["components"])
                if (c["type"] == "ServerDataHandler") handler = &c;
    ASSERT_NE(handler, nullptr);
    // The record goes back to text so that the scene's copy passes through the same reader as the
    // files.
    EXPECT_EQ(engine::RecordFromText<sdk::BaseData>((*handler)["BaseData"].dump()).value(),
              sdk::ReferenceBaseData());
    EXPECT_EQ(engine::RecordFromText<sdk::CommonData>((*handler)["CommonData"].dump()).value(),
              sdk::ReferenceCommonData());
}

// Versions are compared as text, not by order: 1.0 against 1.0.0 asks for an update, and so does a
// difference in letter case. An empty requirement never does.
TEST(Configuration, VersionCheckIsExactEquality) {
    struct Case {
        const char* required;
        const char* app;
        bool update;
    };
    const Case cases[] = {
        {"1.0", "1.0", false},          {"1.0", "1.0.0", true}, {"1.1", "1.0", true},
        {"1.0-Beta", "1.0-beta", true}, {"", "1.0", false},  // no version text: no requirement
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.required) + " vs " + c.app);
        sdk::BaseData b;
        b.version.armv7 = c.required;
        EXPECT_EQ(sdk::PluginManager::IsUpdateRequired(b, c.app), c.update);
    }
}

// The prompt needs four things together: it is enabled, the level is listed, there is player data,
// and the player hasn't rated. Only the second row has them all; each other row breaks exactly
// one.
TEST(Configuration, RatePromptOnlyAtConfiguredLevelsForPlayersWhoHaveNotRated) {
    services::GameData fresh, rated;
    rated.isRated = true;
    struct Case {
        bool enabled;
        std::vector<int> levels;
        // A pointer, so that a row can stand for having no player data at all.
        const services::GameData* player;
        int level;
        bool due;
    };
    const Case cases[] = {
        {true, {3, 7, 10}, &fresh, 5, false}, {true, {5}, &fresh, 5, true},   {true, {5}, &rated, 5, false},
        {false, {5}, &fresh, 5, false},       {true, {5}, nullptr, 5, false},
    };
    for (const Case& c : cases) {
        sdk::BaseData b;
        b.RatePopUp.isEnabled = c.enabled;
        b.RatePopUp.levelNumbers = c.levels;
        EXPECT_EQ(sdk::PluginManager::IsRatePopUpDue(b, c.player, c.level), c.due);
    }
}

TEST(Forwarding, EveryForwardIsANoOpWithoutItsTarget) {
    StartupRig rig;
    auto f = rig.MakeFacade([](StartupRig::Facade& x) { x.plugin->SetEnabled(false); });
    sdk::PluginManager& p = *f.plugin;
    // Gathers the forwards in one callable so the log is judged once, after all of them. A new
    // forward has to be added here to be covered.
    auto everything = [&p] {
        p.ShowToast("hello");  // no toast panel set: the native toast
        p.ShowLoading();
        p.DismissLoading();
        p.NativeShare(0);
        p.ShowRatePopUp();
        p.ShowRatePopUp(3);
        p.ShowAcheivments();
        p.ShowLeaderboard();
        p.UnlockAchievment("first");
        // The score is too large for 32 bits, so the call needs a 64-bit parameter all the way.
        p.PushScoreToLeaderboard("coins", 1'000'000'000'000LL);
        p.GoogleSignIn();
        p.GoogleSignInOnStart();
        p.OnSignIn(true);
        p.OnSignOut(false);
        p.Login(1);
        p.SetReachedPage(3);
        p.SetReachedPage(3, 2);
        p.SetReachedPage(std::string("Rate"));
        p.SetReachedPage(std::string("Rate"), 2);
        p.OnDataLoaded();
        p.OnGifAdLoaded();
        p.ExitPage();
        p.ShowUpdateVersionDailog();
    };
    everything();
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Warning), 0u);
    // The rating calls must not fall through to the store page when no popup is there.
    EXPECT_TRUE(rig.store_->OpenedLinks().empty());
}

}  // namespace
