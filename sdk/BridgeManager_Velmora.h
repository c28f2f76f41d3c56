#pragma once
// The hooks through which the services layer tells the game about events, and the toast text.
#include <functional>
#include <string>

#include "engine/Component.h"
#include "services/CallMethod.h"

namespace engine {
class Registry;
}

namespace sdk {

class BridgeManager_Velmora : public engine::Behaviour {
public:
    static BridgeManager_Velmora* Instance;

    services::CallMethod callMethod;  // not used by the operations here

    // Writes the toast text into the first text element on the facade's toast panel or beneath it.
    void ToastContent(std::string msg);

    // The toast text for a message (see ToastText below), with the current translations.
    static std::string ToastTextFor(const std::string& msg);
    // The five reward phrases are found by substring, in this order. A message with none of them shows
    // unchanged. Otherwise its first word is the amount: the coins phrase in language 13 is its
    // translation with every "0" replaced by the amount, every other case is the amount, a space and
    // the translated phrase.
    static std::string ToastText(const std::string& msg, int languageIndex,
                                 const std::function<std::string(const std::string&)>& translate);

    void OnSignInEvent(bool /*isSignIn*/) {}  // the game shows nothing on sign-in
    void OnFacebookShare(bool /*signIn*/) {}  // nor after a share
    // The menu's exit page, when a menu is loaded ("MenuHandler.ShowExitPage"); elsewhere nothing.
    void ShowExitPage();

    // The rewarded flow's hooks: a video closed early asks for the next load; a show that found no
    // loaded video does nothing; the unused finish hook restores a stopped game time first.
    void OnRewardVideoMiddleClosed();
    void OnNoRewardedVideoAdsFound() {}
    void MainThreadOnRewardedFinished();

    void Awake() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);
};

}  // namespace sdk
