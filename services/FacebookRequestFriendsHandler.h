#pragma once
// The friends page's controller: logs in with Facebook, keeps the player's friends, their app requests
// sorted by sender and kind, and the friends ticked on the list. Nothing in the game opens the page.
// Sending and deleting requests stay empty; loading friends and requests asks the Graph service.
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/ListenerList.h"
#include "engine/Refs.h"
#include "services/GraphRecords.h"

namespace engine {
class Button;
class Registry;
class Toggle;
}  // namespace engine

namespace services {

class FacebookRequestFriendsHandler : public engine::Behaviour {
public:
    static constexpr const char* kFriendsPath = "me/friends";
    static constexpr const char* kRequestsPath = "me/apprequests";

    static FacebookRequestFriendsHandler* Instance;
    // Raised when a friend list has been loaded; the list view builds its rows from it.
    static inline engine::ListenerList<const services::FacebookFriends&> OnFacebookFriendsLoaded;

    engine::ObjectRef m_FacebookLoginButton;
    engine::ObjectRef m_FacebookRequestButton;
    engine::Ref<engine::Toggle> SelectAll;
    engine::Ref<engine::Button> AskSelectedButton;
    services::AppRequests AppRequests;
    services::FacebookFriends FacebookFriends;
    std::map<std::string, AppRequestsAskGet> AppRequestsByFriend;
    std::string AccessToken;  // the `facebook_access_token` setting; none is built in
    std::vector<std::string> selectedFriends;

    void LoginButton();
    void OnAuthenticated();
    void OnAuthenticateFailed();
    void LoadName(std::string name);
    void AskSelected();
    void DivideAppRequestByFriend();
    void deleteEmptyRequests();
    void DeleteEmptyRequests(std::string userId);
    // Asks the Graph service for the player's app requests and sorts them by friend.
    void GetAllAppRequests();
    // Asks the Graph service for the friends who play too, and raises OnFacebookFriendsLoaded.
    void GetGameAuthenticatedAllFriends();
    void SendGameRequestToFriends() {}
    void DeleteRequest(std::string) {}

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    void TickAll(bool on);
    engine::ListenerList<>::Id heard_[3] = {};
};

}  // namespace services
