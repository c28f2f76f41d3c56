/*
 * Runs the social login as a chain of callbacks. Login either opens the SDK's dialog or, when a
 * session already exists, goes straight on; both paths meet in AuthCallback, which raises the
 * login events and starts the picture and name requests. Each Graph answer is checked for an
 * error, then parsed, then passed to listeners. Callbacks that need the handler hold an
 * engine::Ref and look it up again when they run, because the object may be gone by then. The
 * event lists are static, so listeners subscribe without needing a handler instance.
 */
#include "services/FacebookHandler_Velmora.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Refs.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/media/TextureRequest.h"
#include "platform/ports/Port.h"
#include "platform/ports/SocialPort.h"
#include "platform/ports/StorePort.h"
#include "services/GraphRecords.h"
#include "services/SdkFacade.h"
#include "services/ServicesCalls.h"
#include "services/UrlParts.h"

namespace services {
namespace {
constexpr const char* kLog = "FacebookHandler";

// Looks the port up through the component's world on each call, so no pointer to the SDK is stored
// in the handler.
ports::SocialPort& Sdk(const engine::Component& c) {
    return ports::Of<ports::SocialPort>(c.gameObject().world());
}

// Outside text is cut short and has its tokens masked before it reaches the log.
std::string ForLog(std::string_view text) {
    constexpr std::size_t kMaxLogged = 300;
    // The cut comes before the masking and the dots after it: a text of 450 characters gives its
    // first 300, masked, then "...", while one of exactly 300 gets no dots.
    std::string masked = MaskAccessTokens(text.substr(0, kMaxLogged));
    if (text.size() > kMaxLogged) masked += "...";
    return masked;
}
}  // namespace

FacebookHandler_Velmora* FacebookHandler_Velmora::Instance = nullptr;

void FacebookHandler_Velmora::Register(engine::Registry& r) {
    using Self = FacebookHandler_Velmora;
    // LogEvent has two overloads, so each registration needs a cast to pick one; both share a name
    // and differ in their parameters.
    r.Class<Self>("FacebookHandler_Velmora")
        .Field("isInitialized", &Self::isInitialized)
        .Field("userName", &Self::userName)
        .Operation("Initialize", &Self::Initialize)
        .Operation("Login", &Self::Login)
        .Operation("AuthCallback", &Self::AuthCallback)
        .Operation("SignOut", &Self::SignOut)
        .Operation("LoadProfilePicture", &Self::LoadProfilePicture)
        .Operation("LoadName", &Self::LoadName)
        .Operation("DeserializePictureUrl", &Self::DeserializePictureUrl)
        .Operation("FacebookshareMainThread", &Self::FacebookshareMainThread)
        .Operation("LogEvent", static_cast<void (Self::*)(std::string)>(&Self::LogEvent))
        .Operation("LogEvent", static_cast<void (Self::*)(std::string, int)>(&Self::LogEvent))
        .Operation("PushScore", &Self::PushScore);
    r.Static("FacebookHandler_Velmora.Instance", &Self::Instance);
}

void FacebookHandler_Velmora::Awake() {
    Instance = this;
}

void FacebookHandler_Velmora::OnDestroy() {
    // Clears the pointer only if it still names this object; a handler that woke later has already
    // replaced it and must stay reachable.
    if (Instance == this) Instance = nullptr;
    if (picture_) picture_->Abort();
}

void FacebookHandler_Velmora::Initialize() {
    ports::SocialPort& sdk = Sdk(*this);
    // A running SDK only needs the activation report, so the flag is set at once. Otherwise both
    // wait for the Init callback, and isInitialized stays false until it runs.
    if (sdk.IsInitialized()) {
        sdk.ActivateApp();
        isInitialized = true;
        return;
    }
    engine::Ref<FacebookHandler_Velmora> self(this);
    sdk.Init([self] {
        auto* handler = self.Get();
        if (!handler) return;
        Sdk(*handler).ActivateApp();
        handler->isInitialized = true;
    });
}

void FacebookHandler_Velmora::Login() {
    ports::SocialPort& sdk = Sdk(*this);
    // Without the app, the share dialogs open as web pages; set before anything else can stop the login.
    if (!ports::Of<ports::StorePort>(gameObject().world()).IsAppInstalled(kAppPackage))
        sdk.SetShareDialogMode(ports::ShareDialogMode::Web);
    if (!IsOnline()) {
        ShowFacadeToast("Internet Not Available");
        return;
    }
    // An existing session skips the dialog but still goes through AuthCallback, so listeners get
    // the same events as after a fresh login.
    if (sdk.IsLoggedIn()) {
        AuthCallback();
        return;
    }
    engine::Ref<FacebookHandler_Velmora> self(this);
    sdk.LogInWithReadPermissions({"public_profile", "email", "user_friends"},
                                 [self](const ports::LoginResult& result) {
                                     // The error is only logged. AuthCallback runs in either case,
                                     // so a failed or abandoned dialog still raises an event for
                                     // whoever is waiting.
                                     if (!result.error.empty())
                                         engine::Log::Warn(kLog) << "login: " << ForLog(result.error);
                                     if (auto* handler = self.Get()) handler->AuthCallback();
                                 });
}

void FacebookHandler_Velmora::AuthCallback() {
    if (!Sdk(*this).IsLoggedIn()) {
        FacebookAuthenticateFailed();
        return;
    }
    // Listeners hear of the login before either request is sent, so this event comes ahead of the
    // picture and name events. Offline, both requests are left out but the login still counts as
    // successful.
    FacebookAuthenticated(LoginType::FACEBOOK);
    if (IsOnline()) LoadProfilePicture();
    if (IsOnline()) LoadName();
    FacebookShare();
}

void FacebookHandler_Velmora::SignOut() {
    if (Sdk(*this).IsLoggedIn()) Sdk(*this).LogOut();
}

// Works in two stages: with redirect=false the Graph answer is text holding the picture's link,
// and a second request then downloads the image from it. A failure at either stage raises no
// event.
void FacebookHandler_Velmora::LoadProfilePicture() {
    engine::Ref<FacebookHandler_Velmora> self(this);
    Sdk(*this).GraphGet(kPicturePath, [self](const ports::GraphAnswer& answer) {
        auto* handler = self.Get();
        if (!handler) return;
        if (!answer.error.empty()) {
            engine::Log::Error(kLog) << "picture request: " << ForLog(answer.error);
            return;
        }
        const std::string url = handler->DeserializePictureUrl(answer.text);
        // An unreadable answer was already logged by DeserializePictureUrl, so an empty link ends
        // here without a second line.
        if (url.empty()) return;
        if (!IsWebAddress(url)) {
            engine::Log::Error(kLog) << "picture answer: \"" << ForLog(url)
                                     << "\" is no http(s) address with a host; not downloaded";
            return;
        }
        // A second login may arrive while an earlier picture is still loading; aborting that one
        // keeps a single download under picture_.
        if (handler->picture_) handler->picture_->Abort();
        handler->picture_ = engine::TextureRequest::Get(url);
        handler->picture_->OnDone([self](engine::TextureRequest& done) {
            auto* h = self.Get();
            if (!h) return;
            // Success alone is not enough: a finished request may still carry no texture, and the
            // sprite needs one.
            if (done.Result() != engine::WebResult::Success || !done.Picture()) {
                engine::Log::Warn(kLog) << "profile picture: " << ForLog(done.Error());
                return;
            }
            // The sprite is local and reaches listeners by reference, so one that wants to keep it
            // must take a copy.
            const engine::Sprite sprite = ConvertToSprite(done.Picture());
            FacebookLoadPicture(sprite);
        });
    });
}

std::string FacebookHandler_Velmora::DeserializePictureUrl(std::string raw) const {
    auto url = ReadPictureUrl(raw);
    if (!url) {
        engine::Log::Error(kLog) << "picture answer: " << url.error();
        return {};
    }
    return *url;
}

engine::Sprite FacebookHandler_Velmora::ConvertToSprite(std::shared_ptr<const engine::Texture> texture) {
    return engine::Sprite::Whole(std::move(texture));
}

void FacebookHandler_Velmora::LoadName() {
    engine::Ref<FacebookHandler_Velmora> self(this);
    Sdk(*this).GraphGet(kNamePath, [self](const ports::GraphAnswer& answer) {
        auto* handler = self.Get();
        if (!handler) return;
        if (!answer.error.empty()) {
            engine::Log::Error(kLog) << "name request: " << ForLog(answer.error);
            return;
        }
        // The result has two layers: the outer one tells whether the answer could be read, the
        // inner one whether it held a name. Hence the two checks below and the double dereference.
        auto name = ReadName(answer.text);
        if (!name) {
            engine::Log::Error(kLog) << "name answer: " << name.error();
            return;
        }
        if (!*name) return;  // an answer without a name raises nothing
        handler->userName = **name;
        FacebookLoadName(handler->userName);
    });
}

void FacebookHandler_Velmora::FacebookshareMainThread() {
    const SdkFacade* facade = SdkFacade::Instance;
    // A missing facade and a facade without a configuration both end up as an empty optional, so
    // one check covers them.
    const auto configuration = facade ? facade->Configuration() : std::nullopt;
    if (!configuration) return;
    const std::string& link = configuration->FacebookShare;
    if (!IsWebAddress(link)) {
        engine::Log::Error(kLog) << "share link \"" << ForLog(link)
                                 << "\" is no http(s) address with a host; nothing shared";
        return;
    }
    Sdk(*this).ShareLink(link, "", "", "", [](const ports::ShareAnswer& answer) {
        if (!answer.error.empty())
            engine::Log::Error(kLog) << ForLog(answer.error);
        else if (answer.cancelled)
            engine::Log::Error(kLog) << "share cancelled";
    });
}

void FacebookHandler_Velmora::LogEvent(std::string eventName) {
    // Asks the SDK itself, not isInitialized. Events sent before it is ready are dropped, not
    // queued.
    if (Sdk(*this).IsInitialized()) Sdk(*this).LogAppEvent(eventName, 1.0, {});
}

void FacebookHandler_Velmora::LogEvent(std::string eventName, int levelNumber) {
    // The event's own name is also the parameter key: LogEvent("level_done", 7) sends "level_done"
    // with the parameter level_done = 7.
    if (Sdk(*this).IsInitialized()) Sdk(*this).LogAppEvent(eventName, 1.0, {{eventName, levelNumber}});
}

}  // namespace services
