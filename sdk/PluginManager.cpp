/*
 * Drives start-up as a chain of steps and forwards game calls to components looked up at call
 * time. Start asks for the network state; OnInternetChecked starts the time fetch and the
 * configuration load side by side; OnServerDataLoaded leads through the version check to
 * LoadNextScene, which gives control to the start-up ad or loads NextScene itself. Awake has to
 * run first, since it publishes the facade and opens the time budget the time fetch draws on. The
 * flags handedOff_ and signedInOnStart_ keep repeated calls from repeating the hand-off and the
 * start-up sign-in.
 */
#include "sdk/PluginManager.h"

#include <charconv>

#include "engine/Application.h"
#include "engine/ByName.h"
#include "engine/DeviceClock.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Registry.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/media/TextureRequest.h"
#include "engine/web/WebRequest.h"
#include "engine/web/WebSystem.h"
#include "platform/ports/Port.h"
#include "platform/ports/StoreLinks.h"
#include "platform/ports/StorePort.h"
#include "sdk/BridgeManager_Velmora.h"
#include "sdk/FacadeForServices.h"
#include "sdk/GifAdShowingHandler.h"
#include "sdk/InHouseAdFiles.h"
#include "sdk/InternetHandler.h"
#include "sdk/ReferenceConfiguration.h"
#include "sdk/ServerDataHandler.h"
#include "sdk/ServerTimeText.h"
#include "sdk/StartupAdHandOff.h"
#include "sdk/StartupCeiling.h"
#include "sdk/ToastPopupScript.h"
#include "services/AnalyticsHandler_Velmora.h"
#include "services/FacebookHandler_Velmora.h"
#include "services/GameConstants_Velmora.h"
#include "services/GameDataHandler.h"
#include "services/GooglePlayGamesHandler.h"
#include "services/LoginHandler.h"
#include "services/SettingAddress.h"
#include "services/VelmoraLibHandler_Velmora.h"

