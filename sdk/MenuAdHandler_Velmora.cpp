/*
 * Chooses what the start-up scene shows before the game, and then leads on to the next scene.
 * Start goes to LoadMenuAd when a network is reported and straight to LoadGameScene otherwise;
 * LoadMenuAd passes an allowed ad to LoadAd, which picks the ad kind from the server's list. The
 * in-house ad is a cached picture on a panel, which ends through Close, called directly or when
 * the app resumes. LoadGameScene is the shared exit and refuses a second load, so several paths
 * may call it. The static isAdLoaded carries the fact that an ad was started beyond the life of
 * one component.
 */
#include "sdk/MenuAdHandler_Velmora.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/Application.h"
#include "engine/ByName.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/SceneManager.h"
#include "engine/media/Sprite.h"
#include "engine/media/Texture.h"
#include "engine/media/TextureLibrary.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "platform/ports/FacadePort.h"
#include "platform/ports/Port.h"
#include "platform/ports/StoreLinks.h"
#include "platform/ports/StorePort.h"
#include "sdk/InHouseAdFiles.h"
#include "sdk/PluginManager.h"
#include "sdk/ServerDataHandler.h"
#include "sdk/VelmoraAdHandler_Velmora.h"
#include "services/GameDataHandler.h"

namespace sdk {

namespace {
constexpr const char* kLog = "menu ad";
constexpr const char* kStartScene = "BaseScene";

void LoadLocalPlayerData() {
    // The handler loads the file when it starts; loading again would only read and write it again.
    if (services::GameDataHandler* data = services::GameDataHandler::Instance; data && !data->GameData)
        data->NoInternetLoadGameData();
}

// The cached picture, or nothing when it is missing, too big, or not a picture it can decode.
std::shared_ptr<engine::Texture> ReadCachedPicture(const std::string& path) {
    // The error_code form makes a missing file an ordinary result instead of an exception.
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return nullptr;
    // Checked before reading, so an oversized file is never brought into memory.
    if (size > inhouse::PictureCeilingBytes()) {
        engine::Log::Warn(kLog) << path << ": " << size << " bytes, larger than a promotion picture may be";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto decoded = engine::DecodePicture(bytes, path);
    if (!decoded) {
        engine::Log::Warn(kLog) << decoded.error() << "; shown as no picture";
        return nullptr;
    }
    return std::make_shared<engine::Texture>(std::move(decoded.value()));
}
}  // namespace

MenuAdHandler_Velmora* MenuAdHandler_Velmora::Instance = nullptr;
// Static, so a new instance of the component in the same run still knows that an ad was started.
bool MenuAdHandler_Velmora::isAdLoaded = false;

void MenuAdHandler_Velmora::Register(engine::Registry& r) {
    r.Class<MenuAdHandler_Velmora>("MenuAdHandler_Velmora")
        .Field("PresentAdIndex", &MenuAdHandler_Velmora::PresentAdIndex)
        .Field("TotalAdsCount", &MenuAdHandler_Velmora::TotalAdsCount)
        .Field("MenuAd", &MenuAdHandler_Velmora::MenuAd)
        .Field("menuAd", &MenuAdHandler_Velmora::menuAd)
        .Field("progressBar", &MenuAdHandler_Velmora::progressBar)
        .Field("progressText", &MenuAdHandler_Velmora::progressText)
        .Operation("LoadMenuAd", &MenuAdHandler_Velmora::LoadMenuAd)
        .Operation("LoadAd", &MenuAdHandler_Velmora::LoadAd)
        .Operation("LoadVelmoraAd", &MenuAdHandler_Velmora::LoadVelmoraAd)
        .Operation("OnAdClick", &MenuAdHandler_Velmora::OnAdClick)
        .Operation("Close", &MenuAdHandler_Velmora::Close)
        .Operation("DisableMenuAd", &MenuAdHandler_Velmora::DisableMenuAd)
        .Operation("GooglePlayGamesMainThread", &MenuAdHandler_Velmora::GooglePlayGamesMainThread)
        .Operation("LoadGameScene", &MenuAdHandler_Velmora::LoadGameScene)
        .Operation("ShowInterstitial", &MenuAdHandler_Velmora::ShowInterstitial)
        .Operation("ShowRewardedVideo", &MenuAdHandler_Velmora::ShowRewardedVideo)
        .Operation("RequestInterstitial", &MenuAdHandler_Velmora::RequestInterstitial)
        .Operation("Download", &MenuAdHandler_Velmora::Download)
        .Operation("loadScene", &MenuAdHandler_Velmora::loadScene);
    r.Static("MenuAdHandler_Velmora.Instance", &MenuAdHandler_Velmora::Instance);
    r.Static("MenuAdHandler_Velmora.isAdLoaded", &MenuAdHandler_Velmora::isAdLoaded);
}

void MenuAdHandler_Velmora::Awake() {
    Instance = this;
}

void MenuAdHandler_Velmora::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void MenuAdHandler_Velmora::Start() {
    if (engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable)
        LoadMenuAd();
    else
        LoadGameScene();
}

// An ad is tried when this app is not on the exclusion list and none was started yet. A list that
// begins with ADMOB overrides both conditions: an excluded app, or a second visit, still reaches
// LoadAd. In the remaining cases the local player data is loaded and the game scene follows.
void MenuAdHandler_Velmora::LoadMenuAd() {
    ServerDataHandler* config = ServerDataHandler::Instance;
    if (config) {
        const auto& excluded = config->CommonData.MenuAd.excludeMenuAds;
        const bool listed =
            std::find(excluded.begin(), excluded.end(), engine::Application::Identifier()) != excluded.end();
        const auto& ads = config->BaseData.MenuAds;
        if ((!listed && !isAdLoaded) || (!ads.empty() && ads.front() == ADS::ADMOB)) {
            // Must be set before LoadAd, which checks the index against it; an empty list gives 0
            // and so leads straight to the game scene.
            TotalAdsCount = static_cast<int>(ads.size());
            LoadAd(PresentAdIndex);
            return;
        }
    }
    LoadLocalPlayerData();
    LoadGameScene();
}

// The argument is ignored and PresentAdIndex decides. It is checked against TotalAdsCount and
// against the list itself, because the count is a separate field that need not match the list's
// present size.
void MenuAdHandler_Velmora::LoadAd(int /*AdIndex*/) {
    ServerDataHandler* config = ServerDataHandler::Instance;
    // Every choice that shows nothing goes on: the start-up scene has no other way out.
    if (!config || PresentAdIndex < 0 || PresentAdIndex >= TotalAdsCount ||
        PresentAdIndex >= static_cast<int>(config->BaseData.MenuAds.size())) {
        LoadGameScene();
        return;
    }
    switch (config->BaseData.MenuAds[static_cast<std::size_t>(PresentAdIndex)]) {
        case ADS::NONE:
            LoadGameScene();
            return;
        case ADS::ADMOB: {
            engine::SceneManager* scenes = engine::SceneManager::Instance();
            PluginManager* facade = PluginManager::Instance;
            // The interstitial needs the scene with index 1 to be active and a facade that holds a
            // loaded ad; if either is lacking, the game scene is loaded instead.
            if (!scenes || scenes->ActiveSceneIndex() != 1 || !facade || facade->LoadedAd == ADS::NONE) {
                LoadGameScene();
                return;
            }
            // Called by name on the live object. This branch does not load the next scene itself.
            engine::ByName::CallLive("PluginManager", "ShowInterstialAd");
            isAdLoaded = true;
            return;
        }
        case ADS::VELMORA:
            StartCoroutine(LoadVelmoraAd());
            // Set as soon as the coroutine is started, whether or not it finds a picture to show.
            isAdLoaded = true;
            return;
        default:
            LoadGameScene();
            return;
    }
}

// Shows the cached picture unless the promoted app is already installed. An installed app and an
// unreadable picture end the same way: player data is loaded and the game scene follows. Once the
// panel is up the coroutine does not move on by itself; Close does that.
engine::Coroutine MenuAdHandler_Velmora::LoadVelmoraAd() {
    ServerDataHandler* config = ServerDataHandler::Instance;
    const std::string package = config ? config->CommonData.MenuAd.VelmoraAd.PackageName : std::string();
    const bool installed = ports::Of<ports::StorePort>(gameObject().world()).IsAppInstalled(package);
    std::shared_ptr<engine::Texture> picture =
        installed ? nullptr : ReadCachedPicture(VelmoraAdHandler_Velmora::PictureFile());
    if (!picture) {
        GooglePlayGamesMainThread();
        co_return;
    }
    // The file's own size replaces the nominal 600x372 (338x600 in portrait); the sprite covers the
    // whole picture with its pivot at the lower-left corner.
    picture->name = kPictureName;
    menuAdTexture = picture;
    // The picture is registered before the sprite is set, because the sprite refers to it by this
    // name.
    engine::TextureLibrary::Add(kPictureName, picture);
    if (engine::GameObject* go = menuAd.Get())
        if (auto* image = go->GetComponent<engine::Image>())
            image->SetSprite({std::string("sprite:") + kPictureName});
    // Shown last, so the panel does not appear before its picture is in place.
    if (engine::GameObject* panel = MenuAd.Get()) panel->SetActive(true);
    co_await engine::NextFrame{};
}

// Opens the store page but leaves the panel up; coming back to the app then closes it through
// OnApplicationPause.
void MenuAdHandler_Velmora::OnAdClick() {
    ServerDataHandler* config = ServerDataHandler::Instance;
    const std::string package = config ? config->CommonData.MenuAd.VelmoraAd.PackageName : std::string();
    const auto link = ports::AppPageLink(package);
    if (!link) {
        engine::Log::Warn(kLog) << "promoted app \"" << package << "\" is not a package name; no store page";
        return;
    }
    ports::Of<ports::StorePort>(gameObject().world()).OpenDeepLink(*link);
}

// Player data is loaded before the scene change is requested. The panel is hidden even when
// LoadGameScene declines to load.
void MenuAdHandler_Velmora::Close() {
    LoadLocalPlayerData();
    LoadGameScene();
    DisableMenuAd();
}

void MenuAdHandler_Velmora::DisableMenuAd() {
    if (engine::GameObject* panel = MenuAd.Get()) panel->SetActive(false);
}

void MenuAdHandler_Velmora::GooglePlayGamesMainThread() {
    LoadLocalPlayerData();
    LoadGameScene();
}

// Acts on resume only, and only while the panel is up in the start-up scene, so a return from the
// store goes on to the game.
void MenuAdHandler_Velmora::OnApplicationPause(bool paused) {
    if (paused) return;
    engine::SceneManager* scenes = engine::SceneManager::Instance();
    engine::GameObject* panel = MenuAd.Get();
    if (scenes && scenes->ActiveSceneName() == kStartScene && panel && panel->activeSelf()) Close();
}

// Needs both the scene manager and the facade, since the facade names the next scene; without
// either it returns silently.
void MenuAdHandler_Velmora::LoadGameScene() {
    engine::SceneManager* scenes = engine::SceneManager::Instance();
    PluginManager* facade = PluginManager::Instance;
    if (!scenes || !facade) return;
    // A tap on close and a resume can both arrive here, so a scene already left or a load under
    // way stops the second call.
    if (scenes->ActiveSceneName() != kStartScene || scenes->IsLoading()) {
        engine::Log::Info(kLog) << "the start-up scene is already left; no second scene load";
        return;
    }
    // Placed after the guard, so a refused call does not start it, and before the scene name is
    // checked, so a wrong NextScene does not prevent it.
    if (VelmoraAdHandler_Velmora* loader = VelmoraAdHandler_Velmora::Instance)
        loader->StartMoreGamesIfNewer();
    // An unknown scene name is logged and the start-up scene stays.
    if (scenes->IndexOf(facade->NextScene) < 0) {
        engine::Log::Error(kLog) << "NextScene \"" << facade->NextScene << "\" is not a scene of the build";
        return;
    }
    scenes->LoadSceneAsync(facade->NextScene);
}

// Goes through the facade port, using its level-completed interstitial call.
void MenuAdHandler_Velmora::ShowInterstitial() {
    ports::Of<ports::FacadePort>(gameObject().world()).ShowLevelCompletedInterstitialAd();
}

void MenuAdHandler_Velmora::ShowRewardedVideo() {
    ports::Of<ports::FacadePort>(gameObject().world()).ShowRewardedVideoAd();
}

void MenuAdHandler_Velmora::RequestInterstitial() {
    ports::Of<ports::FacadePort>(gameObject().world()).RequestInterstitial();
}

// The pack name is ignored: the coroutine waits one frame and goes on to the game scene.
engine::Coroutine MenuAdHandler_Velmora::Download(std::string /*assetPackName*/) {
    co_await engine::NextFrame{};
    LoadGameScene();
}

// Loads the given scene with a progress display. Unlike LoadGameScene it does not check the active
// scene or a load already under way, so the caller must see to that.
engine::Coroutine MenuAdHandler_Velmora::loadScene(std::string SceneName) {
    co_await engine::NextFrame{};
    engine::SceneManager* scenes = engine::SceneManager::Instance();
    if (!scenes) co_return;
    auto op = scenes->LoadSceneAsync(SceneName);
    if (!op) co_return;
    // Activation is held back so that the bar and text can follow the load; the loop releases it
    // once progress reaches 0.9.
    op->allowSceneActivation = false;
    while (!op->isDone) {
        // Looked up each frame and both optional, so the load goes on without a bar or a text.
        engine::Image* bar = progressBar ? progressBar->GetComponent<engine::Image>() : nullptr;
        engine::Text* text = progressText ? progressText->GetComponent<engine::Text>() : nullptr;
        if (bar) bar->SetFillAmount(op->progress);
        // The percentage is cut, not rounded: progress 0.5 shows "Loading...50%", and 0.999 still
        // shows 99%.
        if (text) text->SetText("Loading..." + std::to_string(static_cast<int>(op->progress * 100)) + "%");
        if (op->progress >= 0.9f) op->allowSceneActivation = true;
        co_await engine::NextFrame{};
    }
}

}  // namespace sdk
