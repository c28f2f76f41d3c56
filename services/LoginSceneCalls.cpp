/*
 * Leads from a login button to the next scene. The three buttons go through Login, which checks
 * the agreement boxes and passes the type to LoginHandler::Instance; the answer comes back through
 * the two events subscribed in OnEnable, and both answers end in MoveOn. For a guest the answer
 * arrives while Login is still running, for Facebook some time later. The next scene's name is
 * read by name from the live PluginManager component.
 */
#include "services/LoginSceneCalls.h"

#include "engine/Application.h"
#include "engine/ByName.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/SceneManager.h"
#include "engine/ui/Toggle.h"
#include "services/LoginHandler.h"
#include "services/ServicesCalls.h"
#include "services/SettingAddress.h"
#include "services/UrlParts.h"

namespace services {
namespace {
constexpr const char* kLog = "LoginScene";

// An agreement page is opened only as a web address with a host.
void OpenPage(const char* setting) {
    const std::string url = SettingAddress(setting);
    // An absent setting comes back as an empty string and fails this test too, so it ends in the
    // same log line.
    if (!IsWebAddress(url)) {
        // At most 100 characters of the value are logged, which keeps a long setting from filling
        // the log.
        engine::Log::Error(kLog) << setting << ": \"" << url.substr(0, 100)
                                 << "\" is no web address; nothing opened";
        return;
    }
    engine::Application::OpenURL(url);
}
}  // namespace

void LoginSceneCalls::Register(engine::Registry& r) {
    using Self = LoginSceneCalls;
    r.Class<Self>("LoginSceneCalls")
        .Field("Loading", &Self::Loading)
        .Field("privacyPolicyCheckbox", &Self::privacyPolicyCheckbox)
        .Field("userAgreementCheckbox", &Self::userAgreementCheckbox)
        .Field("LanguageSelection", &Self::LanguageSelection)
        .Operation("Guest", &Self::Guest)
        .Operation("Facebook", &Self::Facebook)
        .Operation("Twitter", &Self::Twitter)
        .Operation("CheckAgreements", &Self::CheckAgreements)
        .Operation("PrivacyPolicy", &Self::PrivacyPolicy)
        .Operation("UserAgreements", &Self::UserAgreements)
        .Operation("OnLanguageSelectionClick", &Self::OnLanguageSelectionClick)
        .Operation("OnAuthenticated", &Self::OnAuthenticated)
        .Operation("OnAuthentionFailed", &Self::OnAuthentionFailed);
}

void LoginSceneCalls::OnEnable() {
    engine::Ref<LoginSceneCalls> self(this);
    authenticated_ = LoginHandler::Authenticated.Add([self] {
        if (auto* scene = self.Get()) scene->OnAuthenticated();
    });
    failed_ = LoginHandler::AuthenticateFailed.Add([self] {
        if (auto* scene = self.Get()) scene->OnAuthentionFailed();
    });
}

void LoginSceneCalls::OnDisable() {
    // After this an answer no longer reaches the scene, so a login that ends while the component
    // is disabled does not move on.
    LoginHandler::Authenticated.Remove(authenticated_);
    LoginHandler::AuthenticateFailed.Remove(failed_);
}

bool LoginSceneCalls::CheckAgreements() {
    // A box that is not assigned counts as unticked, so login stays blocked without it.
    const bool privacy = privacyPolicyCheckbox && privacyPolicyCheckbox->isOn;
    const bool agreement = userAgreementCheckbox && userAgreementCheckbox->isOn;
    if (privacy && agreement) return true;
    // One toast is shown per attempt: with both boxes unticked the privacy policy is named first,
    // and the user agreement only once that box is ticked.
    ShowFacadeToast(!privacy ? "Please Agree Privacy Policy" : "Please Agree User Agreement");
    return false;
}

void LoginSceneCalls::Login(int type) {
    if (!CheckAgreements()) return;
    // The number is cast unchecked, so callers must pass a LoginType value; the buttons pass 0, 1
    // and 2.
    if (LoginHandler* login = LoginHandler::Instance)
        login->Login(static_cast<LoginType>(type));
    else
        engine::Log::Error(kLog) << "no login handler in this run; nothing to log in with";
}

void LoginSceneCalls::Guest() {
    Login(0);
}
void LoginSceneCalls::Facebook() {
    Login(1);
}
void LoginSceneCalls::Twitter() {
    Login(2);
}

void LoginSceneCalls::PrivacyPolicy() {
    OpenPage("privacy_policy_url");
}

void LoginSceneCalls::UserAgreements() {
    OpenPage("user_agreement_url");
}

void LoginSceneCalls::OnLanguageSelectionClick() {
    if (engine::GameObject* picker = LanguageSelection.Get()) picker->SetActive(true);
}

void LoginSceneCalls::OnAuthenticated() {
    MoveOn();
}

void LoginSceneCalls::OnAuthentionFailed() {
    ShowFacadeToast("Authentication Failed");
    MoveOn();
}

std::string LoginSceneCalls::Successor(const std::string& nextScene) {
    // An empty name and "LoginScene" both give "MenuScene", since loading this scene again would
    // bring the player back to the same buttons. Another name, say "BaseScene", is returned
    // unchanged.
    return nextScene.empty() || nextScene == kSceneName ? "MenuScene" : nextScene;
}

void LoginSceneCalls::MoveOn() {
    if (movingOn_) return;  // one load per visit, whatever else answers
    // Set before the load is requested and not reset anywhere in this class, so a second answer
    // returns at the test above.
    movingOn_ = true;
    if (engine::GameObject* overlay = Loading.Get()) overlay->SetActive(true);
    // This default stands when there is no live facade, when it has no NextScene field or when the
    // field is not a string.
    std::string next = "MenuScene";
    if (engine::Component* facade = engine::ByName::FindLive("PluginManager"))
        if (auto name = engine::ByName::GetField(facade, "NextScene"); name && name->is_string())
            next = Successor(name->get<std::string>());
    if (engine::SceneManager* scenes = engine::SceneManager::Instance()) scenes->LoadSceneAsync(next);
}

}  // namespace services
