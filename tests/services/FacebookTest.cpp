#include <gtest/gtest.h>

#include <mutex>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "FacadeProbe.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/RegisterEngine.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Button.h"
#include "platform/SocialStandIn.h"
#include "platform/StoreApp.h"
#include "platform/ports/Port.h"
#include "services/FacebookHandler_Velmora.h"
#include "services/GraphRecords.h"
#include "services/LoginHandler.h"
#include "services/RegisterServices.h"
#include "services/SdkFacade.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

using namespace services;
using services_test::FacadeProbe;

namespace {

// Long and distinctive, so that a plain substring search of logs, files, request targets and state
// dumps shows whether the token got there.
constexpr const char* kToken = "EAAHtestTOKEN0123456789scripted";

// Binary mode keeps the bytes of the PNG as they are on disk. A file that does not open gives an
// empty string, not a failure.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The share link the facade's configuration gives.
class ShareFacade final : public SdkFacade {
public:
    std::string link;
    bool IsInternetAvailable() const override { return true; }
    bool IsPortraitGame() const override { return false; }
    // Builds a new configuration from `link` at each call, so a test can change the link between
    // cases without replacing the facade.
    std::optional<BridgeConfiguration> Configuration() const override {
        BridgeConfiguration c;
        c.FacebookShare = link;
        return c;
    }
    std::string Translate(const std::string& key) const override { return key; }
    void RateUS() override {}
    void OnUpdateVersionCancel() override {}
    void ExitPage() override {}
    void NativeShare(int) override {}
    std::string AppWebPageLink() const override { return {}; }
    std::shared_ptr<engine::Texture> ExitTexture() const override { return nullptr; }
};

// The adapter and the login state on the scripted social stand-in, whose Graph requests go to a
// loopback server that plays the Graph service.
class Facebook : public testing::Test {
protected:
    // The order matters: preferences and registrations come before the components, the ports
    // before the adapter that works through them, and the listeners last, after the first frame.
    void SetUp() override {
        // Statics outlive a test's world, so a pointer left by an earlier test is dropped before
        // new components are made.
        LoginHandler::Instance = nullptr;
        FacebookHandler_Velmora::Instance = nullptr;
        engine::PlayerPrefs::Open(dir_ / "prefs.dat");
        RegisterServices(tw_.registry());
        engine::RegisterEngineComponents(tw_.registry());
        FacadeProbe::Register(tw_.registry());
        // Install takes ownership and hands back a reference to the port. The cast goes to the
        // concrete type just installed here, whose scripting methods the tests need; the stored
        // pointer does not own it.
        store_ = &static_cast<platform::StoreApp&>(
            ports::Install<ports::StorePort>(tw_.world(), std::make_unique<platform::StoreApp>()));
        social_ = &static_cast<platform::SocialStandIn&>(ports::Install<ports::SocialPort>(
            tw_.world(),
            std::make_unique<platform::SocialStandIn>(tw_.world(), dir_ / "social", server_.Url("/graph"))));
        ASSERT_TRUE(social_->SetScript({{"token", kToken}}));
        // The handler reads the status and the body when a request arrives, so a test can change
        // both between logins without setting the route again.
        server_.Route("/graph/me/picture", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(serverMutex_);
            // The target and the header are joined by one space. A request target holds no space
            // itself, so the first space in the entry is where a test can split it.
            seen_.push_back(req.target + " " + req.get_header_value("Authorization"));
            res.status = pictureStatus_;
            res.set_content(pictureAnswer_, "application/json");
        });
        server_.Route("/graph/me", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(serverMutex_);
            seen_.push_back(req.target + " " + req.get_header_value("Authorization"));
            res.set_content(nameAnswer_, "application/json");
        });
        server_.Route("/picture.png", 200,
                      ReadAll(std::string(HR_SOURCE_DIR) + "/assets/server/moregames/citypatrol_I.png"),
                      "image/png");
        // The server's address is known only at run time, so the default picture answer is built
        // here. It points back at the same server, which keeps the download on the loopback.
        PictureAt(server_.Url("/picture.png"));
        engine::GameObject& go = tw_.Spawn("PluginManager");
        facade_ = &go.AddComponent<FacadeProbe>();
        facebook_ = &go.AddComponent<FacebookHandler_Velmora>();
        login_ = &go.AddComponent<LoginHandler>();
        // One frame runs before the listeners are added and the log is cleared, so what start-up
        // reports does not count as a result of the test.
        tw_.Step();
        using F = FacebookHandler_Velmora;
        // Each id keeps the index under which TearDown removes it from the same list; a new
        // listener needs its pair there.
        ids_[0] = F::FacebookAuthenticated.Add([this](LoginType) { heard_.push_back("Authenticated"); });
        ids_[1] = F::FacebookAuthenticateFailed.Add([this] { heard_.push_back("AuthenticateFailed"); });
        ids_[2] = F::FacebookShare.Add([this] { heard_.push_back("Share"); });
        ids_[3] = F::FacebookLoadName.Add([this](const std::string& n) { heard_.push_back("Name:" + n); });
        // Packs two checks into one string: the sprite's size, and a "?" at the end when the pivot
        // is not (0, 0). "Picture:128x128" therefore matches only with the right pivot too.
        ids_[4] = F::FacebookLoadPicture.Add([this](const engine::Sprite& s) {
            heard_.push_back("Picture:" + std::to_string(int(s.Rect().width)) + "x" +
                             std::to_string(int(s.Rect().height)) +
                             (s.Pivot() == engine::Vector2{0, 0} ? "" : "?"));
        });
        engine::Log::Clear();
    }
    // The listeners capture this fixture while their lists are static. Left in place, they would
    // be called in a later test with a fixture that no longer exists.
    void TearDown() override {
        using F = FacebookHandler_Velmora;
        F::FacebookAuthenticated.Remove(ids_[0]);
        F::FacebookAuthenticateFailed.Remove(ids_[1]);
        F::FacebookShare.Remove(ids_[2]);
        F::FacebookLoadName.Remove(ids_[3]);
        F::FacebookLoadPicture.Remove(ids_[4]);
        // Done while the component and the preferences still exist, and before the static pointers
        // are cleared.
        login_->SetEnabled(false);
        LoginHandler::Instance = nullptr;
        FacebookHandler_Velmora::Instance = nullptr;
        FacadeProbe::Instance = nullptr;
        // The share test points this at a facade local to its body, which has already been
        // destroyed when TearDown runs.
        SdkFacade::Instance = nullptr;
        engine::PlayerPrefs::Close();
    }
    // Frames, with real time for the loopback answers, until `done` holds or 5 s have passed.
    bool StepUntil(const std::function<bool()>& done) {
        // The steady clock keeps the limit at five seconds even when the system time is changed
        // meanwhile.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is tested before the first frame, so one that already holds costs no step.
        while (!done()) {
            // Settle ignores this false, so there a timeout shows up as a failed comparison in the
            // test that follows it.
            if (std::chrono::steady_clock::now() > end) return false;
            tw_.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Frames until `events` were heard and no Graph request is pending, then a few more for anything
    // that should not come.
    void Settle(std::size_t events) {
        // Frames come first because the condition below may hold before a request has even
        // started: with `events` at 0 and nothing pending yet, it would be true at once.
        tw_.Step(2);
        StepUntil([&] { return heard_.size() >= events && social_->State()["pending"] == 0; });
        // Ten more frames with at least 20 ms of real time in all. A surplus event lands in heard_
        // and breaks the test's exact comparison.
        for (int i = 0; i < 10; ++i) {
            tw_.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // Counts from the start of the fixture, not from the last action, so a test with several cases
    // subtracts an earlier count. Each comparison adds 0 or 1.
    std::size_t Calls(const char* call) const {
        // The local copy keeps the array alive for the whole loop; looping straight over a member
        // of a returned temporary could outlive its owner.
        const auto state = social_->State();
        std::size_t n = 0;
        for (const auto& c : state["calls"]) n += c["call"] == call;
        return n;
    }
    // Keeps the recorded order, which lets a test check the sequence of SDK calls as well as their
    // number.
    std::vector<std::string> CallNames() const {
        const auto state = social_->State();
        std::vector<std::string> names;
        for (const auto& c : state["calls"]) names.push_back(c["call"]);
        return names;
    }

    TempDir dir_{"hr-facebook"};
    hr_test::LoopbackServer server_;
    engine::testing::TestWorld tw_;
    platform::StoreApp* store_ = nullptr;
    platform::SocialStandIn* social_ = nullptr;
    FacadeProbe* facade_ = nullptr;
    FacebookHandler_Velmora* facebook_ = nullptr;
    LoginHandler* login_ = nullptr;
    std::vector<std::string> heard_;
    // The server answers the picture and the name requests on threads of its own, at the same time:
    // they take turns with what the Graph server received (the test reads it once nothing is pending).
    std::mutex serverMutex_;
    std::vector<std::string> seen_;  // what the Graph server received: target and Authorization
    engine::ListenerList<>::Id ids_[5] = {};
    int pictureStatus_ = 200;
    std::string pictureAnswer_;
    std::string nameAnswer_ = R"({"name":"Asha Verma","id":"1029384756"})";
    // The address is pasted into the JSON unescaped, so it must hold no quote or backslash.
    void PictureAt(const std::string& url) { pictureAnswer_ = R"({"data":{"url":")" + url + R"("}})"; }
};

// Each row runs one login from a clean state and checks four results together: the SDK calls, the
// events, the stored login type and the facade's toast.
TEST_F(Facebook, LoginOutcomesDecideTheEventsAndTheStoredLogin) {
    struct Case {
        const char* what;
        nlohmann::json script;
        bool online, appInstalled;
        std::vector<std::string> calls;  // the SDK's, in order
        std::vector<std::string> heard;  // after the answers and downloads settled
        bool stored;                     // "login_page_authetication_type" is 1 afterwards
        const char* toast;
    };
    // The last two are in sorted order, because the test sorts that part of what it heard before
    // comparing.
    const std::vector<std::string> okEvents = {"Authenticated", "Share", "Name:Asha Verma",
                                               "Picture:128x128"};
    // The rows differ in one condition at a time where possible. Without the app, "shareDialog"
    // comes before "login"; with it, that call is absent. The two "graph" calls ask for the
    // picture and the name, and a stored session goes straight to them. Offline, the dialog choice
    // still happens, but no login follows.
    const Case cases[] = {
        {"success, no app",
         {{"login", "success"}},
         true,
         false,
         {"shareDialog", "login", "graph", "graph"},
         okEvents,
         true,
         nullptr},
        {"success, app installed",
         {{"login", "success"}},
         true,
         true,
         {"login", "graph", "graph"},
         okEvents,
         true,
         nullptr},
        {"a past run's session asks nothing",
         {{"loggedIn", true}},
         true,
         true,
         {"graph", "graph"},
         okEvents,
         true,
         nullptr},
        {"cancelled",
         {{"login", "cancelled"}},
         true,
         true,
         {"login"},
         {"AuthenticateFailed"},
         false,
         nullptr},
        {"error", {{"login", "error"}}, true, true, {"login"}, {"AuthenticateFailed"}, false, nullptr},
        {"offline: web share dialog set all the same",
         {{"login", "success"}},
         false,
         false,
         {"shareDialog"},
         {},
         false,
         "toast:Internet Not Available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Ends the session the previous case may have left, since a live session would skip the
        // "login" call that most rows expect.
        social_->LogOut();
        ASSERT_TRUE(social_->SetScript(c.script));
        if (c.script.contains("loggedIn")) {
            ASSERT_TRUE(social_->SetScript({{"token", kToken}}));
        }
        PictureAt(server_.Url("/picture.png"));
        store_->SetInstalledApps(c.appInstalled
                                     ? std::vector<std::string>{FacebookHandler_Velmora::kAppPackage}
                                     : std::vector<std::string>{});
        facade_->isInternetAvailable = c.online;
        facade_->told.clear();
        heard_.clear();
        seen_.clear();
        // A key stored by an earlier successful case would make HasKey true for a case that must
        // store nothing.
        engine::PlayerPrefs::DeleteKey(LoginHandler::kTypeKey);
        // Taken after the log-out and the scripting, so whatever they record falls in the part
        // that is cut off below.
        const std::size_t before = social_->State()["calls"].size();

        facebook_->Login();
        Settle(c.heard.size());

        std::vector<std::string> calls = CallNames();
        // Drops the calls made before this login. With 7 calls before and 11 now, the last 4 stay,
        // as the first case expects.
        calls.erase(calls.begin(), calls.begin() + static_cast<long>(before));
        EXPECT_EQ(calls, c.calls);
        // The picture and the name race each other over the network; the login's two come first.
        std::vector<std::string> heard = heard_;
        // Only positions 2 and 3 are sorted, so the order of "Authenticated" before "Share" is
        // still checked. A list of another length is compared as it came.
        if (heard.size() == 4) std::sort(heard.begin() + 2, heard.end());
        EXPECT_EQ(heard, c.heard);
        EXPECT_EQ(engine::PlayerPrefs::HasKey(LoginHandler::kTypeKey), c.stored);
        // Where no toast is expected, the facade must have been told nothing at all, sign-in
        // reports included.
        EXPECT_EQ(facade_->told, c.toast ? std::vector<std::string>{c.toast} : std::vector<std::string>{});
        if (c.stored) {
            EXPECT_EQ(facebook_->userName, "Asha Verma");
        }
    }
    const auto state = social_->State();
    // Covers the logins of all the cases at once. JSON arrays compare in order, so the permissions
    // must come in this sequence too.
    for (const auto& call : state["calls"])
        if (call["call"] == "login") {
            EXPECT_EQ(call["permissions"],
                      nlohmann::json::array({"public_profile", "email", "user_friends"}));
        }
}

TEST_F(Facebook, TheTokenTravelsInAHeaderAndNowhereElse) {
    facebook_->Login();
    Settle(4);
    // One request for the picture's address and one for the name. The download of the image itself
    // goes through a fixed route that is not recorded in seen_.
    ASSERT_EQ(seen_.size(), 2u);
    for (const std::string& s : seen_) {
        SCOPED_TRACE(s);
        // Everything after the first space is the header's value; the part before it is the target
        // with its query, which must not hold the token.
        EXPECT_EQ(s.substr(s.find(' ') + 1), std::string("Bearer ") + kToken);
        EXPECT_EQ(s.substr(0, s.find(' ')).find(kToken), std::string::npos);
    }
    EXPECT_EQ(social_->State().dump().find(kToken), std::string::npos);
    EXPECT_EQ(social_->State()["token"], "***");
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "social"))
        EXPECT_EQ(ReadAll(entry.path().string()).find(kToken), std::string::npos) << entry.path();
    EXPECT_FALSE(engine::Log::Contains(kToken));
}

TEST_F(Facebook, GraphAnswersThatDoNotReadGiveNoEventAndOneErrorLine) {
    // Twenty nested arrays, four more than the depth of 16 named in the expected log line. The
    // JSON is otherwise well formed, so the depth alone is the reason for refusal.
    const std::string deep = std::string(20, '[') + std::string(20, ']');
    // The name's value alone is as long as the limit, and the wrapping adds 11 bytes, so the
    // answer is just over it.
    const std::string huge = R"({"name":")" + std::string(kMaxGraphAnswerBytes, 'a') + R"("})";
    struct Case {
        const char* what;
        std::string picture;  // "PNG": the good link to the loopback picture
        int pictureStatus;
        std::string name;
        std::vector<std::string> heard;  // after Authenticated and Share
        std::size_t errors;
        const char* inLog;  // a line holds this; null: nothing to look for
    };
    // A missing or null member is silent, while one of the wrong type or an unusable address costs
    // one error line. Picture and name are judged apart: two bad answers make 2 errors, and in the
    // last row the name still arrives although the picture request failed with 400.
    const Case cases[] = {
        {"good answers", "PNG", 200, R"({"name":"Ravi"})", {"Name:Ravi", "Picture:128x128"}, 0, nullptr},
        {"no url, no name", R"({"data":{"width":128}})", 200, R"({"id":"7"})", {}, 0, nullptr},
        {"no data object", R"({"error":{}})", 200, R"({"name":null})", {}, 0, nullptr},
        {"url of the wrong type",
         R"({"data":{"url":17}})",
         200,
         R"({"name":["Ravi"]})",
         {},
         2,
         "data.url: expected string, got int"},
        {"data of the wrong type", R"({"data":"url"})", 200, "[1,2]", {}, 2, "data: expected object"},
        {"a local file",
         R"({"data":{"url":"file:///etc/passwd"}})",
         200,
         "not json",
         {},
         2,
         "is no http(s) address with a host"},
        {"no host", R"({"data":{"url":"http:///picture.png"}})", 200, deep, {}, 2, "nested deeper than 16"},
        {"other scheme", R"j({"data":{"url":"javascript:alert(1)"}})j", 200, huge, {}, 2, "is larger than"},
        {"an error answer with a token in it",
         R"({"error":{"message":"bad token access_token=EAAHleaked123 given","type":"OAuthException"}})",
         400,
         R"({"name":"Ravi"})",
         {"Name:Ravi"},
         1,
         "access_token=***"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        social_->LogOut();
        ASSERT_TRUE(social_->SetScript({{"loggedIn", true}}));
        // "PNG" is a marker, as the table cannot hold the address the server got at run time.
        if (c.picture == "PNG")
            PictureAt(server_.Url("/picture.png"));
        else
            pictureAnswer_ = c.picture;
        pictureStatus_ = c.pictureStatus;
        nameAnswer_ = c.name;
        heard_.clear();
        seen_.clear();
        engine::Log::Clear();
        facebook_->Login();
        Settle(2 + c.heard.size());
        // Stops the test before the iterators below step past the end of a shorter list.
        ASSERT_GE(heard_.size(), 2u);
        std::vector<std::string> heard(heard_.begin() + 2, heard_.end());
        std::sort(heard.begin(), heard.end());
        EXPECT_EQ(heard, c.heard);
        // Counts the lines since the Clear just before the login, so each case has its own total.
        EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), c.errors);
        if (c.inLog) {
            EXPECT_TRUE(engine::Log::Contains(c.inLog));
        }
        EXPECT_FALSE(engine::Log::Contains("EAAHleaked123"));
    }
}

TEST_F(Facebook, InitialiseOnceReportActivationAtEveryHandOff) {
    // Half a second of delay leaves a gap in which the first frame can see the SDK still
    // uninitialised; the 0.6 s advance then passes it.
    ASSERT_TRUE(social_->SetScript({{"latency", 0.5}}));
    facebook_->Initialize();
    tw_.Step();
    EXPECT_FALSE(facebook_->isInitialized);
    tw_.Advance(0.6);
    EXPECT_TRUE(facebook_->isInitialized);
    facebook_->Initialize();
    // One "init" for two calls of Initialize: the second call adds an "activate" and nothing else.
    EXPECT_EQ(CallNames(), (std::vector<std::string>{"init", "activate", "activate"}));
}

TEST_F(Facebook, AppEventsOnlyOnceTheSdkIsInitialised) {
    facebook_->LogEvent("Level_Started", 3);
    EXPECT_EQ(Calls("appEvent"), 0u);
    facebook_->Initialize();
    tw_.Step(2);
    facebook_->LogEvent("Level_Started", 3);
    facebook_->LogEvent("Opened");
    const auto state = social_->State();
    // "init", "activate" and the two later events. A fifth call would mean that the event logged
    // too early had been queued and sent afterwards. The assertion also covers the indexes 2 and 3
    // used below.
    ASSERT_EQ(state["calls"].size(), 4u);
    // The event's name serves as the parameter's key, so the 3 travels in the parameters while the
    // event's own value stays 1. Without a parameter, an empty object is sent, not null.
    EXPECT_EQ(state["calls"][2]["params"], (nlohmann::json{{"Level_Started", 3}}));
    EXPECT_EQ(state["calls"][2]["value"], 1.0);
    EXPECT_EQ(state["calls"][3]["params"], nlohmann::json::object());
}

TEST_F(Facebook, SignOutLogsOutOnlyALoggedInPlayer) {
    // Nobody is logged in yet, so the adapter must not pass the call on to the SDK.
    facebook_->SignOut();
    EXPECT_EQ(Calls("logout"), 0u);
    ASSERT_TRUE(social_->SetScript({{"loggedIn", true}}));
    facebook_->SignOut();
    EXPECT_EQ(Calls("logout"), 1u);
    EXPECT_FALSE(social_->IsLoggedIn());
}

TEST_F(Facebook, TheConfiguredShareLinkGoesOutOnlyAsAWebAddress) {
    ShareFacade facade;
    SdkFacade::Instance = &facade;
    struct Case {
        const char* what;
        std::string link, outcome;
        std::size_t shares;
        const char* inLog;
    };
    // The last two rows script "success", so zero shares can come only from the link being turned
    // down before the SDK is called.
    const Case cases[] = {
        {"web address", "https://www.herorider.example/share", "success", 1, nullptr},
        {"cancelled", "https://www.herorider.example/share", "cancelled", 1, "share cancelled"},
        {"failed", "https://www.herorider.example/share", "error", 1, "the share failed"},
        {"a local file", "file:///data/secret", "success", 0, "is no http(s) address"},
        {"empty", "", "success", 0, "is no http(s) address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        facade.link = c.link;
        ASSERT_TRUE(social_->SetScript({{"share", c.outcome}}));
        const std::size_t before = Calls("share");
        engine::Log::Clear();
        facebook_->FacebookshareMainThread();
        // Two frames let the scripted outcome come back before the log is read.
        tw_.Step(2);
        EXPECT_EQ(Calls("share") - before, c.shares);
        if (c.inLog) {
            EXPECT_TRUE(engine::Log::Contains(c.inLog));
        } else {
            EXPECT_EQ(engine::Log::Count(engine::LogLevel::Error), 0u);
        }
    }
}

TEST_F(Facebook, AnAskingLoginWaitsForThePlayersPressOnTheOverlay) {
    ASSERT_TRUE(social_->SetScript({{"login", "ask"}}));
    facebook_->Login();
    // Three frames without an event show that the login is waiting and not merely late by a frame.
    tw_.Step(3);
    EXPECT_TRUE(heard_.empty());
    EXPECT_TRUE(social_->State()["asking"]);
    // The same object is shown and hidden for each question, so this pointer serves for the rest
    // of the test.
    engine::GameObject* dialog =
        tw_.world().Find(std::string("/SocialOverlay/") + platform::SocialStandIn::kDialogPath);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->activeInHierarchy());
    engine::GameObject* cont = tw_.world().Find(std::string("/SocialOverlay/") +
                                                platform::SocialStandIn::kDialogPath + "/Box/Btn_Continue");
    ASSERT_NE(cont, nullptr);
    // The press plays a clip, which has to be found under the assets directory before isPlaying
    // can be true.
    engine::AudioClipLibrary::SetRoot(std::string(HR_SOURCE_DIR) + "/assets");
    cont->GetComponent<engine::Button>()->Click();
    // The press clicks from the overlay's canvas, not from a point in the world the camera may be far from.
    EXPECT_TRUE(tw_.world().Find("/SocialOverlay")->GetComponent<engine::AudioSource>()->isPlaying());
    Settle(4);
    EXPECT_FALSE(dialog->activeInHierarchy());
    ASSERT_FALSE(heard_.empty());
    EXPECT_EQ(heard_[0], "Authenticated");
    EXPECT_TRUE(login_->isAuthenticated());

    // The driver's answer closes it the same way; a second answer finds nothing waiting.
    social_->LogOut();
    // The script still says "ask", so after the log-out the next login opens the dialog again.
    heard_.clear();
    facebook_->Login();
    tw_.Step();
    EXPECT_TRUE(dialog->activeInHierarchy());
    ASSERT_TRUE(social_->Answer("cancelled"));
    EXPECT_FALSE(dialog->activeInHierarchy());
    // No frame runs between the answer and this check: Answer delivers the event before it
    // returns.
    EXPECT_EQ(heard_, std::vector<std::string>{"AuthenticateFailed"});
    EXPECT_FALSE(login_->isAuthenticated());
    EXPECT_FALSE(social_->Answer("success"));

    // The back key cancels an asking login, and is nobody's business of the stand-in otherwise.
    heard_.clear();
    facebook_->Login();
    tw_.Step();
    EXPECT_TRUE(social_->TakeBackKey());
    EXPECT_FALSE(dialog->activeInHierarchy());
    EXPECT_EQ(heard_, std::vector<std::string>{"AuthenticateFailed"});
    EXPECT_FALSE(social_->TakeBackKey());
}

TEST_F(Facebook, ABadScriptIsRefusedAndChangesNothing) {
    // One fault per entry. In the pair with "colour", the login value is valid by itself, yet the
    // unknown key must refuse the whole script, and an array is no script at all.
    const nlohmann::json bad[] = {
        {{"login", "maybe"}},       {{"share", "ask"}},
        {{"token", "has space"}},   {{"token", "line\r\nX-Injected: 1"}},
        {{"graph", "file:///etc"}}, {{"loggedIn", "yes"}},
        {{"latency", -1}},          {{"login", "cancelled"}, {"colour", "red"}},
        nlohmann::json::array(),
    };
    const auto before = social_->State();
    for (const auto& script : bad) {
        SCOPED_TRACE(script.dump());
        auto r = social_->SetScript(script);
        EXPECT_FALSE(r);
        // The refusal must not repeat the raw line break of the token in its message.
        EXPECT_EQ(r.error().find("line\r\n"), std::string::npos);
    }
    // Comparing the whole state shows that a refused script was not applied in part.
    EXPECT_EQ(social_->State(), before);
}

TEST_F(Facebook, ASessionOutlastsTheRunWithoutItsToken) {
    ASSERT_TRUE(social_->SetScript({{"loggedIn", true}}));
    const std::string session = ReadAll(dir_ / "social/session.json");
    EXPECT_EQ(session.find(kToken), std::string::npos);
    platform::SocialStandIn later(tw_.world(), dir_ / "social", server_.Url("/graph"));
    EXPECT_TRUE(later.IsLoggedIn());
    later.LogOut();
    platform::SocialStandIn afterLogout(tw_.world(), dir_ / "social", server_.Url("/graph"));
    EXPECT_FALSE(afterLogout.IsLoggedIn());
}

TEST(GraphReader, ReadsEachRecordAndChecksEveryMembersType) {
    EXPECT_EQ(*ReadPictureUrl(R"({"data":{"url":"https://x.example/p.png","width":128}})"),
              "https://x.example/p.png");
    auto friends = ReadFriends(R"({"data":[{"name":"Ravi","id":"1001"},{"id":"1002"}],"paging":{}})");
    ASSERT_TRUE(friends);
    // The second friend has no name and is kept with an empty one. A member of the wrong type,
    // like the numeric id below, makes the whole answer fail instead.
    EXPECT_EQ(friends->data, (std::vector<User>{{"Ravi", "1001"}, {"", "1002"}}));
    EXPECT_FALSE(ReadFriends(R"({"data":[{"name":"Ravi","id":1001}]})"));
    EXPECT_FALSE(ReadFriends(R"({"data":{"name":"Ravi"}})"));
    EXPECT_FALSE(ReadFriends("\"data\""));
    EXPECT_FALSE(ReadName("{\"name\":\"\xff\"}"));  // not UTF-8

    // Starts at -1, so a reader that never writes the count cannot pass by chance.
    int skipped = -1;
    auto requests = ReadAppRequests(
        R"({"data":[{"data":"ask","from":{"id":"1001"},"id":"r1"},{"data":"give","id":"r2"},)"
        R"({"data":"give","from":{"name":"No Id"},"id":"r3"},{"data":"give","from":{"id":"1002"},"id":"r4"}]})",
        &skipped);
    ASSERT_TRUE(requests);
    // r2 has no sender and r3 has a sender without an id. Both are left out and counted, while r1
    // and r4 stay in their order.
    EXPECT_EQ(skipped, 2);
    ASSERT_EQ(requests->data.size(), 2u);
    EXPECT_EQ(requests->data[0].id, "r1");
    EXPECT_EQ(requests->data[1].id, "r4");
    // A wrong type is not skipped like a missing sender: it refuses the answer. The count argument
    // may be left out.
    EXPECT_FALSE(ReadAppRequests(R"({"data":[{"from":{"id":"1"},"to":"me"}]})"));
}

// The value ends at "&" in a query and at the closing quote in JSON, where an escaped quote does
// not end it. The bare word without a value stays as it is.
TEST(GraphReader, MasksEveryAccessTokenInLoggedText) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://g.example/me?access_token=EAAB12&fields=name",
         "https://g.example/me?access_token=***&fields=name"},
        {R"({"access_token":"EAAB12","x":1})", R"({"access_token":"***","x":1})"},
        {R"({"access_token" : "EA\"AB12"})", R"({"access_token" : "***"})"},
        {"access_token=EAAB12", "access_token=***"},
        {"no token here", "no token here"},
        {"access_token", "access_token"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(MaskAccessTokens(in), out) << in;
}

}  // namespace

