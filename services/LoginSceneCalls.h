#pragma once
// The login scene's controller: three login buttons guarded by the two agreement boxes, links to the
// two agreement pages, and the language button. Either login answer moves on, once per visit: to the
// facade's NextScene, or to "MenuScene" when NextScene names this scene itself.
#include <string>

#include "engine/Component.h"
#include "engine/ListenerList.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
class Toggle;
}  // namespace engine

namespace services {

class LoginSceneCalls : public engine::Behaviour {
public:
    static constexpr const char* kSceneName = "LoginScene";
    engine::ObjectRef Loading;  // the loading overlay, hidden at first
    engine::Ref<engine::Toggle> privacyPolicyCheckbox;
    engine::Ref<engine::Toggle> userAgreementCheckbox;
    engine::ObjectRef LanguageSelection;  // the language picker; absent: the button does nothing

    void Guest();
    void Facebook();
    void Twitter();
    bool CheckAgreements();
    void PrivacyPolicy();
    void UserAgreements();
    void OnLanguageSelectionClick();
    void OnAuthenticated();
    void OnAuthentionFailed();
    // The scene that follows this one.
    static std::string Successor(const std::string& nextScene);

    void OnEnable() override;
    void OnDisable() override;
    static void Register(engine::Registry& r);

private:
    void Login(int type);
    void MoveOn();
    bool movingOn_ = false;
    engine::ListenerList<>::Id authenticated_ = 0, failed_ = 0;
};

}  // namespace services
