#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <thread>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/ui/Image.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "engine/web/WebSystem.h"
#include "platform/AnalyticsStandIn.h"
#include "platform/ports/Port.h"
#include "sdk/MainThread.h"
#include "services/AnalyticsHandler_Velmora.h"
#include "services/AppsFlyerHandler.h"
#include "services/EventName.h"
#include "services/FirebaseAnalyticsHandler_Velmora.h"
#include "services/GameAnalytics_Handler_Velmora.h"
#include "services/RegisterServices.h"
#include "services/TrackInstallsHandler.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestWorld.h"

using namespace services;
using Page = AnalyticsHandler_Velmora::Page;
using Json = nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A world torn down runs no OnDestroy, so singletons of an earlier test would still point into it.
void ForgetSingletons() {
    AnalyticsHandler_Velmora::Instance = nullptr;
    FirebaseAnalyticsHandler_Velmora::Instance = nullptr;
    GameAnalytics_Handler_Velmora::Instance = nullptr;
    AppsFlyerHandler::Instance = nullptr;
    TrackInstallsHandler::Instance = nullptr;
}

// The stand-in answers from its own thread through the game's main-thread queue, as in the game; every
// thread that handed an answer over is noted.
struct AnswerThreads {
    std::mutex lock;
    std::vector<std::thread::id> ids;
};

std::unique_ptr<platform::AnalyticsStandIn> MakeStandIn(engine::testing::TestWorld& tw, const fs::path& dir,
                                                        AnswerThreads* threads = nullptr) {
    tw.Spawn("MainThread").AddComponent<sdk::MainThread>();
    return std::make_unique<platform::AnalyticsStandIn>(tw.world(), dir.string(), [threads](auto answer) {
        if (threads) {
            std::lock_guard hold(threads->lock);
            threads->ids.push_back(std::this_thread::get_id());
        }
        sdk::MainThread::Call(sdk::Func(std::move(answer)));
    });
}

// Stands for the facade at start-up: counts the hand-offs a late dependency answer asks for.
class HandOffProbe : public engine::Behaviour {
public:
    static inline HandOffProbe* Instance = nullptr;
    int loads = 0;
    void LoadNextScene() { ++loads; }
    void Awake() override { Instance = this; }
    void OnDestroy() override {
        // An older probe that is destroyed late must not clear the pointer to a newer one.
        if (Instance == this) Instance = nullptr;
    }
    static void Register(engine::Registry& r) {
        // Registered under the facade's name, so code that looks up PluginManager and its
        // LoadNextScene by name reaches this probe and the call is counted.
        r.Class<HandOffProbe>("PluginManager").Operation("LoadNextScene", &HandOffProbe::LoadNextScene);
        r.Static("PluginManager.Instance", &HandOffProbe::Instance);
    }
};

class Analytics : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hr_analytics_" + std::to_string(std::random_device{}()));
        ForgetSingletons();
        RegisterServices(tw_.registry());
        HandOffProbe::Register(tw_.registry());
        // The cast is valid because MakeStandIn builds exactly this type. Ownership moves into
        // Install, and standIn_ merely points to the object.
        standIn_ = static_cast<platform::AnalyticsStandIn*>(
            &ports::Install<ports::AnalyticsPort>(tw_.world(), MakeStandIn(tw_, dir_)));
        // The Firebase adapter checks its dependencies at start just when a network is reported,
        // so the tests begin with one.
        engine::Application::SetInternetReachability(
            engine::NetworkReachability::ReachableViaLocalAreaNetwork);
        engine::Log::Clear();
    }
    void TearDown() override {
        ForgetSingletons();
        engine::Application::Reset();
        fs::remove_all(dir_);
    }

    // The start-up object with the fan-out and the adapters named, created and started.
    AnalyticsHandler_Velmora& Started(bool firebase = true, bool gameAnalytics = true,
                                      bool appsFlyer = true) {
        engine::GameObject& go = tw_.Spawn("SDKs");
        auto& fanOut = go.AddComponent<AnalyticsHandler_Velmora>();
        if (firebase) go.AddComponent<FirebaseAnalyticsHandler_Velmora>();
        if (gameAnalytics) go.AddComponent<GameAnalytics_Handler_Velmora>();
        if (appsFlyer) go.AddComponent<AppsFlyerHandler>();
        // The step runs the adapters' start, so their init calls are already on record when fanOut
        // is returned.
        tw_.Step();
        return fanOut;
    }
    // The event lines of one service (start-up calls left out), as "call name payload".
    std::vector<Json> Events(const char* service) const {
        std::vector<Json> out;
        const Json state = standIn_->State();
        // Taken by value, so that erasing seq changes the copy and not state. The running number
        // would differ from row to row and break the comparison with literal payloads.
        for (Json line : state[service]) {
            const std::string call = line["call"];
            if (call != "logEvent" && call != "designEvent" && call != "trackEvent") continue;
            line.erase("seq");
            out.push_back(line);
        }
        return out;
    }

    engine::testing::TestWorld tw_;
    fs::path dir_;
    platform::AnalyticsStandIn* standIn_ = nullptr;
};