namespace sdk {
namespace {

constexpr const char* kLog = "PluginManager";
// Registered names of components of later modules that the facade forwards to.
constexpr const char* kGifAdLoader = "GifAdLoadingHandler";

}  // namespace

PluginManager* PluginManager::Instance = nullptr;
int PluginManager::RotationInterstitialAdsPreference = -1;
int PluginManager::RotationRewardedAdsPreference = -1;
int PluginManager::LevelFailCount = 0;

// The strings are the names under which fields and operations are reached from outside, so their
// spelling is part of the contract and has to stay as it is, even where it is odd. Overloads share
// one name and differ by parameters ("SetReachedPage" stands here four times); each needs its
// static_cast, because the address of an overloaded method is ambiguous without one.
// currentDateTime is a property, not a field, because it is read and written as text.
void PluginManager::Register(engine::Registry& r) {
    r.Class<PluginManager>("PluginManager")
        .Field("CommonDataURL", &PluginManager::CommonDataURL)
        .Field("BaseDataURL", &PluginManager::BaseDataURL)
        .Field("isPotraitGame", &PluginManager::isPotraitGame)
        .Field("NextScene", &PluginManager::NextScene)
        .Field("toastPopUp", &PluginManager::toastPopUp)
        .Field("lastShown", &PluginManager::lastShown)
        .Field("isInternetAvailable", &PluginManager::isInternetAvailable)
        .Property("currentDateTime", &PluginManager::CurrentDateTimeText,
                  &PluginManager::SetCurrentDateTimeText)
        .Field("LoadedAd", &PluginManager::LoadedAd)
        .Field("RequestInterstitialIndex", &PluginManager::RequestInterstitialIndex)
        .Field("BackupRotationalInterstitialAdsCountInGame",
               &PluginManager::BackupRotationalInterstitialAdsCountInGame)
        .Field("BackupRotationalRewardedAdsCountInGame",
               &PluginManager::BackupRotationalRewardedAdsCountInGame)
        .Field("LoadedRewardedAd", &PluginManager::LoadedRewardedAd)
        .Field("RewardedVideoAdIndex", &PluginManager::RewardedVideoAdIndex)
        .Field("RewardedVideoAdsCount", &PluginManager::RewardedVideoAdsCount)
        .Field("RewardPlacement", &PluginManager::RewardPlacement)
        .Operation("HitServer", &PluginManager::HitServer)
        .Operation("RequestingServerData", &PluginManager::RequestingServerData)
        .Operation("OnServerDataLoaded", &PluginManager::OnServerDataLoaded)
        .Operation("StartupInitializeTasks", &PluginManager::StartupInitializeTasks)
        .Operation("CheckGameUpdatedVersion", &PluginManager::CheckGameUpdatedVersion)
        .Operation("ShowUpdateVersionDailog", &PluginManager::ShowUpdateVersionDailog)
        .Operation("OnUpdateVersionCancel", &PluginManager::OnUpdateVersionCancel)
        .Operation("ContinueToGame", &PluginManager::ContinueToGame)
        .Operation("OnVelmoraAdLoaded", &PluginManager::OnVelmoraAdLoaded)
        .Operation("OnAdmobInitialized", &PluginManager::OnAdmobInitialized)
        .Operation("LoadNextScene", &PluginManager::LoadNextScene)
        .Operation("OnDataLoaded", &PluginManager::OnDataLoaded)
        .Operation("OnGifAdLoaded", &PluginManager::OnGifAdLoaded)
        .Operation("loadExitGameTexture", &PluginManager::loadExitGameTexture)
        .Operation("ShowToast", &PluginManager::ShowToast)
        .Operation("ShowLoading", &PluginManager::ShowLoading)
        .Operation("DismissLoading", &PluginManager::DismissLoading)
        .Operation("NativeShare", &PluginManager::NativeShare)
        .Operation("ShowRatePopUp", static_cast<void (PluginManager::*)()>(&PluginManager::ShowRatePopUp))
        .Operation("RateUS", &PluginManager::RateUS)
        .Operation("MoreGames", &PluginManager::MoreGames)
        .Operation("ExitPage", &PluginManager::ExitPage)
        .Operation("VideoWatchedSuccessfully", &PluginManager::VideoWatchedSuccessfully)
        .Operation("OnRewardedVideoFinished", &PluginManager::OnRewardedVideoFinished)
        .Operation("OnRewardVideoMiddleClosed", &PluginManager::OnRewardVideoMiddleClosed)
        .Operation("ShowAcheivments", &PluginManager::ShowAcheivments)
        .Operation("ShowLeaderboard", &PluginManager::ShowLeaderboard)
        .Operation("UnlockAchievment", &PluginManager::UnlockAchievment)
        .Operation("GoogleSignIn", &PluginManager::GoogleSignIn)
        .Operation("GoogleSignInOnStart", &PluginManager::GoogleSignInOnStart)
        .Operation("OnSignIn", &PluginManager::OnSignIn)
        .Operation("OnSignOut", &PluginManager::OnSignOut)
        .Operation("Login", &PluginManager::Login)
        .Operation("SetReachedPage",
                   static_cast<void (PluginManager::*)(int)>(&PluginManager::SetReachedPage))
        .Operation("SetReachedPage",
                   static_cast<void (PluginManager::*)(int, int)>(&PluginManager::SetReachedPage))
        .Operation("SetReachedPage",
                   static_cast<void (PluginManager::*)(std::string)>(&PluginManager::SetReachedPage))
        .Operation("SetReachedPage",
                   static_cast<void (PluginManager::*)(std::string, int)>(&PluginManager::SetReachedPage))
        .Operation("CreateDefaultServerJSON", &PluginManager::CreateDefaultServerJSON)
        .Operation("RequestInterstitial",
                   static_cast<void (PluginManager::*)()>(&PluginManager::RequestInterstitial))
        .Operation("RequestRotationInterstitialAd", &PluginManager::RequestRotationInterstitialAd)
        .Operation("ShowInterstialAd", &PluginManager::ShowInterstialAd)
        .Operation("ShowLevelCompletedInterstitialAd",
                   static_cast<void (PluginManager::*)()>(&PluginManager::ShowLevelCompletedInterstitialAd))
        .Operation("ShowPauseToHomeInterstitalAd", &PluginManager::ShowPauseToHomeInterstitalAd)
        .Operation("ShowLevelFailedInterstitialAd",
                   static_cast<void (PluginManager::*)()>(&PluginManager::ShowLevelFailedInterstitialAd))
        .Operation("RequestRewardedVideoAd",
                   static_cast<void (PluginManager::*)()>(&PluginManager::RequestRewardedVideoAd))
        .Operation("RequestRotationRewardedAd", &PluginManager::RequestRotationRewardedAd)
        .Operation("ShowRewardedVideoAd", &PluginManager::ShowRewardedVideoAd)
        .Operation("RequestInterstitial",
                   static_cast<void (PluginManager::*)(int)>(&PluginManager::RequestInterstitial))
        .Operation("RequestRewardedVideoAd",
                   static_cast<void (PluginManager::*)(int)>(&PluginManager::RequestRewardedVideoAd))
        .Operation("ShowLevelCompletedInterstitialAd", static_cast<engine::Coroutine (PluginManager::*)(int)>(
                                                           &PluginManager::ShowLevelCompletedInterstitialAd))
        .Operation("ShowLevelFailedInterstitialAd", static_cast<engine::Coroutine (PluginManager::*)(int)>(
                                                        &PluginManager::ShowLevelFailedInterstitialAd))
        .Operation("ShowBanner", &PluginManager::ShowBanner)
        .Operation("HideBanner", &PluginManager::HideBanner)
        .Operation("OnNoAdsFound", &PluginManager::OnNoAdsFound);
    r.Static("PluginManager.Instance", &PluginManager::Instance);
    r.Static("PluginManager.RotationInterstitialAdsPreference",
             &PluginManager::RotationInterstitialAdsPreference);
    r.Static("PluginManager.RotationRewardedAdsPreference", &PluginManager::RotationRewardedAdsPreference);
    r.Static("PluginManager.LevelFailCount", &PluginManager::LevelFailCount);
}

using Bridge = services::VelmoraLibHandler_Velmora;

PluginManager::~PluginManager() = default;

// Publishes both views of the facade: Instance for game code and SdkFacade::Instance for the
// services. The second is a raw pointer into servicesView_, which this object owns, so it is valid
// only as long as the facade lives and OnDestroy has to withdraw it.
void PluginManager::Awake() {
    Instance = this;
    servicesView_ = MakeFacadeForServices(*this);
    services::SdkFacade::Instance = servicesView_.get();
    gameObject().world().DontDestroyOnLoad(&gameObject());
    engine::Log::Info(kLog) << "persistent data path: " << engine::Application::PersistentDataPath();
    // An address set in the scene wins; the setting only fills an empty one.
    if (BaseDataURL.empty()) BaseDataURL = services::SettingAddress("base_data_url");
    currentDateTime = engine::DeviceClock::LocalNow();
    // The start-up time budget begins here, before the network check. HitServer passes what is
    // left of it to its request, and LoadNextScene ends it just before loading the scene.
    StartupCeiling::Begin(
        engine::Settings::Current().GetDouble("startup_ceiling_seconds", StartupCeiling::kDefaultSeconds));
}

// Each pointer is cleared only while it still refers to this object. If another facade has
// published itself in the meantime, its pointers stay untouched.
void PluginManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (services::SdkFacade::Instance == servicesView_.get()) services::SdkFacade::Instance = nullptr;
}

