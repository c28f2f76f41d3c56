#pragma once
// The login state: which way the player last logged in (guest, Facebook, Twitter) and the one set of
// events other components listen to. The stored type lives in the preference store and outlasts the
// run; a guest login stores nothing. It hears the Facebook adapter's five events while enabled (the
// OnFacebook... operations); no Twitter source exists, its answers are here for when one does.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/ListenerList.h"
#include "engine/media/Sprite.h"
#include "services/LoginType.h"

namespace engine {
class Registry;
}  // namespace engine

namespace services {

class LoginHandler : public engine::Behaviour {
public:
    static constexpr const char* kTypeKey = "login_page_authetication_type";
    static constexpr const char* kPlayerNameKey = "player_name";  // never written; deleted at sign-out
    static LoginHandler* Instance;
    LoginType loginType = LoginType::GUEST;

    static inline engine::ListenerList<> Authenticated;
    static inline engine::ListenerList<> AuthenticateFailed;
    static inline engine::ListenerList<> Share;
    static inline engine::ListenerList<const engine::Sprite&> LoadPicture;  // an empty sprite: no picture
    static inline engine::ListenerList<const std::string&> LoadName;

    void Login(LoginType type);
    // The stored type; GUEST when none is stored or the stored number is no login type.
    LoginType getAuthenticatedType() const;
    bool isAuthenticated() const;
    void SignOut();

    // The Facebook adapter's answers; heard only while this component is enabled.
    void OnFacebookAuthenticated();
    void OnFacebookAuthenticateFailed();
    void OnFacebookLoadName(std::string name);
    void OnFacebookLoadPicture(const engine::Sprite& picture);
    void OnFacebookShare();
    void OnTwitterAuthenticated();
    void OnTwitterAuthenticationFailed();
    void OnTwitterLoadName(std::string name);
    void OnTwitterLoadPicture(const engine::Sprite& picture);
    void twitterShare();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    // The stored number when it names a stored login (1 or 2); anything else counts as none.
    static int StoredType();
    void Succeeded(int storedType);
    void Failed(int storedType);
    engine::ListenerList<>::Id heard_[5] = {};
};

}  // namespace services
