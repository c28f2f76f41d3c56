/*
 * Runs the facade's start-up in a test world against a loopback HTTP server and checks what the
 * run leaves behind. The online path probes the network, loads the base record, applies the fixed
 * setup, takes the server's time and loads the menu once; the offline path goes on with the
 * scene's record and the device clock. The addresses are set in the callback given to MakeFacade,
 * and ReachedMenu has to succeed before the results are read. Two tests leave the facade's
 * start-up out and drive a single coroutine.
 */
#include <fstream>
#include <iterator>
#include <string>

#include "SdkFixture.h"
#include "engine/DeviceClock.h"
#include "engine/json/Record.h"
#include "engine/media/Texture.h"
#include "tests/support/LoopbackServer.h"

using namespace sdk_test;
using hr_test::LoopbackServer;
using sdk::ADS;
using sdk::ADSHOWINGTYPE;

namespace {

// Starts from the reference record, so a test spells out just the fields it changes, and returns
// text that a route can serve as the download.
std::string Document(const std::function<void(sdk::BaseData&)>& edit) {
    sdk::BaseData b = sdk::ReferenceBaseData();
    edit(b);
    return engine::RecordToText(b);
}

const std::vector<ADS> kFourAdmob(4, ADS::ADMOB);

class StartUp : public testing::Test {
protected:
    void SetUp() override {
        server_.Route("/probe", 200, "ok");
        server_.Route("/time.php", 200, "5-11-2023#14:07:09");
    }
    // Rows of one test share this server, so routes set by an earlier row stay and hit counts add
    // up; each test gets a fresh one.
    LoopbackServer server_;
};

// Uses a loopback port with no listener, so the request ends in a refused connection instead of an
// HTTP status.
std::string Refused(const std::string& path) {
    return "http://127.0.0.1:" + std::to_string(hr_test::UnusedLoopbackPort()) + path;
}

TEST_F(StartUp, OnlineDownloadsTheDocumentAppliesTheFixedSetupAndHandsOverOnce) {
    // Interstitial list [3, 1] and showing type 0 in the document: the fixed setup still wins.
    server_.Route("/BaseData.txt", 200, Document([](sdk::BaseData& b) {
                      b.InterstitialAds = {ADS::VUNGLE, ADS::UNITY};
                      b.InterstitialAdsShowingType = ADSHOWINGTYPE::NORMAL;
                      // Differs from the scene's 30, so the lastShown check below tells the
                      // downloaded delay from the scene's.
                      b.AdsDelay.AdToAdDelay = 45;
                      b.MoreGames = "from the server";
                  }));
    StartupRig rig;
    auto f = rig.MakeFacade([&](StartupRig::Facade& x) {
        x.plugin->BaseDataURL = server_.Url("/BaseData.txt");
        x.internet->probeUrl = server_.Url("/probe");
        services::GameConstants_Velmora::SetDateTimeUrl(server_.Url("/time.php"));
    });
    ASSERT_TRUE(rig.ReachedMenu());
    // Three frames past the hand-over, so a second menu load would show in menuLoads_.
    rig.tw_.Step(3);
    const sdk::BaseData& b = f.config->BaseData;
    EXPECT_TRUE(f.plugin->isInternetAvailable);
    EXPECT_TRUE(f.config->isInitilized);
    EXPECT_EQ(b.MoreGames, "from the server");
    EXPECT_EQ(b.InterstitialAds, kFourAdmob);
    EXPECT_EQ(b.RewardVideoAds, kFourAdmob);
    EXPECT_EQ(b.InterstitialAdsShowingType, ADSHOWINGTYPE::BACKUP_ROTATIONAL);
    EXPECT_EQ(b.RewardedAdsShowingType, ADSHOWINGTYPE::BACKUP_ROTATIONAL);
    EXPECT_EQ(b.BackupRotationalInterstitialAdsCount, 2);
    EXPECT_EQ(b.BackupRotationalRewardedAdsCount, 2);
    EXPECT_TRUE(b.isBannerAdAvailable && b.isMiniBannerAdAvailable && b.isAdaptiveBannerAdAvailable);
    // lastShown starts at the ad-to-ad delay and grows by the frame time from then on.
    EXPECT_GE(f.plugin->lastShown, 45.0f);
    EXPECT_LT(f.plugin->lastShown, 46.0f);
    EXPECT_EQ(f.plugin->currentDateTime.ToText(), "2023-11-05 14:07:09");
    EXPECT_EQ(rig.menuLoads_, 1);
    EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
    // The facade and its services outlive the scene change.
    EXPECT_EQ(sdk::PluginManager::Instance, f.plugin);
    EXPECT_EQ(sdk::ServerDataHandler::Instance, f.config);
}

TEST_F(StartUp, WhereTheBaseRecordComesFrom) {
    struct Case {
        const char* what;
        int status;             // of the download; 0: connection refused
        std::string body;       // of the download
        const char* builtIn;    // built-in copy text; null: no file
        const char* moreGames;  // MoreGames after loading ("scene" for the scene's record)
        std::size_t errors;
    };
    // Three marks tell the sources apart in MoreGames: served for the download, built-in for the
    // local copy and scene for the record the component already had.
    const std::string served = Document([](sdk::BaseData& b) { b.MoreGames = "served"; });
    const std::string builtIn = Document([](sdk::BaseData& b) { b.MoreGames = "built-in"; });
    // The built-in copy is used when there is no answer at all. An answer that cannot be read as a
    // record leaves the scene's record in place with one error, even though a good built-in copy
    // is there. An empty object does count as a record, so MoreGames becomes empty instead of
    // staying scene.
    const Case cases[] = {
        {"an error status with a document is a document", 500, served, builtIn.c_str(), "served", 0},
        {"no answer: the built-in copy", 0, "", builtIn.c_str(), "built-in", 0},
        {"no answer, no built-in copy: the scene's record", 0, "", nullptr, "scene", 1},
        {"downloaded text that is no document", 200, "<html>captive portal</html>", builtIn.c_str(), "scene",
         1},
        {"a document of the wrong shape", 200, R"({"InterstitialAds": "many"})", builtIn.c_str(), "scene", 1},
        {"built-in text that is no document", 0, "", "{not json", "scene", 1},
        {"an empty object: every default", 200, "{}", builtIn.c_str(), "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new rig per row brings back an unloaded facade; the exact error counts below also
        // depend on the earlier rows' errors being gone.
        StartupRig rig;
        if (c.builtIn)
            WriteText(rig.assets_ / "BaseData.txt", c.builtIn);
        else
            std::filesystem::remove(rig.assets_ / "BaseData.txt");
        std::string url = server_.Url("/BaseData.txt");
        if (c.status == 0)
            url = Refused("/BaseData.txt");
        else
            server_.Route("/BaseData.txt", c.status, c.body);
        auto f = rig.MakeFacade([&](StartupRig::Facade& x) {
            x.plugin->BaseDataURL = url;
            x.internet->probeUrl = server_.Url("/probe");
            x.config->BaseData.MoreGames = "scene";
        });
        ASSERT_TRUE(rig.ReachedMenu());
        rig.tw_.Step(3);
        EXPECT_EQ(f.config->BaseData.MoreGames, c.moreGames);
        EXPECT_EQ(f.config->BaseData.InterstitialAds, kFourAdmob);  // whatever the source
        EXPECT_TRUE(f.config->isInitilized);
        EXPECT_EQ(rig.menuLoads_, 1);  // OnServerDataLoaded ran exactly once
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), c.errors);
    }
}

