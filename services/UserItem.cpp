#include "services/UserItem.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/media/TextureLibrary.h"
#include "engine/media/TextureRequest.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "services/FacebookRequestFriendsHandler.h"
#include "services/UrlParts.h"

namespace services {
namespace {
constexpr const char* kLog = "UserItem";
}

void UserItem::Register(engine::Registry& r) {
    using Self = UserItem;
    r.Class<Self>("UserItem")
        .Field("Name", &Self::Name)
        .Field("ProfilePicture", &Self::ProfilePicture)
        .Field("userID", &Self::userID)
        .Field("itemIndex", &Self::itemIndex)
        .Field("checkBox", &Self::checkBox)
        .Field("ReceiveButton", &Self::ReceiveButton)
        .Field("SendButton", &Self::SendButton)
        .Operation("Receive", &Self::Receive)
        .Operation("Send", &Self::Send)
        .Operation("LoadProfilePicture", &Self::LoadProfilePicture);
}

void UserItem::Start() {
    if (engine::Toggle* box = checkBox.Get()) {
        engine::Ref<UserItem> self(this);
        box->listeners.push_back([self](bool on) {
            if (auto* row = self.Get()) row->OnChecked(on);
        });
    }
}

void UserItem::OnDestroy() {
    if (download_) download_->Abort();
}

void UserItem::OnChecked(bool on) {
    FacebookRequestFriendsHandler* page = FacebookRequestFriendsHandler::Instance;
    if (!page) return;
    auto& selected = page->selectedFriends;
    if (on) {
        selected.push_back(userID);  // ticked twice, listed twice
    } else if (auto it = std::find(selected.begin(), selected.end(), userID); it != selected.end()) {
        selected.erase(it);
    }
}

void UserItem::Receive() {
    if (engine::Button* receive = ReceiveButton.Get()) receive->interactable = false;
    FacebookRequestFriendsHandler* page = FacebookRequestFriendsHandler::Instance;
    if (!page) return;
    auto it = page->AppRequestsByFriend.find(userID);
    if (it == page->AppRequestsByFriend.end()) return;
    for (const AppRequest& give : it->second.gives) engine::Log::Error(kLog) << give.id;
}

void UserItem::DownloadPicture(const std::string& url,
                               std::function<void(std::shared_ptr<const engine::Texture>)> callback) {
    if (!IsWebAddress(url)) {
        engine::Log::Error(kLog) << "picture link is no http(s) address with a host; not downloaded";
        return;
    }
    if (download_) download_->Abort();
    download_ = engine::TextureRequest::Get(url);
    download_->OnDone([callback = std::move(callback)](engine::TextureRequest& done) {
        if (done.Result() == engine::WebResult::Success && done.Picture() && callback)
            callback(done.Picture());
    });
}

void UserItem::MyPictureCallback(std::shared_ptr<const engine::Texture> texture) {
    if (!texture) return;
    PlayerProfilePic = texture;
    const std::string name = "friend_picture_" + std::to_string(itemIndex);
    engine::TextureLibrary::Add(name, std::move(texture));
    if (engine::RawImage* picture = ProfilePicture.Get()) {
        picture->SetTextureName(name);
        picture->uvRect = {0, 0, 1, 1};  // the whole texture
    }
}

}  // namespace services
