/*
 * Turns a login request or an adapter's answer into the static events Authenticated,
 * AuthenticateFailed, LoadName, LoadPicture and Share. A guest login raises its events inside
 * Login itself; a Facebook login only starts there and ends later in Succeeded or Failed, through
 * the subscriptions made in OnEnable. The number under kTypeKey is the lasting state: Succeeded
 * writes it, Failed and SignOut delete it, and the queries read it through StoredType. The field
 * loginType holds just the last requested type, and the queries do not consult it.
 */
#include "services/LoginHandler.h"

#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Refs.h"
#include "engine/Registry.h"
#include "services/FacebookHandler_Velmora.h"
#include "services/ServicesCalls.h"

namespace services {
namespace {
constexpr const char* kLog = "LoginHandler";
}  // namespace

LoginHandler* LoginHandler::Instance = nullptr;

void LoginHandler::Register(engine::Registry& r) {
    using Self = LoginHandler;
    // Callers that go by name depend on these strings, so a changed string breaks them even where
    // the C++ still compiles.
    r.Class<Self>("LoginHandler")
        .Field("loginType", &Self::loginType)
        .Operation("Login", &Self::Login)
        .Operation("getAuthenticatedType", &Self::getAuthenticatedType)
        .Operation("isAuthenticated", &Self::isAuthenticated)
        .Operation("SignOut", &Self::SignOut)
        .Operation("OnFacebookAuthenticated", &Self::OnFacebookAuthenticated)
        .Operation("OnFacebookAuthenticateFailed", &Self::OnFacebookAuthenticateFailed)
        .Operation("OnFacebookLoadName", &Self::OnFacebookLoadName)
        .Operation("OnFacebookShare", &Self::OnFacebookShare)
        .Operation("OnTwitterAuthenticated", &Self::OnTwitterAuthenticated)
        .Operation("OnTwitterAuthenticationFailed", &Self::OnTwitterAuthenticationFailed)
        .Operation("OnTwitterLoadName", &Self::OnTwitterLoadName)
        .Operation("twitterShare", &Self::twitterShare);
    r.Static("LoginHandler.Instance", &Self::Instance);
}

void LoginHandler::Awake() {
    Instance = this;
}

void LoginHandler::OnEnable() {
    using Facebook = FacebookHandler_Velmora;
    // The listeners capture a Ref instead of the bare this pointer and test Get() at each call, so
    // an event that finds no handler is dropped.
    engine::Ref<LoginHandler> self(this);
    // The adapter's LoginType argument is ignored: an answer on this list is stored as 1, the
    // value of FACEBOOK.
    heard_[0] = Facebook::FacebookAuthenticated.Add([self](LoginType) {
        if (auto* h = self.Get()) h->OnFacebookAuthenticated();
    });
    heard_[1] = Facebook::FacebookAuthenticateFailed.Add([self] {
        if (auto* h = self.Get()) h->OnFacebookAuthenticateFailed();
    });
    heard_[2] = Facebook::FacebookLoadName.Add([self](const std::string& name) {
        if (auto* h = self.Get()) h->OnFacebookLoadName(name);
    });
    heard_[3] = Facebook::FacebookLoadPicture.Add([self](const engine::Sprite& picture) {
        if (auto* h = self.Get()) h->OnFacebookLoadPicture(picture);
    });
    heard_[4] = Facebook::FacebookShare.Add([self] {
        if (auto* h = self.Get()) h->OnFacebookShare();
    });
}

void LoginHandler::OnDisable() {
    using Facebook = FacebookHandler_Velmora;
    // Each id must go back to the list that issued it, so the indexes 0 to 4 have to keep the same
    // order as in OnEnable.
    Facebook::FacebookAuthenticated.Remove(heard_[0]);
    Facebook::FacebookAuthenticateFailed.Remove(heard_[1]);
    Facebook::FacebookLoadName.Remove(heard_[2]);
    Facebook::FacebookLoadPicture.Remove(heard_[3]);
    Facebook::FacebookShare.Remove(heard_[4]);
}

void LoginHandler::OnDestroy() {
    // A later handler may have taken Instance over in its own Awake; the comparison keeps this one
    // from clearing that pointer.
    if (Instance == this) Instance = nullptr;
}

void LoginHandler::Login(LoginType type) {
    // Set before the outcome is known, so it keeps the requested type even when the login fails or
    // never starts.
    loginType = type;
    switch (type) {
        case LoginType::GUEST:
            // Listeners hear Authenticated first, then the name and the empty picture, all before
            // Login returns.
            Authenticated();
            LoadName("Guest");
            LoadPicture(engine::Sprite{});
            break;
        case LoginType::FACEBOOK:
            // Being offline raises neither Authenticated nor AuthenticateFailed. The login scene
            // moves on at either event, so it stays open and the player can choose again.
            if (!IsOnline()) {
                ShowFacadeToast("Network Not Available");
                break;
            }
            if (FacebookHandler_Velmora* facebook = FacebookHandler_Velmora::Instance)
                facebook->Login();
            else
                engine::Log::Warn(kLog) << "no Facebook adapter in this run; the login cannot start";
            break;
        case LoginType::TWITTER:
            break;
    }
}

int LoginHandler::StoredType() {
    if (!engine::PlayerPrefs::HasKey(kTypeKey)) return 0;
    const int stored = engine::PlayerPrefs::GetInt(kTypeKey, 0);
    // Other numbers, such as 7 or -1, become 0, so the cast in getAuthenticatedType always lands
    // on a named LoginType.
    return stored == 1 || stored == 2 ? stored : 0;
}

LoginType LoginHandler::getAuthenticatedType() const {
    const int stored = StoredType();
    engine::Log::Error(kLog) << stored;
    return static_cast<LoginType>(stored);
}

bool LoginHandler::isAuthenticated() const {
    return StoredType() != 0;
}

void LoginHandler::SignOut() {
    // The type has to be read before the key is deleted: afterwards it would read as GUEST and the
    // adapter would not be signed out. Both keys are deleted even when no adapter is present.
    if (getAuthenticatedType() == LoginType::FACEBOOK) {
        if (FacebookHandler_Velmora* facebook = FacebookHandler_Velmora::Instance) facebook->SignOut();
    }
    engine::PlayerPrefs::DeleteKey(kTypeKey);
    engine::PlayerPrefs::DeleteKey(kPlayerNameKey);
    engine::Log::Error(kLog) << "Sign OUt Successfully";
}

// The enabled test is needed although OnDisable unsubscribes, because the answer operations are
// also registered by name and can be called that way. The number is written before the event goes
// out, so a listener that asks isAuthenticated already gets true.
void LoginHandler::Succeeded(int storedType) {
    if (!isActiveAndEnabled()) return;
    engine::PlayerPrefs::SetInt(kTypeKey, storedType);
    Authenticated();
}

// With 1 stored, Failed(1) deletes the key, while Failed(2) leaves the Facebook login in place. As
// in Succeeded, the store is brought up to date before listeners are told.
void LoginHandler::Failed(int storedType) {
    if (!isActiveAndEnabled()) return;
    // A refused login must not leave an earlier login of the same kind standing: isAuthenticated would
    // report a login that just failed.
    if (engine::PlayerPrefs::HasKey(kTypeKey) && engine::PlayerPrefs::GetInt(kTypeKey, 0) == storedType)
        engine::PlayerPrefs::DeleteKey(kTypeKey);
    AuthenticateFailed();
}

void LoginHandler::OnFacebookAuthenticated() {
    Succeeded(1);
}
void LoginHandler::OnFacebookAuthenticateFailed() {
    Failed(1);
}
void LoginHandler::OnFacebookLoadName(std::string name) {
    if (isActiveAndEnabled()) LoadName(name);
}
void LoginHandler::OnFacebookLoadPicture(const engine::Sprite& picture) {
    if (isActiveAndEnabled()) LoadPicture(picture);
}
void LoginHandler::OnFacebookShare() {
    if (isActiveAndEnabled()) Share();
}
void LoginHandler::OnTwitterAuthenticated() {
    Succeeded(2);
}
void LoginHandler::OnTwitterAuthenticationFailed() {
    Failed(2);
}
void LoginHandler::OnTwitterLoadName(std::string name) {
    if (isActiveAndEnabled()) LoadName(name);
}
void LoginHandler::OnTwitterLoadPicture(const engine::Sprite& picture) {
    if (isActiveAndEnabled()) LoadPicture(picture);
}
void LoginHandler::twitterShare() {
    if (isActiveAndEnabled()) Share();
}

}  // namespace services