#include "engine/SceneDocument.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/FacebookFriendsHandler.h"
#include "services/FacebookRequestFriendsHandler.h"
#include "services/UserItem.h"

namespace {

// Stands for the menu's button sounds, which every press of the page plays.
class ClickSound : public engine::Behaviour {
public:
    int clicks = 0;
    void Btn_Sound() { ++clicks; }
    static void Register(engine::Registry& r) {
        r.Class<ClickSound>("BtnAct_AdsRelated").Operation("Btn_Sound", &ClickSound::Btn_Sound);
    }
};

// The friends page from its prefab, on the same adapter, stand-in and Graph server.
class FriendsPage : public Facebook {
protected:
    void SetUp() override {
        // Goes first, because the steps below use the registry, the world and the server that it
        // prepares.
        Facebook::SetUp();
        ClickSound::Register(tw_.registry());
        sound_ = &tw_.Spawn("Actions").AddComponent<ClickSound>();
        FacebookRequestFriendsHandler::Instance = nullptr;
        FacebookFriendsHandler::Instance = nullptr;
        server_.Route("/graph/me/friends", 200,
                      R"({"data":[{"name":"Ravi Kumar","id":"1001"},{"name":"Meera Nair","id":"1002"},)"
                      R"({"name":"Kiran Rao","id":"1003"}],"summary":{"total_count":3}})",
                      "application/json");
        // Six requests: two gives from 1001, one ask from 1002, an empty one and an unknown kind
        // from 1003, and one without a sender.
        server_.Route(
            "/graph/me/apprequests", 200,
            R"({"data":[{"data":"give","from":{"id":"1001"},"id":"g1"},{"data":"give","from":{"id":"1001"},"id":"g2"},)"
            R"({"data":"ask","from":{"id":"1002"},"id":"a1"},{"data":"","from":{"id":"1003"},"id":"e1"},)"
            R"({"data":"thank","from":{"id":"1003"},"id":"t1"},{"data":"give","id":"nobody"}]})",
            "application/json");
    }
    void TearDown() override {
        // page_ stays null when a test never opened the page. It is switched off before the base
        // class clears the pointers and closes the preferences.
        if (page_) page_->SetActive(false);  // its listeners are static lists
        FacebookRequestFriendsHandler::Instance = nullptr;
        FacebookFriendsHandler::Instance = nullptr;
        Facebook::TearDown();
    }
    void Open() {
        // Under a canvas of the scene, where its presses find the scene's /Actions.
        engine::GameObject& canvas = tw_.Spawn("Canvas");
        // The page comes from the real prefab, so the paths and components used in these tests
        // must match that asset.
        page_ = engine::InstantiatePrefab(tw_.world(), "FacebookFriendsPage",
                                          std::string(HR_SOURCE_DIR) + "/assets", &canvas.transform());
        ASSERT_NE(page_, nullptr);
        tw_.Step();
        controller_ = page_->GetComponent<FacebookRequestFriendsHandler>();
        ASSERT_NE(controller_, nullptr);
    }
    engine::GameObject& At(const std::string& path) {
        engine::Transform* t = page_->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    // Rows come in the order of the content's children, which the tests match against the order of
    // the friends.
    std::vector<UserItem*> Rows() {
        std::vector<UserItem*> rows;
        engine::Transform& content = At("Panel/FriendsScroll/Content").transform();
        for (std::size_t i = 0; i < content.childCount(); ++i)
            rows.push_back(content.GetChild(i)->gameObject().GetComponent<UserItem>());
        return rows;
    }
    engine::GameObject* page_ = nullptr;
    FacebookRequestFriendsHandler* controller_ = nullptr;
    ClickSound* sound_ = nullptr;
};

TEST_F(FriendsPage, RequestsSortBySenderAndKindAndTheRowsShowWhatEachFriendSent) {
    ASSERT_TRUE(social_->SetScript({{"loggedIn", true}}));
    Open();
    // The requests are loaded before the friends, so what each friend sent is already sorted when
    // the rows are built.
    controller_->GetAllAppRequests();
    Settle(0);
    const auto& by = controller_->AppRequestsByFriend;
    ASSERT_EQ(by.size(), 3u);  // the request without a sender has no entry
    EXPECT_EQ(by.at("1001").gives.size(), 2u);
    EXPECT_EQ(by.at("1002").asks.size(), 1u);
    EXPECT_EQ(by.at("1003").empty.size(), 1u);  // "thank" went into no list
    EXPECT_TRUE(by.at("1003").asks.empty() && by.at("1003").gives.empty());

    controller_->GetGameAuthenticatedAllFriends();
    Settle(0);
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    struct Expect {
        const char *id, *name;
        bool send, receive;
    };
    // A friend who asked can be sent to, and one who gave can be received from. An empty or
    // unknown request enables neither button, as 1003 shows.
    const Expect expect[] = {{"1001", "Ravi Kumar", false, true},
                             {"1002", "Meera Nair", true, false},
                             {"1003", "Kiran Rao", false, false}};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expect[i].id);
        ASSERT_NE(rows[i], nullptr);
        EXPECT_EQ(rows[i]->userID, expect[i].id);
        EXPECT_EQ(rows[i]->itemIndex, static_cast<int>(i));
        EXPECT_EQ(rows[i]->Name->text, expect[i].name);
        EXPECT_EQ(rows[i]->SendButton->interactable, expect[i].send);
        EXPECT_EQ(rows[i]->ReceiveButton->interactable, expect[i].receive);
    }
    EXPECT_TRUE(controller_->SelectAll->interactable);
    EXPECT_TRUE(controller_->AskSelectedButton->interactable);