TEST_F(Analytics, EachFormReachesTheThreeServicesAsTheirSdksTakeIt) {
    struct Case {
        const char* what;
        std::function<void(AnalyticsHandler_Velmora&)> send;
        Json firebase, gameAnalytics, appsFlyer;
    };
    // A level reaches Firebase as the integer level_no, GameAnalytics as a number in value and
    // AppsFlyer as text under the event's own name: 12 gives 12, 12.0 and "12". Without a level,
    // Firebase gets an empty object, GameAnalytics no value, and AppsFlyer the text Velmora. The
    // nested braces become JSON objects because each inner pair starts with a string; an empty
    // object has to be written as Json::object().
    const Case cases[] = {
        {"page without level",
         [](auto& a) { a.SetReachedPage(Page::VelmoraAd_Clicked); },
         {{"call", "logEvent"}, {"name", "VelmoraAd_Clicked"}, {"params", Json::object()}},
         {{"call", "designEvent"}, {"name", "VelmoraAd_Clicked"}},
         {{"call", "trackEvent"},
          {"name", "VelmoraAd_Clicked"},
          {"values", {{"VelmoraAd_Clicked", "Velmora"}}}}},
        {"page with level",
         [](auto& a) { a.SetReachedPage(Page::Level_Completed, 12); },
         {{"call", "logEvent"}, {"name", "Level_Completed"}, {"params", {{"level_no", 12}}}},
         {{"call", "designEvent"}, {"name", "Level_Completed"}, {"value", 12.0}},
         {{"call", "trackEvent"}, {"name", "Level_Completed"}, {"values", {{"Level_Completed", "12"}}}}},
        {"text unchanged, capitals too",
         [](auto& a) { a.SetReachedPage("New_RatePop_later_Button_Clicked"); },
         {{"call", "logEvent"}, {"name", "New_RatePop_later_Button_Clicked"}, {"params", Json::object()}},
         {{"call", "designEvent"}, {"name", "New_RatePop_later_Button_Clicked"}},
         {{"call", "trackEvent"},
          {"name", "New_RatePop_later_Button_Clicked"},
          {"values", {{"New_RatePop_later_Button_Clicked", "Velmora"}}}}},
        {"text with level",
         [](auto& a) { a.SetReachedPage(std::string("Boss_Beaten"), 3); },
         {{"call", "logEvent"}, {"name", "Boss_Beaten"}, {"params", {{"level_no", 3}}}},
         {{"call", "designEvent"}, {"name", "Boss_Beaten"}, {"value", 3.0}},
         {{"call", "trackEvent"}, {"name", "Boss_Beaten"}, {"values", {{"Boss_Beaten", "3"}}}}},
    };
    AnalyticsHandler_Velmora& fanOut = Started();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = Events("firebase").size();
        c.send(fanOut);
        ASSERT_EQ(Events("firebase").size(), before + 1);
        EXPECT_EQ(Events("firebase").back(), c.firebase);
        EXPECT_EQ(Events("gameanalytics").back(), c.gameAnalytics);
        EXPECT_EQ(Events("appsflyer").back(), c.appsFlyer);
        // Firebase first, then GameAnalytics, then AppsFlyer.
        const Json calls = standIn_->State()["calls"];
        ASSERT_GE(calls.size(), 3u);
        // calls holds all services in one list, so its last three entries show the order of this
        // send.
        EXPECT_EQ(calls[calls.size() - 3]["call"], "logEvent");
        EXPECT_EQ(calls[calls.size() - 2]["call"], "designEvent");
        EXPECT_EQ(calls[calls.size() - 1]["call"], "trackEvent");
    }
}

