#pragma once
// The adapter between the services layer and the social network's SDK (the social port): starts the
// SDK and reports app activation at each start-up hand-off, logs the player in with read permissions,
// fetches the player's name and profile picture after a login, and signs out. What happens goes out
// as five events; LoginHandler listens to them and passes them on. The link share and app events are
// offered but nothing in this game calls them.
//
// Graph answers are outside input: read by the capped, type-checked reader (services/GraphRecords.h);
// an answer that does not read gives no event and one error line. Error texts are logged with access
// tokens masked; the session's token itself never leaves the SDK.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/ListenerList.h"
#include "engine/media/Sprite.h"
#include "services/LoginType.h"

namespace engine {
class Registry;
class TextureRequest;
}  // namespace engine

namespace services {

class FacebookHandler_Velmora : public engine::Behaviour {
public:
    static constexpr const char* kAppPackage = "com.facebook.katana";
    static constexpr const char* kPicturePath = "/me/picture?g&width=128&height=128&redirect=false";
    static constexpr const char* kNamePath = "me?fields=name";

    static FacebookHandler_Velmora* Instance;
    bool isInitialized = false;
    std::string userName;  // the last name received; empty until then

    static inline engine::ListenerList<LoginType> FacebookAuthenticated;
    static inline engine::ListenerList<> FacebookAuthenticateFailed;
    static inline engine::ListenerList<> FacebookShare;
    static inline engine::ListenerList<const engine::Sprite&> FacebookLoadPicture;
    static inline engine::ListenerList<const std::string&> FacebookLoadName;

    void Initialize();
    void Login();
    // The login's answer: only the SDK's logged-in state decides, whatever the dialog ended with.
    void AuthCallback();
    void SignOut();
    void LoadProfilePicture();
    void LoadName();
    // The picture link of a picture answer; empty text when it has none or does not read.
    std::string DeserializePictureUrl(std::string raw) const;
    // The whole texture, pivot at the lower-left corner.
    static engine::Sprite ConvertToSprite(std::shared_ptr<const engine::Texture> texture);
    void FacebookshareMainThread();
    void LogEvent(std::string eventName);
    void LogEvent(std::string eventName, int levelNumber);
    // Posting scores to the social network is not part of this game.
    void PushScore(std::string, int) {}

    void Awake() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    std::shared_ptr<engine::TextureRequest> picture_;  // dropping it aborts the download
};

}  // namespace services
