/*
 * Checks the login handler's state and events for guest, Facebook and Twitter logins, and then the
 * login scene that puts two agreement checkboxes in front of it. The handler announces results
 * through static event lists, which the first fixture records as strings in heard_, while the
 * login type is kept in a preference file that a test can close and reopen to imitate a new run.
 * The scene fixture builds on the first one and adds toggles and a loading object. Because the
 * event lists outlive each test's world, listeners have to be removed in tear-down before the
 * objects they point to are gone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "FacadeProbe.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "platform/SocialStandIn.h"
#include "platform/ports/Port.h"
#include "services/FacebookHandler_Velmora.h"
#include "services/LoginHandler.h"
#include "services/RegisterServices.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestWorld.h"

using namespace services;
using services_test::FacadeProbe;
namespace fs = std::filesystem;

namespace {

class Login : public testing::Test {
protected:
    void SetUp() override {
        LoginHandler::Instance = nullptr;
        // A file of its own per test, so no login stored by another test, or by a real run on this
        // machine, is found.
        prefs_ = (fs::temp_directory_path() / ("hr_login_" + std::to_string(std::random_device{}()) + ".dat"))
                     .string();
        engine::PlayerPrefs::Open(prefs_);
        RegisterServices(tw_.registry());
        FacadeProbe::Register(tw_.registry());
        // The real adapter on the scripted social stand-in; no Graph server: these tests are about the
        // login state, not the profile.
        social_ = &static_cast<platform::SocialStandIn&>(ports::Install<ports::SocialPort>(
            tw_.world(), std::make_unique<platform::SocialStandIn>(tw_.world(), dir_ / "social", "")));
        engine::GameObject& go = tw_.Spawn("PluginManager");
        facade_ = &go.AddComponent<FacadeProbe>();
        facebook_ = &go.AddComponent<FacebookHandler_Velmora>();
        login_ = &go.AddComponent<LoginHandler>();
        // One step lets the new components start before the test's own listeners are added, so
        // heard_ begins empty of start-up events.
        tw_.Step();
        // The lambdas capture this and the lists are static, so TearDown must remove each one by
        // its id; a listener left behind would be called with a dead fixture by the next test.
        ids_[0] = LoginHandler::Authenticated.Add([this] { heard_.push_back("Authenticated"); });
        ids_[1] = LoginHandler::AuthenticateFailed.Add([this] { heard_.push_back("AuthenticateFailed"); });
        ids_[2] =
            LoginHandler::LoadName.Add([this](const std::string& n) { heard_.push_back("LoadName:" + n); });
        ids_[3] = LoginHandler::LoadPicture.Add([this](const engine::Sprite& p) {
            heard_.push_back(p ? "LoadPicture:some" : "LoadPicture:none");
        });
    }
    void TearDown() override {
        LoginHandler::Authenticated.Remove(ids_[0]);
        LoginHandler::AuthenticateFailed.Remove(ids_[1]);
        LoginHandler::LoadName.Remove(ids_[2]);
        LoginHandler::LoadPicture.Remove(ids_[3]);
        LoginHandler::Instance = nullptr;
        FacadeProbe::Instance = nullptr;
        login_->SetEnabled(false);  // a world torn down runs no OnDisable: leave the static lists clean
        FacebookHandler_Velmora::Instance = nullptr;
        // The store is closed before its file is deleted, so it no longer works on a path that is
        // gone.
        engine::PlayerPrefs::Close();
        fs::remove(prefs_);
    }
    // The preference store as a later run finds it.
    void Restart() {
        // Saves first, so what comes back after reopening is what reached the file. The handler
        // object itself is not rebuilt.
        ASSERT_TRUE(engine::PlayerPrefs::Save());
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Open(prefs_);
    }

    // Calls of one kind the social SDK saw ("login", "logout").
    int SdkCalls(const char* call) const {
        int n = 0;
        const auto state = social_->State();
        // The comparison yields a bool, which adds 1 for a match and 0 otherwise.
        for (const auto& c : state["calls"]) n += c["call"] == call;
        return n;
    }

    TempDir dir_{"hr-login"};
    engine::testing::TestWorld tw_;
    std::string prefs_;
    FacadeProbe* facade_ = nullptr;
    platform::SocialStandIn* social_ = nullptr;
    FacebookHandler_Velmora* facebook_ = nullptr;
    LoginHandler* login_ = nullptr;
    std::vector<std::string> heard_;
    engine::ListenerList<>::Id ids_[4] = {};
};

// The three events arrive inside Login itself, in this order and with no step in between. A guest
// hears "Authenticated" yet isAuthenticated() stays false, because nothing is stored, and SignOut
// has no SDK session to end.
TEST_F(Login, AGuestLoginIsCompleteAtOnceAndStoresNothing) {
    login_->Login(LoginType::GUEST);
    EXPECT_EQ(heard_, (std::vector<std::string>{"Authenticated", "LoadName:Guest", "LoadPicture:none"}));
    EXPECT_FALSE(login_->isAuthenticated());
    EXPECT_EQ(login_->getAuthenticatedType(), LoginType::GUEST);
    login_->SignOut();
    EXPECT_EQ(SdkCalls("logout"), 0);
    EXPECT_TRUE(engine::Log::Contains("Sign OUt Successfully"));
}

// The rows form one story, each starting from the state the row before left, so their order
// matters. The plain "next run" rows act on nothing and just reopen the store, which shows that
// both a login and its removal reached the file.
TEST_F(Login, AFacebookLoginLastsAcrossRunsUntilSignOutOrAFailedAnswer) {
    struct Step {
        const char* what;
        std::function<void(LoginHandler&)> act;
        bool restart;
        bool authenticated;
        LoginType type;
    };
    const Step steps[] = {
        {"login answered",
         [this](LoginHandler& l) {
             l.Login(LoginType::FACEBOOK);
             tw_.Step(2);
         },
         false, true, LoginType::FACEBOOK},
        {"next run", [](LoginHandler&) {}, true, true, LoginType::FACEBOOK},
        {"a later login is refused", [](LoginHandler& l) { l.OnFacebookAuthenticateFailed(); }, false, false,
         LoginType::GUEST},
        {"next run after the refusal", [](LoginHandler&) {}, true, false, LoginType::GUEST},
        {"login again", [](LoginHandler& l) { l.OnFacebookAuthenticated(); }, false, true,
         LoginType::FACEBOOK},
        {"sign out", [](LoginHandler& l) { l.SignOut(); }, false, false, LoginType::GUEST},
        {"next run after signing out", [](LoginHandler&) {}, true, false, LoginType::GUEST},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(*login_);
        // The restart comes after the action and before the checks, so these read what was stored.
        if (s.restart) Restart();
        EXPECT_EQ(login_->isAuthenticated(), s.authenticated);
        EXPECT_EQ(login_->getAuthenticatedType(), s.type);
    }
    // Only the explicit sign-out reaches the SDK; the refused login clears the stored type without
    // a logout call. "Authenticated" is heard twice, from the first login and from the repeated
    // one.
    EXPECT_EQ(SdkCalls("logout"), 1);
    EXPECT_EQ(std::count(heard_.begin(), heard_.end(), "Authenticated"), 2);
    EXPECT_EQ(std::count(heard_.begin(), heard_.end(), "AuthenticateFailed"), 1);
}

TEST_F(Login, AStoredNumberThatIsNoLoginTypeCountsAsNone) {
    for (int stored : {0, 3, -1, 99}) {
        SCOPED_TRACE(stored);
        // Writes past the handler, as a damaged or foreign preference file would. The type must
        // then fall back to GUEST and not be cast from a number outside the enum.
        engine::PlayerPrefs::SetInt(LoginHandler::kTypeKey, stored);
        EXPECT_FALSE(login_->isAuthenticated());
        EXPECT_EQ(login_->getAuthenticatedType(), LoginType::GUEST);
    }
    // A valid number afterwards shows that the handler does read this key, so the GUEST results
    // above are not just a default.
    engine::PlayerPrefs::SetInt(LoginHandler::kTypeKey, 2);
    EXPECT_EQ(login_->getAuthenticatedType(), LoginType::TWITTER);
}

TEST_F(Login, FacebookNeedsTheNetworkAndTwitterDoesNothing) {
    facade_->isInternetAvailable = false;
    login_->Login(LoginType::FACEBOOK);
    EXPECT_EQ(facade_->told, std::vector<std::string>{"toast:Network Not Available"});
    EXPECT_EQ(SdkCalls("login"), 0);
    facade_->isInternetAvailable = true;
    login_->Login(LoginType::FACEBOOK);
    // The SDK has the request, but the world is not stepped, so no answer arrives and heard_ must
    // still be empty at the end.
    EXPECT_EQ(SdkCalls("login"), 1);
    login_->Login(LoginType::TWITTER);
    // Twitter records the chosen type and does nothing else: no event and no toast is expected.
    EXPECT_EQ(login_->loginType, LoginType::TWITTER);
    EXPECT_TRUE(heard_.empty());
}

TEST_F(Login, ADisabledHandlerHearsNoAnswers) {
    login_->SetEnabled(false);
    login_->OnFacebookAuthenticated();
    login_->OnFacebookLoadName("Ravi");
    EXPECT_TRUE(heard_.empty());
    EXPECT_FALSE(login_->isAuthenticated());
    // The store is checked as well as the events, because a disabled handler must not save a name
    // that nobody was told about.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey(LoginHandler::kPlayerNameKey));
}

}  // namespace

#include "engine/RegisterEngine.h"
#include "engine/ui/Toggle.h"
#include "services/LoginSceneCalls.h"

namespace {

// Adds the login scene's component, its two checkboxes and a hidden loading object to the Login
// fixture, so a button press runs through the real handler down to the scripted SDK.
class LoginScene : public Login {
protected:
    void SetUp() override {
        // The base set-up comes first, because the scene needs the login handler and the facade in
        // place.
        Login::SetUp();
        engine::RegisterEngineComponents(tw_.registry());
        engine::GameObject& root = tw_.Spawn("LoginControl");
        privacy_ = &tw_.Spawn("Toggle_PrivacyPolicy").AddComponent<engine::Toggle>();
        agreement_ = &tw_.Spawn("Toggle_UserAgreement").AddComponent<engine::Toggle>();
        loading_ = &tw_.Spawn("Loading");
        // Starts hidden, so finding it active later proves that a login answer showed it.
        loading_->SetActive(false);
        scene_ = &root.AddComponent<LoginSceneCalls>();
        // The references are filled in before the step below, in which the component starts.
        scene_->privacyPolicyCheckbox = engine::Ref<engine::Toggle>(privacy_);
        scene_->userAgreementCheckbox = engine::Ref<engine::Toggle>(agreement_);
        scene_->Loading = engine::ObjectRef(loading_);
        tw_.Step();
    }
    // The login events are static lists: a world torn down runs no OnDisable, so stop listening first.
    void TearDown() override {
        scene_->SetEnabled(false);
        Login::TearDown();
    }
    engine::Toggle* privacy_ = nullptr;
    engine::Toggle* agreement_ = nullptr;
    engine::GameObject* loading_ = nullptr;
    LoginSceneCalls* scene_ = nullptr;
};

// Each button press meets the privacy check and then the agreement check, and the first one that
// fails gives the only toast. With neither box ticked the player therefore sees the privacy
// message alone.
TEST_F(LoginScene, TheAgreementsGuardEveryLoginButtonPrivacyFirst) {
    struct Case {
        const char* what;
        bool privacy, agreement;
        const char* toast;  // null: the login goes ahead
    };
    const Case cases[] = {
        {"neither ticked", false, false, "toast:Please Agree Privacy Policy"},
        {"only the user agreement", false, true, "toast:Please Agree Privacy Policy"},
        {"only the privacy policy", true, false, "toast:Please Agree User Agreement"},
        {"both", true, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the box without firing its change event, so the scene learns of it by reading the
        // toggle at the press.
        privacy_->SetIsOnWithoutNotify(c.privacy);
        agreement_->SetIsOnWithoutNotify(c.agreement);
        facade_->told.clear();
        // The SDK's call list grows over the rows, so each row compares against its own starting
        // count.
        const int logins = SdkCalls("login");
        scene_->Facebook();
        if (c.toast) {
            EXPECT_EQ(facade_->told, std::vector<std::string>{c.toast});
            EXPECT_EQ(SdkCalls("login"), logins);
        } else {
            EXPECT_TRUE(facade_->told.empty());
            EXPECT_EQ(SdkCalls("login"), logins + 1);
        }
    }
}

TEST_F(LoginScene, EitherAnswerShowsLoadingOnceAndAFailureAddsAToast) {
    // Both boxes are ticked so that Guest() below gets past the guards; otherwise a hidden Loading
    // would prove nothing.
    privacy_->SetIsOnWithoutNotify(true);
    agreement_->SetIsOnWithoutNotify(true);
    login_->OnFacebookAuthenticateFailed();
    EXPECT_TRUE(loading_->activeSelf());
    EXPECT_EQ(facade_->told, std::vector<std::string>{"toast:Authentication Failed"});
    // Hidden again by hand, so that a second showing could be seen.
    loading_->SetActive(false);
    scene_->Guest();  // a second answer in the same visit loads nothing more
    EXPECT_FALSE(loading_->activeSelf());
}

// The scene to load after login is the one named, except that an empty name or the login scene
// itself gives "MenuScene"; returning to "LoginScene" would send the player round in a circle.
TEST(LoginSceneSuccessor, NextSceneUnlessItNamesTheLoginSceneItself) {
    EXPECT_EQ(LoginSceneCalls::Successor("MenuScene"), "MenuScene");
    EXPECT_EQ(LoginSceneCalls::Successor("GameSceneLevels"), "GameSceneLevels");
    EXPECT_EQ(LoginSceneCalls::Successor("LoginScene"), "MenuScene");
    EXPECT_EQ(LoginSceneCalls::Successor(""), "MenuScene");
}

}  // namespace