void PluginManager::Update() {
    // Unscaled: the ad-to-ad delay is the player's time, and runs on while the pause page stops the game.
    lastShown += engine::Time::unscaledDeltaTime;
}

// Without an InternetHandler there is nobody to ask, so start-up goes on at once as offline
// instead of waiting for an answer that cannot come.
void PluginManager::Start() {
    InternetHandler* check = InternetHandler::Instance;
    if (!check) {
        OnInternetChecked(false);
        return;
    }
    // The check runs as a coroutine of the InternetHandler, not of the facade, so its answer may
    // arrive after the facade is gone. The callback therefore holds a Ref and tests it, where a
    // captured "this" could dangle.
    engine::Ref<PluginManager> self(this);
    check->StartCoroutine(check->CheckInternetConnection([self](bool connected) {
        if (PluginManager* facade = self.Get()) facade->OnInternetChecked(connected);
    }));
}

// The start-up step after the network check. isInternetAvailable is stored first because
// HitServer, OnServerDataLoaded and CheckGameUpdatedVersion read it. The time fetch is started but
// not waited for: the hand-off may happen while currentDateTime still holds the device time set in
// Awake.
void PluginManager::OnInternetChecked(bool connected) {
    isInternetAvailable = connected;
    engine::Log::Info(kLog) << (connected ? "network available" : "no network: offline start");
    StartCoroutine(HitServer());
    // The player-data handler makes its first load when it starts; a second load here would only read
    // and write the same file again.
    if (services::GameDataHandler* data = services::GameDataHandler::Instance; data && !data->GameData)
        data->NoInternetLoadGameData();
    if (connected)
        RequestingServerData();
    else
        OnServerDataLoaded();
}

