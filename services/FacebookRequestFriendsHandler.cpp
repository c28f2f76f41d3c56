/*
 * Connects the friends page to the login and to the Graph service. While enabled, the page listens
 * to LoginHandler and switches its buttons as the login succeeds or fails. The two Graph calls
 * store their answers in the page's fields: requests are then sorted by sender, and friends are
 * announced through OnFacebookFriendsLoaded. The rows themselves belong to FacebookFriendsHandler,
 * which this code reaches through its Instance to tick all boxes. Nothing here loads friends or
 * requests by itself; GetAllAppRequests and GetGameAuthenticatedAllFriends must be called.
 */
#include "services/FacebookRequestFriendsHandler.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "platform/ports/Port.h"
#include "platform/ports/SocialPort.h"
#include "services/FacebookFriendsHandler.h"
#include "services/LoginHandler.h"
#include "services/ServicesCalls.h"
#include "services/UserItem.h"

namespace services {
namespace {
constexpr const char* kLog = "FacebookFriends";
}

FacebookRequestFriendsHandler* FacebookRequestFriendsHandler::Instance = nullptr;

void FacebookRequestFriendsHandler::Register(engine::Registry& r) {
    using Self = FacebookRequestFriendsHandler;
    // The strings are the names under which fields and operations are registered.
    // deleteEmptyRequests and DeleteEmptyRequests differ only in the case of the first letter, yet
    // they are two operations: the first takes no argument and covers all senders, the second
    // takes one sender's id.
    r.Class<Self>("FacebookRequestFriendsHandler")
        .Field("m_FacebookLoginButton", &Self::m_FacebookLoginButton)
        .Field("m_FacebookRequestButton", &Self::m_FacebookRequestButton)
        .Field("SelectAll", &Self::SelectAll)
        .Field("AskSelectedButton", &Self::AskSelectedButton)
        .Field("selectedFriends", &Self::selectedFriends)
        .Operation("LoginButton", &Self::LoginButton)
        .Operation("OnAuthenticated", &Self::OnAuthenticated)
        .Operation("OnAuthenticateFailed", &Self::OnAuthenticateFailed)
        .Operation("LoadName", &Self::LoadName)
        .Operation("AskSelected", &Self::AskSelected)
        .Operation("DivideAppRequestByFriend", &Self::DivideAppRequestByFriend)
        .Operation("deleteEmptyRequests", &Self::deleteEmptyRequests)
        .Operation("DeleteEmptyRequests", &Self::DeleteEmptyRequests)
        .Operation("GetAllAppRequests", &Self::GetAllAppRequests)
        .Operation("GetGameAuthenticatedAllFriends", &Self::GetGameAuthenticatedAllFriends)
        .Operation("SendGameRequestToFriends", &Self::SendGameRequestToFriends)
        .Operation("DeleteRequest", &Self::DeleteRequest);
    r.Static("FacebookRequestFriendsHandler.Instance", &Self::Instance);
}

void FacebookRequestFriendsHandler::Awake() {
    Instance = this;
    // Configuration, never a value in the scene or the code; nothing here sends it anywhere.
    AccessToken = engine::Settings::Current().GetString("facebook_access_token");
}

void FacebookRequestFriendsHandler::OnDestroy() {
    // The check keeps a page that woke later from losing its entry when an older one is destroyed.
    if (Instance == this) Instance = nullptr;
}

void FacebookRequestFriendsHandler::Start() {
    // Logs in again only if the player's recorded login type is Facebook; players with another
    // type see no login start just by opening the page.
    if (LoginHandler* login = LoginHandler::Instance;
        login && login->getAuthenticatedType() == LoginType::FACEBOOK)
        login->Login(LoginType::FACEBOOK);
    if (engine::Toggle* all = SelectAll.Get()) {
        engine::Ref<FacebookRequestFriendsHandler> self(this);
        // This listener is not removed in OnDisable, unlike the three login ones, so it looks the
        // page up through the Ref each time the toggle changes.
        all->listeners.push_back([self](bool on) {
            if (auto* page = self.Get()) page->TickAll(on);
        });
    }
}

void FacebookRequestFriendsHandler::TickAll(bool on) {
    FacebookFriendsHandler* list = FacebookFriendsHandler::Instance;
    // Either the list view or its Content may be absent, and then there is nothing to tick.
    engine::GameObject* content = list ? list->Content.Get() : nullptr;
    if (!content) return;
    for (std::size_t i = 0; i < content->transform().childCount(); ++i) {
        // Children without a UserItem, or whose check box is not set, are passed over, so Content
        // may hold other objects besides rows.
        auto* row = content->transform().GetChild(i)->gameObject().GetComponent<UserItem>();
        if (engine::Toggle* box = row ? row->checkBox.Get() : nullptr) box->SetIsOn(on);
    }
}

void FacebookRequestFriendsHandler::OnEnable() {
    engine::Ref<FacebookRequestFriendsHandler> self(this);
    // Each index in heard_ belongs to one list: 0 to Authenticated, 1 to AuthenticateFailed, 2 to
    // LoadName. OnDisable removes by the same indices, so a new subscription needs its own slot
    // and a matching removal there.
    heard_[0] = LoginHandler::Authenticated.Add([self] {
        if (auto* page = self.Get()) page->OnAuthenticated();
    });
    heard_[1] = LoginHandler::AuthenticateFailed.Add([self] {
        if (auto* page = self.Get()) page->OnAuthenticateFailed();
    });
    heard_[2] = LoginHandler::LoadName.Add([self](const std::string& name) {
        if (auto* page = self.Get()) page->LoadName(name);
    });
}

void FacebookRequestFriendsHandler::OnDisable() {
    LoginHandler::Authenticated.Remove(heard_[0]);
    LoginHandler::AuthenticateFailed.Remove(heard_[1]);
    LoginHandler::LoadName.Remove(heard_[2]);
}

void FacebookRequestFriendsHandler::LoginButton() {
    if (LoginHandler* login = LoginHandler::Instance) login->Login(LoginType::FACEBOOK);
}

void FacebookRequestFriendsHandler::OnAuthenticated() {
    // A button reference that is unset is skipped, so the page also works with only one of the two
    // buttons wired.
    if (engine::GameObject* b = m_FacebookLoginButton.Get()) b->SetActive(false);
    if (engine::GameObject* b = m_FacebookRequestButton.Get()) b->SetActive(true);
}

void FacebookRequestFriendsHandler::OnAuthenticateFailed() {
    if (engine::GameObject* b = m_FacebookLoginButton.Get()) b->SetActive(false);
}

void FacebookRequestFriendsHandler::LoadName(std::string name) {
    engine::Log::Error(kLog) << name;
}

void FacebookRequestFriendsHandler::AskSelected() {
    if (selectedFriends.empty()) ShowFacadeToast("Please Select At Least One Friend");
}

// Sorts the loaded requests into one entry per sender. The match on data is exact and
// case-sensitive: if sender "12" has sent one "ask", one "give" and one request without data,
// entry "12" holds one request in each of its three lists. Other data goes into none of them.
void FacebookRequestFriendsHandler::DivideAppRequestByFriend() {
    for (const AppRequest& request : AppRequests.data) {
        if (request.from.id.empty()) continue;  // no sender: nobody to answer
        AppRequestsAskGet& entry = AppRequestsByFriend[request.from.id];
        if (request.data.empty())
            entry.empty.push_back(request);
        else if (request.data == "ask")
            entry.asks.push_back(request);
        else if (request.data == "give")
            entry.gives.push_back(request);
    }
}

void FacebookRequestFriendsHandler::deleteEmptyRequests() {
    for (const auto& [id, requests] : AppRequestsByFriend) DeleteEmptyRequests(id);
}

void FacebookRequestFriendsHandler::DeleteEmptyRequests(std::string userId) {
    // Uses find, not the index operator, so an unknown id does not add an empty entry to the map.
    auto it = AppRequestsByFriend.find(userId);
    if (it == AppRequestsByFriend.end()) return;
    for (const AppRequest& request : it->second.empty) DeleteRequest(request.id);
}

void FacebookRequestFriendsHandler::GetAllAppRequests() {
    engine::Ref<FacebookRequestFriendsHandler> self(this);
    ports::Of<ports::SocialPort>(gameObject().world())
        .GraphGet(kRequestsPath, [self](const ports::GraphAnswer& a) {
            auto* page = self.Get();
            if (!page) return;
            // A transport error is handled before parsing. On this path, as on an unreadable
            // answer, the requests loaded earlier stay untouched.
            if (!a.error.empty()) {
                engine::Log::Error(kLog) << "app requests: " << MaskAccessTokens(a.error.substr(0, 300));
                return;
            }
            int skipped = 0;
            // The reader counts the requests it leaves out in skipped; those do not make the whole
            // answer fail, they only lead to the warning below.
            auto requests = ReadAppRequests(a.text, &skipped);
            if (!requests) {
                engine::Log::Error(kLog) << "app requests: " << requests.error();
                return;
            }
            if (skipped > 0) engine::Log::Warn(kLog) << skipped << " app requests without a sender left out";
            // The field must be filled before the sorting call, which reads AppRequests and takes
            // no argument.
            page->AppRequests = std::move(*requests);
            page->DivideAppRequestByFriend();
        });
}

void FacebookRequestFriendsHandler::GetGameAuthenticatedAllFriends() {
    engine::Ref<FacebookRequestFriendsHandler> self(this);
    ports::Of<ports::SocialPort>(gameObject().world())
        .GraphGet(kFriendsPath, [self](const ports::GraphAnswer& a) {
            auto* page = self.Get();
            if (!page) return;
            if (!a.error.empty()) {
                engine::Log::Error(kLog) << "friends: " << MaskAccessTokens(a.error.substr(0, 300));
                return;
            }
            auto friends = ReadFriends(a.text);
            if (!friends) {
                engine::Log::Error(kLog) << "friends: " << friends.error();
                return;
            }
            // Stored first, then announced: listeners receive a reference to the page's own copy,
            // which the next successful load overwrites. A listener that needs the list for longer
            // must copy it.
            page->FacebookFriends = std::move(*friends);
            OnFacebookFriendsLoaded(page->FacebookFriends);
        });
}

}  // namespace services