TEST_F(StartUp, OfflineGoesStraightOnWithDeviceTimeAndTheScenesRecord) {
    struct Case {
        const char* what;
        bool reachable;
        bool probeRefused;
        int probeStatus;
    };
    const Case cases[] = {
        {"the device reports no network", false, false, 200},
        {"the probe is refused", true, true, 200},
        {"the probe answers with an error status", true, false, 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartupRig rig;
        // A fixed moment makes the device time predictable to the second, and it differs from the
        // 2023 time that /time.php serves.
        engine::DeviceClock::Set(*engine::DateTime::FromParts(2024, 3, 7, 20, 0, 0));
        engine::Application::SetInternetReachability(
            c.reachable ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                        : engine::NetworkReachability::NotReachable);
        server_.Route("/probe", c.probeStatus, "probe");
        server_.Route("/BaseData.txt", 200, Document([](sdk::BaseData&) {}));
        const int probesBefore = server_.Hits("/probe");
        auto f = rig.MakeFacade([&](StartupRig::Facade& x) {
            x.plugin->BaseDataURL = server_.Url("/BaseData.txt");
            x.internet->probeUrl = c.probeRefused ? Refused("/") : server_.Url("/probe");
            services::GameConstants_Velmora::SetDateTimeUrl(server_.Url("/time.php"));
        });
        ASSERT_TRUE(rig.ReachedMenu());
        EXPECT_FALSE(f.plugin->isInternetAvailable);
        EXPECT_FALSE(f.config->isInitilized);
        // The route serves the unchanged reference record, so the record comparison below could
        // not by itself reveal a download; the hit count does.
        EXPECT_EQ(server_.Hits("/BaseData.txt"), 0);
        EXPECT_EQ(server_.Hits("/time.php"), 0);
        // No network means no request, and a refused probe goes to another port, so both give 0;
        // the 404 row gives 1.
        EXPECT_EQ(server_.Hits("/probe") - probesBefore, c.reachable && !c.probeRefused ? 1 : 0);
        EXPECT_EQ(f.config->BaseData, sdk::ReferenceBaseData());  // no fixed setup offline
        EXPECT_EQ(f.plugin->currentDateTime.ToText(), "2024-03-07 20:00:00");
        EXPECT_GE(f.plugin->lastShown, 30.0f);  // the scene's ad-to-ad delay
        EXPECT_LT(f.plugin->lastShown, 31.0f);
        EXPECT_EQ(rig.menuLoads_, 1);
        engine::DeviceClock::UseSystemClock();
    }
}

TEST_F(StartUp, AHangingProbeReportsFalseAfterTimeOutAndAnErrorReportsAtOnce) {
    server_.SetFault("/hang", tools::Fault::Hang);
    struct Case {
        const char* what;
        std::string url;
        float minSeconds, maxSeconds;
    };
    // The time-out is 0.5 s, so the hanging probe must answer between 0.5 and 0.6 s; the refused
    // one must not wait for it and has 0.1 s.
    const Case cases[] = {
        {"hanging probe", server_.Url("/hang"), 0.5f, 0.6f},
        {"refused probe", Refused("/"), 0, 0.1f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartupRig rig;
        auto& internet = rig.tw_.Spawn("Probe").AddComponent<sdk::InternetHandler>();
        internet.timeOut = 0.5f;
        internet.probeUrl = c.url;
        int answers = 0;
        bool connected = true;
        internet.StartCoroutine(internet.CheckInternetConnection([&](bool ok) {
            ++answers;
            connected = ok;
        }));
        const double start = engine::Time::time;
        ASSERT_TRUE(rig.StepUntil([&] { return answers > 0; }));
        EXPECT_FALSE(connected);
        const double waited = engine::Time::time - start;
        EXPECT_GE(waited, c.minSeconds);
        EXPECT_LE(waited, c.maxSeconds);
        // failed marks the time-out and not the refusal: the comparison is true for the hanging
        // row (0.5 > 0) and false for the refused one.
        EXPECT_EQ(internet.failed, c.minSeconds > 0);
        // Keeps stepping after the answer, so a time-out that fired as well would raise answers to
        // 2.
        rig.tw_.Step(40);
        EXPECT_EQ(answers, 1);
    }
}

TEST_F(StartUp, ServerTimeFallsBackToTheDeviceTime) {
    struct Case {
        const char* what;
        int status;
        const char* body;
        const char* expected;  // null: the device time
        std::size_t errors;
    };
    // An error status falls back quietly, even with a well-formed body, while a 200 answer that
    // cannot be read as a moment logs one error.
    const Case cases[] = {
        {"the server's time", 200, "5-11-2023#14:07:09\n", "2023-11-05 14:07:09", 0},
        {"an error status", 500, "5-11-2023#14:07:09", nullptr, 0},
        {"not in the form", 200, "Thu, 05 Nov 2023 14:07:09 GMT", nullptr, 1},
        {"not a real moment", 200, "31-2-2023#14:07:09", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StartupRig rig;
        engine::DeviceClock::Set(*engine::DateTime::FromParts(2024, 3, 7, 20, 0, 0));
        server_.Route("/t", c.status, c.body);
        services::GameConstants_Velmora::SetDateTimeUrl(server_.Url("/t"));
        auto& plugin = rig.tw_.Spawn("Facade").AddComponent<sdk::PluginManager>();
        plugin.SetEnabled(false);  // its own start-up stays out of this
        plugin.isInternetAvailable = true;
        // Cleared to a value whose year is not above 1, so the wait below ends when HitServer has
        // stored a time from either source.
        plugin.currentDateTime = {};
        plugin.StartCoroutine(plugin.HitServer());
        ASSERT_TRUE(rig.StepUntil([&] { return plugin.currentDateTime.Year() > 1; }));
        EXPECT_EQ(plugin.currentDateTime.ToText(), c.expected ? c.expected : "2024-03-07 20:00:00");
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), c.errors);
        engine::DeviceClock::UseSystemClock();
    }
}

}  // namespace