TEST_F(Analytics, ANameThatBreaksTheRuleGoesToNoneWithOneLineNamingIt) {
    struct Case {
        const char* what;
        std::string name;
        const char* rule;  // null: accepted
    };
    // 40 characters is the longest accepted name. The é is written as its two UTF-8 bytes, c3 a9.
    const Case cases[] = {
        {"40 characters", std::string(40, 'a'), nullptr},
        {"41 characters", std::string(41, 'a'), "longer than 40"},
        {"starts with a digit", "1st_Level", "start with an ASCII letter"},
        {"starts with an underscore", "_hidden", "start with an ASCII letter"},
        {"hyphen", "Rate-Button", "only ASCII letters"},
        {"space", "Rate Button", "only ASCII letters"},
        {"non-ASCII", "Pr\xc3\xa9mio", "only ASCII letters"},
        {"reserved firebase_ prefix", "firebase_campaign", "\"firebase_\" is reserved"},
        {"reserved google_ prefix", "google_ads", "\"google_\" is reserved"},
        {"empty", "", "is empty"},
    };
    AnalyticsHandler_Velmora& fanOut = Started();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Log::Clear();
        const std::size_t before = standIn_->State()["calls"].size();
        fanOut.SetReachedPage(c.name, 2);
        // Counts calls over all three services: 3 for an accepted name and 0 for a refused one.
        // With the single error line, this shows one check before the fan-out and not one in each
        // adapter.
        const std::size_t sent = standIn_->State()["calls"].size() - before;
        if (!c.rule) {
            EXPECT_EQ(sent, 3u);
            EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
            continue;
        }
        EXPECT_EQ(sent, 0u);
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 1u);
        EXPECT_TRUE(engine::Log::Contains(c.rule));
        // An empty name cannot be searched for, and the non-ASCII one is left out. The first 20
        // characters are enough, so a message that shortens a long name passes.
        if (!c.name.empty() && c.name.find('\xc3') == std::string::npos) {
            EXPECT_TRUE(engine::Log::Contains(c.name.substr(0, 20)));
        }
    }
}

TEST_F(Analytics, ANumberThatIsNoPageSendsNothingAndSaysSo) {
    AnalyticsHandler_Velmora& fanOut = Started();
    fanOut.SetReachedPage(static_cast<Page>(42));
    EXPECT_TRUE(Events("firebase").empty());
    EXPECT_TRUE(engine::Log::Contains("page 42 is not an analytics page"));
}

TEST_F(Analytics, AMissingAdapterMissesTheEventAndTheOthersStillGetIt) {
    // Leaving the adapter out keeps its Instance null, which the fan-out has to step over.
    AnalyticsHandler_Velmora& fanOut = Started(true, false, true);
    fanOut.SetReachedPage(Page::Game_Page);
    EXPECT_EQ(Events("firebase").size(), 1u);
    EXPECT_TRUE(Events("gameanalytics").empty());
    EXPECT_EQ(Events("appsflyer").size(), 1u);
}

TEST_F(Analytics, StartInitialisesEachServiceOnceAndKeepsTheKeyOutOfTheRecord) {
    // Set before Started, because the key is handed over in the init call made at start.
    engine::Settings::Current().Set("appsflyer_dev_key", std::string("SECRETDEVKEY123"));
    Started();
    const Json state = standIn_->State();
    EXPECT_EQ(state["gameanalytics"][0]["call"], "init");
    EXPECT_EQ(state["appsflyer"][0]["call"], "init");
    EXPECT_EQ(state["appsflyer"][1]["call"], "start");
    EXPECT_EQ(state["appsflyer"][0]["devKey"], "***");
    // Searches the whole record, so the key would be found under any service or field.
    EXPECT_EQ(state.dump().find("SECRETDEVKEY123"), std::string::npos);
    engine::Settings::Current().Set("appsflyer_dev_key", std::string());
}