engine::DateTime PluginManager::CurrentDateTime() const {
    return currentDateTime.AddSeconds(engine::Time::realtimeSinceStartup);
}

// Setter behind the registered "currentDateTime" property. Text that does not parse is logged and
// leaves the present value as it was.
void PluginManager::SetCurrentDateTimeText(std::string text) {
    auto t = engine::DateTime::Parse(text);
    if (!t) {
        engine::Log::Warn(kLog) << "currentDateTime: " << t.error();
        return;
    }
    currentDateTime = *t;
}

engine::Result<engine::DateTime> PluginManager::StringToDateTime(std::string_view dateType) {
    return ParseServerTimeText(dateType);
}

// Sets currentDateTime to the server's time. Being offline, a failed request and an unreadable
// answer each end with the device's local time read at that moment, so a value is set on every
// path and callers have no error to handle.
engine::Coroutine PluginManager::HitServer() {
    if (!isInternetAvailable) {
        currentDateTime = engine::DeviceClock::LocalNow();
        co_return;
    }
    // The request gets only what remains of the start-up budget, so time already spent on the
    // network check shortens it.
    auto request = engine::WebRequest::Get(engine::WebSystem::Instance(),
                                           services::GameConstants_Velmora::DATE_TIME_URL(),
                                           StartupCeiling::Remaining());
    co_await request;
    if (request->Result() != engine::WebResult::Success) {
        currentDateTime = engine::DeviceClock::LocalNow();
        co_return;
    }
    auto parsed = StringToDateTime(request->Text());
    if (!parsed) {
        engine::Log::Error(kLog) << "server time: " << parsed.error() << "; using the device time";
        currentDateTime = engine::DeviceClock::LocalNow();
        co_return;
    }
    currentDateTime = *parsed;
}

void PluginManager::RequestingServerData() {
    if (ServerDataHandler* config = ServerDataHandler::Instance)
        StartCoroutine(config->LoadServerData());
    else
        OnServerDataLoaded();  // nothing to load: start-up goes on
}

// Reached after the configuration load, and directly when there is no network or no
// ServerDataHandler. It has to end in CheckGameUpdatedVersion in each of these cases, or the
// player would stay in the start-up scene.
void PluginManager::OnServerDataLoaded() {
    if (ServerDataHandler* config = ServerDataHandler::Instance) {
        // The counter starts at the full configured delay, not at zero, so the wait counts as
        // already served when the game begins. With a delay of 30 it reads 30 now and 35 five
        // seconds later, as Update keeps adding to it.
        lastShown = config->BaseData.AdsDelay.AdToAdDelay;
        // The exit page's promotional picture, when the configuration names one on the web: fetched
        // once at start so that the page has it when the player opens it.
        const std::string& picture = config->BaseData.ExitGame.gameLink;
        if (isInternetAvailable && (picture.rfind("https://", 0) == 0 || picture.rfind("http://", 0) == 0))
            StartCoroutine(loadExitGameTexture());
    }
    CheckGameUpdatedVersion();
}

void PluginManager::StartupInitializeTasks() {
    CheckGameUpdatedVersion();
}

// There is no ordering of versions: with "1.2" configured, an application at "1.3" is asked to
// update just as one at "1.1" is. Whoever raises the configured text has to match the
// application's version character for character.
bool PluginManager::IsUpdateRequired(const BaseData& base, const std::string& applicationVersion) {
    return !base.version.armv7.empty() && base.version.armv7 != applicationVersion;
}

// Chooses between the update dialog and the hand-off. The dialog branch returns without a
// hand-off, so the next scene then waits for the player's answer, for example through
// OnUpdateVersionCancel. That is why the bridge is tested here as well: without it no dialog could
// appear and nothing would ever continue.
void PluginManager::CheckGameUpdatedVersion() {
    ServerDataHandler* config = ServerDataHandler::Instance;
    if (isInternetAvailable && config && Bridge::Instance &&
        IsUpdateRequired(config->BaseData, engine::Application::Version())) {
        ShowUpdateVersionDailog();
        return;
    }
    LoadNextScene();
}

