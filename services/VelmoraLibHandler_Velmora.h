#pragma once
// The one way the services layer reaches the device's native side: toasts, the loading indicator,
// alert dialogs, the web view, share sheets, installed-app checks, local notifications and the launcher
// icon, all through the native plugin created at start. It also owns the back key's first look: an open
// dialog, the web view, then the top page of the page stack; where the game has nothing to close, the
// configured exit flow (app/BackKey.h).
//
// The plugin answers with named messages to the object "PluginManager", which this component sits on:
// AlertCallback, WebViewCallback and OnShareAppNotFound.
#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Refs.h"
#include "engine/Result.h"
#include "platform/ports/NativePluginPort.h"
#include "services/StackManager.h"

namespace engine {
class Registry;
}

namespace services {

enum class NativeShare : int { FACEBOOK = 0, TWITTER = 1, WHATSAPP = 2, INSTAGRAM = 3, COMMON = 4 };
// WATCHVIDEO is a kind no dialog is opened with.
enum class NativeDialogType : int { EXITPAGE = 0, SHAREPOPUP, RATEPOPUP, UPDATEPOPUP, WATCHVIDEO, NONE };

class VelmoraLibHandler_Velmora : public engine::Behaviour {
public:
    static VelmoraLibHandler_Velmora* Instance;
    static constexpr const char* BACKBUTONCODE = "BTN_BACK";
    static constexpr const char* kPluginClass = "com.velmora.nativefunctionalities.MainActivity";
    static constexpr const char* kCallbackObject = "PluginManager";

    int nativeFunctionalities = 0;  // the plugin instance; 0 until created
    bool isWebViewShown = false;
    engine::Ref<::services::StackManager> StackManager;  // registers itself when it is created
    NativeDialogType nativeDialogType = NativeDialogType::NONE;

    bool IsGameAlreadyInstalled(const std::string& packageName);
    void ShowToast(std::string msg);
    void ShowLoading();
    void DismissLoading();
    void NativeSharing(int target);
    // Loads the configured exit web page; only http and https addresses reach the plugin.
    void LoadWebView();
    void ShowWebView();
    void HideWebView();
    // Title is the application's display name; the trailing boolean (cancelable) is always false.
    void ShowAlertDialog(const std::string& msg, const std::string& YesNameButton,
                         const std::string& NoNameButton, NativeDialogType type);
    void HideIcon(std::int32_t HideDelayTime, std::int32_t UnHideDelaytime);
    void UnHideIcon();
    void SetLocalNotification(std::int32_t id, std::int64_t timeInMilliSeconds, const std::string& message);
    void CancelNotification(std::int32_t id);
    void CreateNotificationChannel(const std::string& channel_name, const std::string& channel_description,
                                   const std::string& channel_id);
    // The first three characters of the platform's "os.arch", upper-cased; a shorter answer whole.
    engine::Result<std::string> GetArchitecture();

    void AlertCallback(std::string answer);
    void WebViewCallback(std::string action);
    void OnShareAppNotFound(std::string packageName);

    // The back action: the top page of the page stack, or with nothing on it the configured exit flow
    // (the exit web page, the facade's exit hook, or the exit dialog that freezes game time).
    void OnBackButton();
    // The first look of the device's back key: an open native dialog takes it, then a shown web view
    // (it closes), then the top page of the page stack. False when none of them is open, so the game's
    // own pages can take the key.
    bool TakeBackKey();
    // The back key when the bridge alone answers it: TakeBackKey, else the exit flow.
    void OnBackKeyPressed();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    static void Register(engine::Registry& r);

private:
    ports::NativePluginPort& Plugin() const;
    void Call(const std::string& method, const ports::NativeArgs& args = {});
    void ShowTranslatedToast(const std::string& englishKey);
    bool CallTopPage();  // false when the page stack is missing or empty
    void Quit();
    float timeScaleBeforeExit_ = 1;  // what the exit dialog froze
};

}  // namespace services