    engine::Log::Clear();
    // One press takes both gives of this friend: both ids reach the log and the button goes off.
    rows[0]->Receive();
    EXPECT_FALSE(rows[0]->ReceiveButton->interactable);
    EXPECT_TRUE(engine::Log::Contains("g1"));
    EXPECT_TRUE(engine::Log::Contains("g2"));
}

TEST_F(FriendsPage, AnEmptyListLeavesSelectionOffAndBuildsNoRows) {
    Open();
    // Hands the list over directly, so no login or Graph answer is needed.
    FacebookRequestFriendsHandler::OnFacebookFriendsLoaded(services::FacebookFriends{});
    EXPECT_TRUE(Rows().empty());
    EXPECT_FALSE(controller_->SelectAll->interactable);
    EXPECT_FALSE(controller_->AskSelectedButton->interactable);
    controller_->AskSelected();
    EXPECT_EQ(facade_->told, std::vector<std::string>{"toast:Please Select At Least One Friend"});
}

TEST_F(FriendsPage, SelectAllTicksEveryRowAndEachTickListsTheFriend) {
    Open();
    FacebookRequestFriendsHandler::OnFacebookFriendsLoaded(
        services::FacebookFriends{{{"Ravi", "1001"}, {"Meera", "1002"}, {"Kiran", "1003"}}});
    tw_.Step();
    const auto rows = Rows();
    ASSERT_EQ(rows.size(), 3u);
    rows[1]->checkBox->SetIsOn(true);
    EXPECT_EQ(controller_->selectedFriends, std::vector<std::string>{"1002"});
    controller_->SelectAll->SetIsOn(true);
    // The list keeps the order of ticking: 1002 was ticked by hand, then select-all added the
    // other two without listing 1002 twice.
    EXPECT_EQ(controller_->selectedFriends, (std::vector<std::string>{"1002", "1001", "1003"}));
    for (UserItem* row : rows) EXPECT_TRUE(row->checkBox->isOn);
    facade_->told.clear();
    controller_->AskSelected();
    // With friends selected, the request to pick one does not appear.
    EXPECT_TRUE(facade_->told.empty());
    controller_->SelectAll->SetIsOn(false);
    EXPECT_TRUE(controller_->selectedFriends.empty());
}

