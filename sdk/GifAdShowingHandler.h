#pragma once
// The promotion video's panel on a menu screen: hidden (its parent object inactive) until the loader
// has the file ready, then prepares the video, keeps the panel at scale 0 while it prepares (checking
// once a second), and shows and plays it with the promoted app's name beneath. A tap opens that app's
// store page. The panel sits inside a parent object that it hides and shows as a whole.
#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
class RawImage;
class Text;
class VideoPlayer;
}  // namespace engine

namespace sdk {

class GifAdShowingHandler : public engine::Behaviour {
public:
    static GifAdShowingHandler* Instace;  // (sic) the name the menu's calls use
    engine::Ref<engine::RawImage> board;  // shows the frames
    engine::Ref<engine::VideoPlayer> videoPlayer;
    engine::Ref<engine::Text> GameName;
    bool isLoaded = false;  // prepared and started by this panel

    engine::Coroutine VideoPlayer();
    void showAd();
    void HideAd();
    void onClick();

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    engine::GameObject* Parent() const;
    engine::GameObject* BoardParent() const;
};

}  // namespace sdk