TEST_F(StartUp, TheExitPagePictureIsFetchedOnceOnlyFromAWebAddress) {
    std::ifstream in(std::string(HR_SOURCE_DIR) + "/assets/server/exit/exit_game.jpg", std::ios::binary);
    // The extra parentheses around the first iterator stop this line from being parsed as a
    // function declaration; the stream is binary so that the JPEG bytes stay unchanged.
    const std::string jpeg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Without this, a missing file would be served as an empty picture and the failure would
    // appear later, in the wait for the texture.
    ASSERT_FALSE(jpeg.empty());
    server_.Route("/exit.jpg", 200, jpeg, "image/jpeg");
    struct Case {
        const char* what;
        std::string link;
        bool fetched;
    };
    const Case cases[] = {
        {"a web address", server_.Url("/exit.jpg"), true},
        {"a file on the device", "file://" + std::string(HR_SOURCE_DIR) + "/assets/server/exit/exit_game.jpg",
         false},
        {"none configured", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server_.Route("/BaseData.txt", 200,
                      Document([&](sdk::BaseData& b) { b.ExitGame.gameLink = c.link; }));
        StartupRig rig;
        auto f = rig.MakeFacade([&](StartupRig::Facade& x) {
            x.plugin->BaseDataURL = server_.Url("/BaseData.txt");
            x.internet->probeUrl = server_.Url("/probe");
            services::GameConstants_Velmora::SetDateTimeUrl(server_.Url("/time.php"));
        });
        ASSERT_TRUE(rig.ReachedMenu());
        if (c.fetched) {
            ASSERT_TRUE(rig.StepUntil([&] { return f.plugin->gameExitTexture != nullptr; }));
            EXPECT_EQ(f.plugin->gameExitTexture->width, 600);
        } else {
            rig.tw_.Step(5);
            EXPECT_EQ(f.plugin->gameExitTexture, nullptr);
        }
    }
    // Taken after all rows: one request from the web address, none from the file link or the empty
    // one.
    EXPECT_EQ(server_.Hits("/exit.jpg"), 1);
}