TEST_F(Analytics, TheDependencyAnswerDecidesListeningAndTheHandOff) {
    struct Case {
        const char* what;
        engine::NetworkReachability network;
        const char* status;
        const char* scene;  // the scene active when the answer comes
        bool checked, listening;
        int handOffs;
    };
    using R = engine::NetworkReachability;
    // A failed check asks for the hand-off just when the start-up scene is still active, so
    // missing gives 1 in BaseScene and 0 in GameSceneLevels. Without a network nothing is asked,
    // and neither listening nor a hand-off follows.
    const Case cases[] = {
        {"available", R::ReachableViaLocalAreaNetwork, "available", "BaseScene", true, true, 0},
        {"missing during start-up", R::ReachableViaCarrierDataNetwork, "missing", "BaseScene", true, false,
         1},
        {"missing after start-up", R::ReachableViaLocalAreaNetwork, "missing", "GameSceneLevels", true, false,
         0},
        {"no network at start", R::NotReachable, "available", "BaseScene", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ForgetSingletons();
        // A world per row, separate from the fixture's tw_, so the adapter starts anew and asks
        // once.
        engine::testing::TestWorld tw;
        RegisterServices(tw.registry());
        HandOffProbe::Register(tw.registry());
        AnswerThreads threads;
        auto& standIn = static_cast<platform::AnalyticsStandIn&>(
            ports::Install<ports::AnalyticsPort>(tw.world(), MakeStandIn(tw, dir_, &threads)));
        // Answers take one second, and the token contains SECRET so that the searches below can
        // spot it.
        ASSERT_TRUE(
            standIn.SetScript({{"dependencies", c.status}, {"latency", 1.0}, {"token", "tok-SECRET-42"}}));
        engine::Application::SetInternetReachability(c.network);
        tw.world().activeSceneName = "BaseScene";
        auto& probe = tw.Spawn("PluginManager").AddComponent<HandOffProbe>();
        auto& firebase = tw.Spawn("SDKs").AddComponent<FirebaseAnalyticsHandler_Velmora>();
        engine::Log::Clear();
        tw.Step();
        // Switched after the question went out and before the answer, so the scene at the time of
        // the answer decides.
        tw.world().activeSceneName = c.scene;
        tw.Advance(0.5);
        EXPECT_FALSE(firebase.isListening);  // the answer takes a second of game time
        tw.Advance(1.0);
        EXPECT_EQ(firebase.isListening, c.listening);
        EXPECT_EQ(probe.loads, c.handOffs);
        const Json calls = standIn.State()["firebase"];
        // The emptiness test comes first because the row without a network has no calls, and
        // calls[0] would be out of range.
        EXPECT_EQ(!calls.empty() && calls[0]["call"] == "checkDependencies", c.checked);
        const bool failed = c.checked && std::string(c.status) != "available";
        EXPECT_EQ(engine::Log::Contains("Could not resolve all Firebase dependencies: missing"), failed);
        // 3 s in all: the status comes after 1 s, and the token, asked for after that, needs its
        // own second.
        tw.Advance(1.5);  // the token, when listening
        EXPECT_EQ(engine::Log::Contains("Received Registration Token: "), c.listening);
        EXPECT_FALSE(engine::Log::Contains("SECRET"));
        EXPECT_EQ(standIn.State().dump().find("SECRET"), std::string::npos);
        // Each answer (the status, then the token) came from the stand-in's own thread and was acted
        // on by the main thread's queue within the frames above.
        std::lock_guard hold(threads.lock);
        // Two answers when listening (status and token), one when the status is missing, none when
        // nothing was asked.
        EXPECT_EQ(threads.ids.size(), c.checked ? (c.listening ? 2u : 1u) : 0u);
        for (std::thread::id id : threads.ids) EXPECT_NE(id, std::this_thread::get_id());
        EXPECT_EQ(standIn.Waiting(), 0u);
    }
}

TEST_F(Analytics, LinesReachTheFilesAtTheEndOfTheFrameInOneOrder) {
    AnalyticsHandler_Velmora& fanOut = Started();
    fanOut.SetReachedPage(Page::Menu_Page);
    fanOut.SetReachedPage(Page::Level_Failed, 4);
    tw_.Step();
    std::vector<std::uint64_t> seqs;
    for (const char* service : {"firebase", "gameanalytics", "appsflyer"}) {
        std::ifstream in(dir_ / (std::string(service) + ".jsonl"));
        ASSERT_TRUE(in) << service;
        for (std::string line; std::getline(in, line);) seqs.push_back(Json::parse(line).at("seq"));
    }
    // The files are read one service after another, so the numbers arrive out of order. Sorted,
    // they must run 1 to 11 without a gap or a repeat, which shows one counter shared by the
    // services: 5 start-up calls plus 2 events times 3.
    std::sort(seqs.begin(), seqs.end());
    // Start-up's checkDependencies, init, init, start, listenMessaging, then two events to three.
    ASSERT_EQ(seqs.size(), 11u);
    for (std::size_t i = 0; i < seqs.size(); ++i) EXPECT_EQ(seqs[i], i + 1);
}

// F4 shows the newest calls over the game and hides them again; the overlay never takes the pointer.
TEST_F(Analytics, FFourShowsTheNewestCallsAndHidesThem) {
    AnalyticsHandler_Velmora& fanOut = Started();
    // Twenty events to three services make 60 lines, more than the panel shows, so the start-up
    // calls are pushed out.
    for (int level = 1; level <= 20; ++level) fanOut.SetReachedPage(Page::Level_Completed, level);
    // The release gets a frame of its own, so the second call counts as a new key press and not as
    // a held key.
    auto press = [&] {
        engine::Input::QueueKey(engine::KeyCode::F4, true);
        tw_.Step();
        engine::Input::QueueKey(engine::KeyCode::F4, false);
        tw_.Step();
    };
    EXPECT_EQ(tw_.world().Find("/AnalyticsOverlay"), nullptr) << "nothing is built until asked for";
    press();
    ASSERT_TRUE(standIn_->OverlayShown());
    engine::GameObject* overlay = tw_.world().Find("/AnalyticsOverlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->activeInHierarchy());
    const std::string text =
        tw_.world().Find("/AnalyticsOverlay/Panel/Text")->GetComponent<engine::Text>()->text;
    // The last of the 60 event lines, by service, with the level; the early ones have scrolled away.
    EXPECT_NE(text.find("appsflyer trackEvent Level_Completed {\"Level_Completed\":\"20\"}"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("firebase logEvent Level_Completed {\"level_no\":20}"), std::string::npos) << text;
    EXPECT_EQ(text.find("checkDependencies"), std::string::npos) << text;
    EXPECT_FALSE(tw_.world().Find("/AnalyticsOverlay/Panel")->GetComponent<engine::Image>()->raycastTarget);
    press();
    EXPECT_FALSE(standIn_->OverlayShown());
    // The overlay object is still there after hiding, just inactive, so the pointer taken above
    // can be used.
    EXPECT_FALSE(overlay->activeInHierarchy());
}

TEST_F(Analytics, AScriptWithAWrongFieldChangesNothing) {
    // In turn: not an object, a negative latency, a number for a text, an unknown field, and a
    // good token beside a bad latency. The last one shows that the whole script is checked before
    // any of it is stored, since token stays empty.
    const Json bad[] = {Json::array(),
                        {{"latency", -1}},
                        {{"dependencies", 3}},
                        {{"delay", 1}},
                        {{"token", "t"}, {"latency", "soon"}}};
    for (const Json& script : bad) {
        SCOPED_TRACE(script.dump());
        EXPECT_FALSE(standIn_->SetScript(script));
        EXPECT_EQ(standIn_->script().token, "");
        EXPECT_EQ(standIn_->script().latency, 0);
    }
}

TEST(EventName, PageNamesAllPassTheRule) {
    // Covers the page values 0 to 10; a page added after them has to raise the limit to be
    // checked.
    for (int i = 0; i <= 10; ++i) {
        const auto name = AnalyticsHandler_Velmora::PageName(static_cast<Page>(i));
        ASSERT_FALSE(name.empty()) << i;
        EXPECT_TRUE(CheckEventName(name)) << name;
    }
    EXPECT_EQ(AnalyticsHandler_Velmora::PageName(Page::LC_page), "LC_page");
}

class TrackInstalls : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hr_installs_" + std::to_string(std::random_device{}()));
        auto settings = engine::Settings::Load("", nullptr, {"application_identifier=com.herorider.game"});
        ASSERT_TRUE(settings);
        ASSERT_TRUE(engine::Application::Start(*settings, {dir_.string(), "assets"}));
        // PlayerPrefs is static: a store left open by an earlier test is closed after the
        // application has this test's folder.
        engine::PlayerPrefs::Close();
        RegisterServices(tw_.registry());
        saved_ = engine::WebSystem::Instance().Settings();
        engine::WebSettings quick = saved_;
        // A hanging request is given up after 0.3 s, well inside the 10 s that Run waits.
        quick.stallSeconds = 0.3;
        engine::WebSystem::Instance().Configure(quick);
        server_.Route("/gamedownload/installcount.php", 200, "ok");
    }
    void TearDown() override {
        ForgetSingletons();
        engine::WebSystem::Instance().Configure(saved_);
        engine::PlayerPrefs::Close();
        engine::Application::Reset();
        fs::remove_all(dir_);
    }
    // One run of the counter against `server`, until it reports itself initialised.
    bool Run(const std::string& server) {
        auto& handler = tw_.Spawn("Installs").AddComponent<TrackInstallsHandler>();
        handler.TrackServer = server;
        handler.StartCoroutine(handler.Initialize());
        // Real time and not game time, because the answer comes over a real socket; the limit
        // turns a counter that gets stuck into a failed test.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!handler.isInitialized && std::chrono::steady_clock::now() < until) {
            tw_.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Also true after a failed request: isInitialized says that the counter is done, not that
        // the install was counted.
        return handler.isInitialized;
    }

    engine::testing::TestWorld tw_;
    hr_test::LoopbackServer server_;
    engine::WebSettings saved_;
    fs::path dir_;
};

TEST_F(TrackInstalls, OnlyATwoHundredAnswerCountsAndIsStored) {
    struct Case {
        const char* what;
        tools::Fault fault;
        bool refused;
        bool counted;
    };
    const Case cases[] = {
        {"200", tools::Fault::None, false, true},
        {"500 with a body", tools::Fault::Error500, false, false},
        {"refused", tools::Fault::None, true, false},
        {"hang", tools::Fault::Hang, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The key stored by the 200 row would keep the later rows from sending anything.
        engine::PlayerPrefs::DeleteAll();
        // The success line of the first row would otherwise still be found in the later rows.
        engine::Log::Clear();
        server_.SetFault("/gamedownload/installcount.php", c.fault);
        const std::string base = c.refused
                                     ? "http://127.0.0.1:" + std::to_string(hr_test::UnusedLoopbackPort())
                                     : server_.Url("/");
        ASSERT_TRUE(Run(base));
        EXPECT_EQ(engine::PlayerPrefs::HasKey(TrackInstallsHandler::kCountedKey), c.counted);
        EXPECT_EQ(engine::Log::Contains("Download count increased Successfully"), c.counted);
        EXPECT_EQ(engine::Log::Contains("Download count couldn't be increased"), !c.counted);
    }
    server_.SetFault("/gamedownload/installcount.php", tools::Fault::None);
}

TEST_F(TrackInstalls, ACountedInstallSendsNothingOnTheNextRun) {
    ASSERT_TRUE(Run(server_.Url("")));
    EXPECT_EQ(server_.Hits("/gamedownload/installcount.php"), 1);
    EXPECT_EQ(engine::PlayerPrefs::GetString(TrackInstallsHandler::kCountedKey), "Increased");
    // A new handler with the stored key still finishes, so the unchanged hit count means that no
    // request was made.
    ASSERT_TRUE(Run(server_.Url("")));
    EXPECT_EQ(server_.Hits("/gamedownload/installcount.php"), 1);
}

TEST(TrackInstallsAddress, JoinsWithOneSlashAndTakesOnlyAPackageName) {
    struct Case {
        const char* server;
        const char* id;
        const char* address;  // empty: refused
    };
    // Closing slashes of the server are cut before the path is added, so none or two give the same
    // address. An identifier that is no package name gives an empty address, so text such as &x=1
    // cannot add a query field.
    const Case cases[] = {
        {"http://h:1", "com.herorider.game",
         "http://h:1/gamedownload/installcount.php?gamesid=com.herorider.game"},
        {"http://h:1//", "com.a.b", "http://h:1/gamedownload/installcount.php?gamesid=com.a.b"},
        {"http://h:1", "com.a&x=1", ""},
        {"http://h:1", "nodots", ""},
        {"http://h:1", "../etc", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrackInstallsHandler::CountAddress(c.server, c.id), c.address) << c.server << " " << c.id;
}

}  // namespace
