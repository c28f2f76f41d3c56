#include "services/VelmoraLibHandler_Velmora.h"

#include <cctype>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "platform/ports/Port.h"
#include "platform/ports/StoreLinks.h"
#include "platform/ports/StorePort.h"
#include "services/GameConstants_Velmora.h"
#include "services/GameDataHandler.h"
#include "services/SdkFacade.h"

namespace services {
namespace {

constexpr const char* kLog = "VelmoraLibHandler";

struct ShareTarget {
    const char* package;
    std::string BridgeConfiguration::*text;
    const char* missingToast;
};

// Instagram has no text of its own: it shares the Facebook text.
const ShareTarget kShareTargets[] = {
    {"com.facebook.katana", &BridgeConfiguration::FacebookShare, "Facebook App Not Installed"},
    {"com.twitter.android", &BridgeConfiguration::TwitterShare, "Twitter App Not Installed"},
    {"com.whatsapp", &BridgeConfiguration::WhatsAppShare, "WhatsApp Not Installed"},
    {"com.instagram.android", &BridgeConfiguration::FacebookShare, "Instagram App Not Installed"},
};

bool IsWebAddress(const std::string& link) {
    auto startsWith = [&](const char* scheme) {
        const std::string s = scheme;
        if (link.size() <= s.size()) return false;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(link[i])) != s[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

bool NetworkUp() {
    SdkFacade* facade = SdkFacade::Instance;
    return facade && facade->IsInternetAvailable();
}

}  // namespace

VelmoraLibHandler_Velmora* VelmoraLibHandler_Velmora::Instance = nullptr;

void VelmoraLibHandler_Velmora::Register(engine::Registry& r) {
    r.Class<VelmoraLibHandler_Velmora>("VelmoraLibHandler_Velmora")
        .Field("nativeFunctionalities", &VelmoraLibHandler_Velmora::nativeFunctionalities)
        .Field("isWebViewShown", &VelmoraLibHandler_Velmora::isWebViewShown)
        .Field("StackManager", &VelmoraLibHandler_Velmora::StackManager)
        .Field("nativeDialogType", &VelmoraLibHandler_Velmora::nativeDialogType)
        .Operation("IsGameAlreadyInstalled", &VelmoraLibHandler_Velmora::IsGameAlreadyInstalled)
        .Operation("ShowAlertDialog", &VelmoraLibHandler_Velmora::ShowAlertDialog)
        .Operation("HideIcon", &VelmoraLibHandler_Velmora::HideIcon)
        .Operation("SetLocalNotification", &VelmoraLibHandler_Velmora::SetLocalNotification)
        .Operation("CreateNotificationChannel", &VelmoraLibHandler_Velmora::CreateNotificationChannel)
        .Operation("ShowToast", &VelmoraLibHandler_Velmora::ShowToast)
        .Operation("ShowLoading", &VelmoraLibHandler_Velmora::ShowLoading)
        .Operation("DismissLoading", &VelmoraLibHandler_Velmora::DismissLoading)
        .Operation("NativeSharing", &VelmoraLibHandler_Velmora::NativeSharing)
        .Operation("LoadWebView", &VelmoraLibHandler_Velmora::LoadWebView)
        .Operation("ShowWebView", &VelmoraLibHandler_Velmora::ShowWebView)
        .Operation("HideWebView", &VelmoraLibHandler_Velmora::HideWebView)
        .Operation("UnHideIcon", &VelmoraLibHandler_Velmora::UnHideIcon)
        .Operation("CancelNotification", &VelmoraLibHandler_Velmora::CancelNotification)
        .Operation("AlertCallback", &VelmoraLibHandler_Velmora::AlertCallback)
        .Operation("WebViewCallback", &VelmoraLibHandler_Velmora::WebViewCallback)
        .Operation("OnShareAppNotFound", &VelmoraLibHandler_Velmora::OnShareAppNotFound)
        .Operation("OnBackButton", &VelmoraLibHandler_Velmora::OnBackButton)
        .Operation("OnBackKeyPressed", &VelmoraLibHandler_Velmora::OnBackKeyPressed);
}

void VelmoraLibHandler_Velmora::Awake() {
    Instance = this;
    // The page stack may have woken first; it registers itself only with a bridge that exists.
    if (!StackManager) {
        gameObject().world().ForEachObject([this](engine::GameObject& go) {
            if (!StackManager)
                if (auto* stack = go.GetComponent<::services::StackManager>()) StackManager = stack;
        });
    }
}

void VelmoraLibHandler_Velmora::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void VelmoraLibHandler_Velmora::Start() {
    nativeFunctionalities = Plugin().Construct(kPluginClass);
    Call("Initilize", {std::string(kCallbackObject)});
}

ports::NativePluginPort& VelmoraLibHandler_Velmora::Plugin() const {
    return ports::Of<ports::NativePluginPort>(gameObject().world());
}

void VelmoraLibHandler_Velmora::Call(const std::string& method, const ports::NativeArgs& args) {
    Plugin().Call(nativeFunctionalities, method, args);
}

bool VelmoraLibHandler_Velmora::IsGameAlreadyInstalled(const std::string& packageName) {
    return Plugin().CallBool(nativeFunctionalities, "isAppInstalled", {packageName});
}

void VelmoraLibHandler_Velmora::ShowToast(std::string msg) {
    Call("showMessage", {std::move(msg)});
}

void VelmoraLibHandler_Velmora::ShowTranslatedToast(const std::string& englishKey) {
    SdkFacade* facade = SdkFacade::Instance;
    ShowToast(facade ? facade->Translate(englishKey) : englishKey);
}

void VelmoraLibHandler_Velmora::ShowLoading() {
    Call("showLoading", {std::string("Loading"), std::string("Wait")});
}

void VelmoraLibHandler_Velmora::DismissLoading() {
    Call("dismissLoading");
}

void VelmoraLibHandler_Velmora::NativeSharing(int target) {
    SdkFacade* facade = SdkFacade::Instance;
    if (!facade || !facade->IsInternetAvailable()) {
        ShowTranslatedToast("Internet Not Available");
        return;
    }
    if (target == static_cast<int>(NativeShare::COMMON)) {
        Call("nativeIntentShare", {facade->AppWebPageLink()});
        return;
    }
    if (target < 0 || target >= static_cast<int>(std::size(kShareTargets))) {
        engine::Log::Error(kLog) << "NativeSharing: " << target << " is no share target; nothing shared";
        return;
    }
    const ShareTarget& t = kShareTargets[target];
    const BridgeConfiguration config = facade->Configuration().value_or(BridgeConfiguration{});
    Call("nativeShare", {std::string(t.package), config.*t.text});
}

void VelmoraLibHandler_Velmora::OnShareAppNotFound(std::string packageName) {
    for (const ShareTarget& t : kShareTargets)
        if (packageName == t.package) {
            ShowTranslatedToast(t.missingToast);
            return;
        }
}

void VelmoraLibHandler_Velmora::LoadWebView() {
    SdkFacade* facade = SdkFacade::Instance;
    std::optional<BridgeConfiguration> config = facade ? facade->Configuration() : std::nullopt;
    if (!config) return;
    const std::string& link = facade->IsPortraitGame() ? config->exitPortraitLink : config->exitLandscapeLink;
    if (!IsWebAddress(link)) {
        engine::Log::Warn(kLog) << "LoadWebView: \"" << link.substr(0, 100)
                                << "\" is not an http or https address; nothing loaded";
        return;
    }
    Call("showWebView", {link, std::string(kCallbackObject)});
}

void VelmoraLibHandler_Velmora::ShowWebView() {
    const std::string& scene = gameObject().world().activeSceneName;
    if (scene == "SampleScene" || scene == "BaseScene" || !NetworkUp()) return;
    isWebViewShown = true;
    Call("showWebView");
}

void VelmoraLibHandler_Velmora::HideWebView() {
    // A web view shown before the network went away must still close: it covers the whole screen.
    if (!NetworkUp() && !isWebViewShown) return;
    isWebViewShown = false;
    Call("hideWebView");
}

void VelmoraLibHandler_Velmora::ShowAlertDialog(const std::string& msg, const std::string& YesNameButton,
                                                const std::string& NoNameButton, NativeDialogType type) {
    nativeDialogType = type;
    Call("showAlertDialog", {engine::Application::ProductName(), msg, YesNameButton, NoNameButton, false});
}

void VelmoraLibHandler_Velmora::HideIcon(std::int32_t HideDelayTime, std::int32_t UnHideDelaytime) {
    Call("hideIcon", {HideDelayTime, UnHideDelaytime});
}

void VelmoraLibHandler_Velmora::UnHideIcon() {
    Call("unHideIcon");
}

void VelmoraLibHandler_Velmora::SetLocalNotification(std::int32_t id, std::int64_t timeInMilliSeconds,
                                                     const std::string& message) {
    Call("SetNotification",
         {id, timeInMilliSeconds, engine::Application::ProductName(), message,
          std::string("ic_onesignal_large_icon_default"), std::string("ic_stat_onesignal_default"),
          engine::Application::Identifier(), std::string("channel_id")});
}

void VelmoraLibHandler_Velmora::CancelNotification(std::int32_t id) {
    Call("CancelNotification", {id});
}

void VelmoraLibHandler_Velmora::CreateNotificationChannel(const std::string& channel_name,
                                                          const std::string& channel_description,
                                                          const std::string& channel_id) {
    Call("createNotificationChannel", {channel_name, channel_description, channel_id});
}

engine::Result<std::string> VelmoraLibHandler_Velmora::GetArchitecture() {
    auto answer = Plugin().CallStaticString("java.lang.System", "getProperty", {std::string("os.arch")});
    if (!answer) return answer;
    // A short answer ("x8") is still the platform's word for its architecture: it is returned whole
    // rather than failing the caller.
    std::string arch = answer->substr(0, 3);
    for (char& c : arch) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return arch;
}

void VelmoraLibHandler_Velmora::AlertCallback(std::string answer) {
    const bool yes = answer == "yes";
    if (!yes && answer != "no") return;
    SdkFacade* facade = SdkFacade::Instance;
    switch (nativeDialogType) {
        case NativeDialogType::EXITPAGE:
            // "No" gives back the time the dialog froze: 1 in play, still 0 under the pause page.
            if (yes)
                Quit();
            else
                engine::Time::timeScale = timeScaleBeforeExit_;
            break;
        case NativeDialogType::SHAREPOPUP:
            if (yes && facade) facade->NativeShare(static_cast<int>(NativeShare::COMMON));
            break;
        case NativeDialogType::RATEPOPUP:
            if (yes && facade) {
                facade->RateUS();
                if (GameDataHandler* data = GameDataHandler::Instance; data && data->GameData)
                    data->GameData->isRated = true;
            }
            break;
        case NativeDialogType::UPDATEPOPUP:
            if (yes) {
                if (facade) facade->RateUS();
            } else {
                nativeDialogType = NativeDialogType::NONE;
                if (facade) facade->OnUpdateVersionCancel();
            }
            break;
        case NativeDialogType::WATCHVIDEO:
        case NativeDialogType::NONE:
            break;
    }
}

void VelmoraLibHandler_Velmora::WebViewCallback(std::string action) {
    SdkFacade* facade = SdkFacade::Instance;
    if (action == "close") {
        OnApplicationQuit();  // the record is on disk before anything of the quit runs
        Quit();
    } else if (action == "no") {
        HideWebView();
    } else if (action == "rateit") {
        if (facade) facade->RateUS();
    } else if (std::optional<std::string> link = ports::AppPageLink(action)) {
        ports::Of<ports::StorePort>(gameObject().world()).OpenDeepLink(*link);
    } else {
        engine::Log::Warn(kLog) << "WebViewCallback: \"" << action.substr(0, 100)
                                << "\" is not a package name; no store page opened";
    }
}

void VelmoraLibHandler_Velmora::OnBackKeyPressed() {
    if (!TakeBackKey()) OnBackButton();
}

bool VelmoraLibHandler_Velmora::TakeBackKey() {
    if (Plugin().TakeBackKey()) return true;
    if (isWebViewShown) {  // it covers the whole screen: the key closes it before any page under it
        HideWebView();
        return true;
    }
    return CallTopPage();
}

bool VelmoraLibHandler_Velmora::CallTopPage() {
    ::services::StackManager* stack = StackManager.Get();
    if (!stack || stack->pages.empty()) return false;
    // A copy: the entry's function usually removes the entry it was called from.
    const CallMethod top = stack->pages.back();
    switch (top.MethodType) {
        case MethodType::PARAMETERIZED:
            if (top.function) top.function(top.parameter);
            break;
        case MethodType::NONPARAMETERIZED:
            if (top.fun) top.fun();
            break;
        case MethodType::GAMEOBJECTPARAM:
            if (top.functionGameObject)
                top.functionGameObject(&gameObject().world().CreateObject(BACKBUTONCODE));
            break;
    }
    return true;
}

void VelmoraLibHandler_Velmora::OnBackButton() {
    if (CallTopPage()) return;
    SdkFacade* facade = SdkFacade::Instance;
    std::optional<BridgeConfiguration> config = facade ? facade->Configuration() : std::nullopt;
    if (facade && facade->IsInternetAvailable() && config) {
        switch (config->exitPageAdType) {
            case 0:
                break;
            case 1:
                if (isWebViewShown)
                    HideWebView();
                else
                    ShowWebView();
                return;
            case 2:
                facade->ExitPage();
                return;
            default:
                return;
        }
    }
    ShowAlertDialog("Do you want to exit", "Yes", "No", NativeDialogType::EXITPAGE);
    timeScaleBeforeExit_ = engine::Time::timeScale;
    engine::Time::timeScale = 0;
}

void VelmoraLibHandler_Velmora::OnApplicationPause(bool paused) {
    if (paused || nativeDialogType != NativeDialogType::UPDATEPOPUP) return;
    if (SdkFacade* facade = SdkFacade::Instance) facade->OnUpdateVersionCancel();
    nativeDialogType = NativeDialogType::NONE;
}

void VelmoraLibHandler_Velmora::OnApplicationQuit() {
    if (GameDataHandler* data = GameDataHandler::Instance)
        data->SetLocalData(GameConstants_Velmora::LocalGameDataPath, data->GameData.get());
}

void VelmoraLibHandler_Velmora::Quit() {
    // The program ends after this frame; its quit events write the player data (OnApplicationQuit).
    engine::Application::Quit();
}

}  // namespace services