void PluginManager::ShowUpdateVersionDailog() {
    // "Update" opens the store page, "Cancel" (or coming back from the store) goes on to NextScene.
    if (Bridge* bridge = Bridge::Instance)
        bridge->ShowAlertDialog("Please Update The Game To Latest Version", "Update", "Cancel",
                                services::NativeDialogType::UPDATEPOPUP);
}

// The single exit of start-up, shared by the version check, the dialog's cancel and the ad
// callbacks declared in the header. It works on the published Instance when there is one, so the
// hand-off flag is looked up on the same object whichever facade the call came in on.
void PluginManager::LoadNextScene() {
    PluginManager* facade = Instance ? Instance : this;
    // One hand-off a run: a late download, ad close or cloud load never reloads the menu.
    if (facade->handedOff_) {
        engine::Log::Info(kLog) << "hand-off already made this run; ignored";
        return;
    }
    // Set before anything below runs, so that a call coming back into this method from the sign-in
    // or the start-up ad ends in the early return above.
    facade->handedOff_ = true;
    // Asks for the reachability of this moment, which may differ from the answer the start-up
    // check stored in isInternetAvailable.
    if (engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable)
        OnDataLoaded();
    // True means the start-up ad has taken control and leaves the scene by itself later; loading
    // NextScene here too would cut the ad off.
    if (HandOverToStartupAd(*facade)) return;
    engine::SceneManager* scenes = engine::SceneManager::Instance();
    if (!scenes) return;
    // A negative index means the build has no scene of that name. Testing it first turns a wrong
    // NextScene in the scene data into a log line that names it.
    if (scenes->IndexOf(facade->NextScene) < 0) {
        engine::Log::Error(kLog) << "NextScene \"" << facade->NextScene << "\" is not a scene of the build";
        return;
    }
    StartupCeiling::End();
    scenes->LoadScene(facade->NextScene);
}

// Facebook is asked to initialize on each call, while the quiet sign-in happens at most once per
// facade. Its flag is set before the call, so a repeated OnDataLoaded does not sign in again.
void PluginManager::OnDataLoaded() {
    if (services::FacebookHandler_Velmora* facebook = services::FacebookHandler_Velmora::Instance)
        facebook->Initialize();
    // The first hand-off with a network signs the player in quietly, so that level-end scores and
    // achievements reach the games service without the player pressing the sign-in button first.
    if (!signedInOnStart_ && isInternetAvailable) {
        // This depends on the start-up check as well as on the present reachability: a player who
        // was offline at the check is not signed in here, even if the network has come back since.
        signedInOnStart_ = true;
        GoogleSignInOnStart();
    }
}

void PluginManager::OnGifAdLoaded() {
    // The loader's flag is set by name and before the panel is asked to show, so it is already
    // true when showAd runs. A panel that reports itself loaded is left alone.
    engine::ByName::SetFieldAny(kGifAdLoader, "isDownloaded", true);
    // A video panel that hid itself because the file was not ready yet shows now.
    if (GifAdShowingHandler* panel = GifAdShowingHandler::Instace; panel && !panel->isLoaded) panel->showAd();
}

// Also registered as an operation, so it can run without OnServerDataLoaded before it and tests
// the configuration itself. The configuration is read only before the wait. A failed download is
// logged and leaves gameExitTexture as it was.
engine::Coroutine PluginManager::loadExitGameTexture() {
    ServerDataHandler* config = ServerDataHandler::Instance;
    if (!config) co_return;
    auto request =
        engine::TextureRequest::Get(inhouse::ConfiguredAddress(config->BaseData.ExitGame.gameLink));
    co_await request;
    if (request->Result() == engine::WebResult::Success)
        gameExitTexture = request->Picture();
    else
        engine::Log::Warn(kLog) << "exit-page picture: " << request->Error();
}

// Uses one route or the other, never both. With a toast panel in the scene the text is handed over
// first and the panel shown second, so that it does not appear with the previous message. Without
// a panel the message goes to the native bridge.
void PluginManager::ShowToast(std::string msg) {
    if (toastPopUp) {
        if (BridgeManager_Velmora::Instance) BridgeManager_Velmora::Instance->ToastContent(msg);
        if (ToastPopupScript::Instance) ToastPopupScript::Instance->ShowToast();
        return;
    }
    if (Bridge* bridge = Bridge::Instance) bridge->ShowToast(std::move(msg));
}