TEST_F(FriendsPage, AStoredFacebookLoginLogsInAgainWithoutADialog) {
    // Scripting "ask" as well means that a fresh login would stop at the dialog; the four events
    // can arrive only through the existing session.
    ASSERT_TRUE(social_->SetScript({{"loggedIn", true}, {"login", "ask"}}));
    // Stored before the page opens, because it is on opening that the page logs in again.
    engine::PlayerPrefs::SetInt(LoginHandler::kTypeKey, 1);
    Open();
    Settle(4);
    EXPECT_EQ(Calls("login"), 0u);
    EXPECT_FALSE(At("Panel/Btn_FacebookLogin").activeSelf());
    EXPECT_TRUE(At("Panel/Btn_FacebookRequests").activeSelf());
    EXPECT_TRUE(engine::Log::Contains("Asha Verma"));  // the page writes the name to the error log
}

TEST_F(FriendsPage, AFailedLoginHidesTheLoginButtonAndNoRequestButtonShows) {
    ASSERT_TRUE(social_->SetScript({{"login", "cancelled"}}));
    Open();
    At("Panel/Btn_FacebookLogin").GetComponent<engine::Button>()->Click();
    // The press reached the scene's /Actions object exactly once, besides starting the login.
    EXPECT_EQ(sound_->clicks, 1);
    Settle(1);
    // The login button goes away even though the login failed, but the requests button does not
    // take its place.
    EXPECT_FALSE(At("Panel/Btn_FacebookLogin").activeSelf());
    EXPECT_FALSE(At("Panel/Btn_FacebookRequests").activeSelf());
}

}  // namespace
