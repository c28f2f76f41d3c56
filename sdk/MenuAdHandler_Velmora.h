#pragma once
// The start-up ad: decides between the in-house picture, an interstitial or nothing, shows the picture
// panel (a tap opens the promoted app's store page, the close control goes on), and leaves the start-up
// scene for the facade's NextScene. Its object starts inactive: the facade's hand-off activates it.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
struct Texture;
}  // namespace engine

namespace sdk {

class MenuAdHandler_Velmora : public engine::Behaviour {
public:
    static MenuAdHandler_Velmora* Instance;
    int PresentAdIndex = 0;
    int TotalAdsCount = 0;
    engine::ObjectRef MenuAd;  // the full-screen panel
    std::shared_ptr<engine::Texture> menuAdTexture;
    engine::ObjectRef menuAd;  // the panel's image element
    // Set once an ad was shown or started this run.
    static bool isAdLoaded;
    engine::ObjectRef progressBar;   // image with fill, for loadScene
    engine::ObjectRef progressText;  // text, for loadScene

    void LoadMenuAd();
    void LoadAd(int AdIndex);
    engine::Coroutine LoadVelmoraAd();
    void OnAdClick();
    void Close();
    void DisableMenuAd();
    void GooglePlayGamesMainThread();
    // Leaves the start-up scene for NextScene. Only from "BaseScene" and only once: a late call (an ad
    // closing, a cloud load) while or after the next scene loads logs and does nothing.
    void LoadGameScene();
    void ShowInterstitial();
    void ShowRewardedVideo();
    void RequestInterstitial();
    engine::Coroutine Download(std::string assetPackName);
    engine::Coroutine loadScene(std::string SceneName);

    // The name under which the shown picture is in the texture library.
    static constexpr const char* kPictureName = "velmora_ad";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    static void Register(engine::Registry& r);
};

}  // namespace sdk