// The message is taken by value because the coroutine suspends before using it: a reference could
// point to a string the caller has already destroyed.
engine::Coroutine PluginManager::ShowDelayToast(float Delaytime, std::string msg) {
    co_await engine::Seconds{Delaytime};
    ShowToast(std::move(msg));  // a step of the facade: it never resumes once the facade is gone
}

void PluginManager::ShowLoading() {
    if (Bridge* bridge = Bridge::Instance) bridge->ShowLoading();
}

void PluginManager::DismissLoading() {
    if (Bridge* bridge = Bridge::Instance) bridge->DismissLoading();
}

void PluginManager::NativeShare(int nativeShare) {
    if (Bridge* bridge = Bridge::Instance) bridge->NativeSharing(nativeShare);
}

// Shows the prompt without looking at the level or at whether the player has rated; that gate is
// in the overload taking a level number.
void PluginManager::ShowRatePopUp() {
    Bridge* bridge = Bridge::Instance;
    if (!ServerDataHandler::Instance || !bridge) return;
    // "Rate US" opens the store page and marks the player as rated.
    bridge->ShowAlertDialog("Please Rate this game", "Rate US", "Cancel",
                            services::NativeDialogType::RATEPOPUP);
}

// The level has to equal an entry of the list: with levels 3 and 7 listed, 7 is due, while 5 and 8
// are not. An empty list means the prompt never comes up through the level gate.
bool PluginManager::IsRatePopUpDue(const BaseData& base, const services::GameData* player, int levelNumber) {
    if (!base.RatePopUp.isEnabled || !player || player->isRated) return false;
    for (int level : base.RatePopUp.levelNumbers)
        if (level == levelNumber) return true;
    return false;
}

// The player record may still be missing when this is called; IsRatePopUpDue then receives null
// and answers no.
void PluginManager::ShowRatePopUp(int levelNumber) {
    ServerDataHandler* config = ServerDataHandler::Instance;
    services::GameDataHandler* data = services::GameDataHandler::Instance;
    if (config && data && IsRatePopUpDue(config->BaseData, data->GameData.get(), levelNumber))
        ShowRatePopUp();
}

// The link is built from the application's own identifier, so each build opens its own store page.
// When no link can be made the failure is logged and the store stays closed.
void PluginManager::RateUS() {
    const std::string id = engine::Application::Identifier();
    if (auto link = ports::AppPageLink(id)) {
        ports::Of<ports::StorePort>(gameObject().world()).OpenDeepLink(*link);
        return;
    }
    engine::Log::Error(kLog) << "RateUS: the application identifier \"" << id
                             << "\" is not a package name; no store page opened";
}

// One configured text serves two purposes, told apart by a dot: "com.example.game" opens that
// application's page, while "Example Games" has none and becomes a search for the publisher.
void PluginManager::MoreGames() {
    ServerDataHandler* config = ServerDataHandler::Instance;
    if (!config) return;
    const std::string& target = config->BaseData.MoreGames;
    const bool isPackage = target.find('.') != std::string::npos;
    if (auto link = isPackage ? ports::AppPageLink(target) : ports::PublisherSearchLink(target)) {
        ports::Of<ports::StorePort>(gameObject().world()).OpenDeepLink(*link);
        return;
    }
    // An empty target reads as none configured: a search for nobody helps no player.
    engine::Log::Error(kLog) << "MoreGames: \"" << target.substr(0, 100) << "\" is "
                             << (isPackage ? "not a package name" : "empty") << "; no store page opened";
}

// A replaced callback is dropped without being called, so its owner hears of no outcome. The new
// one is stored before the video is requested, so that an outcome reported during that call
// already finds it.
void PluginManager::ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback) {
    if (RewardSuccessEvent)
        engine::Log::Info(kLog) << "a pending reward callback was replaced by a newer request";
    RewardSuccessEvent = std::move(SuccessCallback);
    ShowRewardedVideoAd();
}

// Delivers an outcome to the pending callback; with none pending, a second or late outcome does
// nothing. The callback is moved out and the member cleared before the call, so a callback that
// asks for another video can store its successor without having it erased afterwards.
void PluginManager::VideoWatchedSuccessfully(bool isRewarded) {
    if (!RewardSuccessEvent) return;
    RewardVideoCallback callback = std::move(RewardSuccessEvent);
    // Needed besides the move, since a moved-from callback is not certain to be empty, and
    // HasPendingReward and the test above rely on it being so.
    RewardSuccessEvent = nullptr;
    callback(isRewarded);
}

