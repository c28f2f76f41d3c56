#pragma once
// One friend's row on the friends page: name, picture, a check box that adds the friend to the page's
// selection, and the send / receive buttons that the friend's requests enable.
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Button;
class RawImage;
class Registry;
class Text;
class Texture;
class TextureRequest;
class Toggle;
}  // namespace engine

namespace services {

class UserItem : public engine::Behaviour {
public:
    engine::Ref<engine::Text> Name;
    engine::Ref<engine::RawImage> ProfilePicture;
    std::string userID;
    int itemIndex = 0;  // the friend's position in the loaded list
    engine::Ref<engine::Toggle> checkBox;
    std::shared_ptr<const engine::Texture> PlayerProfilePic;
    engine::Ref<engine::Button> ReceiveButton;
    engine::Ref<engine::Button> SendButton;

    // Collects the friend's gifts: the receive button goes dull, each "give" request's id is logged.
    void Receive();
    void Send() {}
    void LoadProfilePicture() {}
    // Downloads the picture; `callback` gets the texture only when the download worked.
    void DownloadPicture(const std::string& url,
                         std::function<void(std::shared_ptr<const engine::Texture>)> callback);
    void MyPictureCallback(std::shared_ptr<const engine::Texture> texture);

    void Start() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    void OnChecked(bool on);
    std::shared_ptr<engine::TextureRequest> download_;
};

}  // namespace services
