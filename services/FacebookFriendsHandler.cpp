/*
 * Fills a scroll list with one row per Facebook friend once the friends have loaded. While enabled
 * it listens to the load event of FacebookRequestFriendsHandler; the event's data gives the rows,
 * and that page's AppRequestsByFriend decides which row buttons can be pressed. The page may be
 * absent, in which case rows are still built but their buttons are left alone.
 */
#include "services/FacebookFriendsHandler.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/SceneDocument.h"
#include "engine/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/FacebookRequestFriendsHandler.h"
#include "services/UserItem.h"

namespace services {
namespace {
constexpr float kRowGap = 8;
}

FacebookFriendsHandler* FacebookFriendsHandler::Instance = nullptr;

void FacebookFriendsHandler::Register(engine::Registry& r) {
    using Self = FacebookFriendsHandler;
    r.Class<Self>("FacebookFriendsHandler")
        .Field("ScrollView", &Self::ScrollView)
        .Field("Content", &Self::Content)
        .Field("ItemPrefab", &Self::ItemPrefab);
    r.Static("FacebookFriendsHandler.Instance", &Self::Instance);
}

void FacebookFriendsHandler::Awake() {
    Instance = this;
}

void FacebookFriendsHandler::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void FacebookFriendsHandler::OnEnable() {
    // The listener captures a Ref instead of a raw this and tests it on each call, so it does
    // nothing when the list can no longer be reached.
    engine::Ref<FacebookFriendsHandler> self(this);
    heard_ =
        FacebookRequestFriendsHandler::OnFacebookFriendsLoaded.Add([self](const FacebookFriends& friends) {
            if (auto* list = self.Get()) list->OnFacebookFriendsLoaded(friends);
        });
}

void FacebookFriendsHandler::OnDisable() {
    // Uses the handle stored by OnEnable. Without this removal, enabling the list again would add
    // a second listener and build each row twice per load.
    FacebookRequestFriendsHandler::OnFacebookFriendsLoaded.Remove(heard_);
}

void FacebookFriendsHandler::OnFacebookFriendsLoaded(const FacebookFriends& friends) {
    FacebookRequestFriendsHandler* page = FacebookRequestFriendsHandler::Instance;
    // The select-all toggle and the ask button are enabled only when there is at least one friend
    // to act on.
    if (!friends.data.empty() && page) {
        if (engine::Toggle* all = page->SelectAll.Get()) all->interactable = true;
        if (engine::Button* ask = page->AskSelectedButton.Get()) ask->interactable = true;
    }
    engine::GameObject* content = Content.Get();
    engine::GameObject* prefab = ItemPrefab.Get();
    if (!content || !prefab) return;
    float top = 0;
    for (std::size_t i = 0; i < friends.data.size(); ++i) {
        const User& user = friends.data[i];
        engine::GameObject* row = engine::Instantiate(gameObject().world(), *prefab, &content->transform());
        if (!row) continue;
        row->transform().SetLocalScale({1, 1, 1});
        // One under the other, from the top of the list, in list order.
        if (auto* rt = row->GetComponent<engine::RectTransform>()) {
            // The first row's own position is the reference for the rest. With a row height of 100
            // and the gap of 8, the third row (i = 2) sits 216 below it.
            if (i == 0) top = rt->anchoredPosition.y;
            rt->anchoredPosition.y = top - static_cast<float>(i) * (rt->sizeDelta.y + kRowGap);
        }
        row->SetActive(true);
        auto* item = row->GetComponent<UserItem>();
        if (!item) continue;
        item->itemIndex = static_cast<int>(i);
        item->userID = user.id;
        if (engine::Text* name = item->Name.Get()) name->SetText(user.name);
        if (!page) continue;
        auto it = page->AppRequestsByFriend.find(user.id);
        // A friend without recorded requests keeps the button states the prefab came with.
        if (it == page->AppRequestsByFriend.end()) continue;
        // Send answers requests in which the friend asks, and receive takes what the friend gives,
        // so each needs a non-empty list of its own.
        if (engine::Button* send = item->SendButton.Get()) send->interactable = !it->second.asks.empty();
        if (engine::Button* receive = item->ReceiveButton.Get())
            receive->interactable = !it->second.gives.empty();
    }
}

}  // namespace services