void PluginManager::ExitPage() {
    if (BridgeManager_Velmora::Instance) BridgeManager_Velmora::Instance->ShowExitPage();
}

// Tests only that the key exists, whatever value is stored under it. The level gate in
// IsRatePopUpDue reads isRated from the player record instead.
bool PluginManager::IsRated() const {
    return engine::PlayerPrefs::HasKey(services::GameConstants_Velmora::RATED);
}

// The page is requested through SignIn, with the type saying which one is wanted, so there is no
// separate sign-in test here. ShowLeaderboard works the same way.
void PluginManager::ShowAcheivments() {
    if (auto* games = services::GooglePlayGamesHandler::Instance)
        games->SignIn(services::SignInType::ACHEIVMENTS);
}

void PluginManager::ShowLeaderboard() {
    if (auto* games = services::GooglePlayGamesHandler::Instance)
        games->SignIn(services::SignInType::LEADERBOARD);
}

// Unlocking is reported as a progress of 100.0, through the same call that would report partial
// progress.
void PluginManager::UnlockAchievment(std::string id) {
    if (auto* games = services::GooglePlayGamesHandler::Instance) games->ReportProgress(std::move(id), 100.0);
}

void PluginManager::PushScoreToLeaderboard(std::string id, long long score) {
    if (auto* games = services::GooglePlayGamesHandler::Instance) games->ReportScore(std::move(id), score);
}

// Works as a toggle for the sign-in button: a signed-in player is logged out, anyone else is
// signed in.
void PluginManager::GoogleSignIn() {
    auto* games = services::GooglePlayGamesHandler::Instance;
    if (!games) return;
    if (games->isSignIn)
        games->Logout();
    else
        games->SignIn(services::SignInType::NONE);
}

// Unlike GoogleSignIn this never logs out, so using it at start-up cannot end a session that is
// already open.
void PluginManager::GoogleSignInOnStart() {
    if (auto* games = services::GooglePlayGamesHandler::Instance) games->SignIn(services::SignInType::NONE);
}

void PluginManager::OnSignIn(bool isSignIn) {
    if (BridgeManager_Velmora::Instance) BridgeManager_Velmora::Instance->OnSignInEvent(isSignIn);
}

// Raises the same event as OnSignIn; listeners learn the new state from the flag alone, so the
// caller has to pass false for a sign-out.
void PluginManager::OnSignOut(bool isSignIn) {
    if (BridgeManager_Velmora::Instance) BridgeManager_Velmora::Instance->OnSignInEvent(isSignIn);
}

// The number comes from outside as a plain int and is checked before the cast, because the cast
// would turn 3 or -1 into a LoginType that names no login.
void PluginManager::Login(int loginType) {
    if (loginType < 0 || loginType > 2) {
        engine::Log::Error(kLog) << "Login: " << loginType
                                 << " is no login type (0 guest, 1 Facebook, 2 Twitter)";
        return;
    }
    if (auto* login = services::LoginHandler::Instance)
        login->Login(static_cast<services::LoginType>(loginType));
}

void PluginManager::SetReachedPage(int page) {
    using Analytics = services::AnalyticsHandler_Velmora;
    if (Analytics* analytics = Analytics::Instance)
        analytics->SetReachedPage(static_cast<Analytics::Page>(page));
}

// This overload drops the report when there is no network; the other three pass it on regardless
// of the connection.
void PluginManager::SetReachedPage(int page, int levelNo) {
    using Analytics = services::AnalyticsHandler_Velmora;
    if (engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable) return;
    if (Analytics* analytics = Analytics::Instance)
        analytics->SetReachedPage(static_cast<Analytics::Page>(page), levelNo);
}

void PluginManager::SetReachedPage(std::string page) {
    if (auto* analytics = services::AnalyticsHandler_Velmora::Instance)
        analytics->SetReachedPage(std::move(page));
}

void PluginManager::SetReachedPage(std::string page, int levelNo) {
    if (auto* analytics = services::AnalyticsHandler_Velmora::Instance)
        analytics->SetReachedPage(std::move(page), levelNo);
}

void PluginManager::CreateDefaultServerJSON() {
    engine::Log::Info(kLog) << engine::RecordToText(ReferenceCommonData());
    engine::Log::Info(kLog) << engine::RecordToText(ReferenceBaseData());
}

}  // namespace sdk
