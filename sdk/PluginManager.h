#pragma once
// The services facade: one per run, on the object "PluginManager" of the start-up scene, kept across
// every scene load. It runs start-up (network check, server time, configuration, version check, the
// hand-off to NextScene) and is the one way game code reaches ads, rewarded videos, toasts, store links,
// the games service, login and analytics. A forward whose target component is missing does nothing.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/DateTime.h"
#include "engine/Refs.h"
#include "engine/Result.h"
#include "sdk/ADS.h"
#include "sdk/BaseData.h"
#include "sdk/RewardType_Velmora.h"
#include "services/SdkFacade.h"

namespace engine {
class Registry;
class Texture;
}  // namespace engine

namespace services {
class GameData;
}

namespace sdk {

class PluginManager : public engine::Behaviour {
public:
    std::string CommonDataURL;  // not read: the common record comes from the scene
    std::string BaseDataURL;    // empty in the scene: the "base_data_url" setting
    static PluginManager* Instance;
    bool isPotraitGame = false;
    std::string NextScene;
    engine::ObjectRef toastPopUp;  // the in-game toast panel; absent: toasts go to the native bridge
    std::shared_ptr<engine::Texture> gameExitTexture;
    float lastShown = 0;  // seconds since the last interstitial load; grows every frame
    bool isInternetAvailable = false;
    // The server's date-time fetched at start-up, or the device's local time. Until the fetch ends it
    // holds the device time of the facade's creation, so an early reader never sees year 1.
    engine::DateTime currentDateTime;
    ADS LoadedAd = ADS::NONE;
    static int RotationInterstitialAdsPreference;
    static int RotationRewardedAdsPreference;
    int RequestInterstitialIndex = 0;
    int BackupRotationalInterstitialAdsCountInGame = 0;
    int BackupRotationalRewardedAdsCountInGame = 0;
    ADS LoadedRewardedAd = ADS::NONE;
    int RewardedVideoAdIndex = 0;
    int RewardedVideoAdsCount = 0;
    RewardType_Velmora RewardPlacement = RewardType_Velmora::Revive;
    static int LevelFailCount;
    RewardVideoCallback RewardSuccessEvent;

    // currentDateTime plus the real time since the application started.
    engine::DateTime CurrentDateTime() const;
    // "5-11-2023#14:07:09": day-month-year, "#", hour:minute:second, each a decimal integer. Space around
    // the whole text is allowed (an endpoint may end its answer with a line feed); anything else that
    // does not follow the form, or names no real moment, is an error.
    static engine::Result<engine::DateTime> StringToDateTime(std::string_view dateType);

    engine::Coroutine HitServer();
    void RequestingServerData();
    void OnServerDataLoaded();
    void StartupInitializeTasks();
    void CheckGameUpdatedVersion();
    // True when the base record asks for a version text and the application's differs from it in any
    // way (exact, case-sensitive: "1.0" against "1.0.0" asks for an update). No version text: no update.
    static bool IsUpdateRequired(const BaseData& base, const std::string& applicationVersion);
    void ShowUpdateVersionDailog();
    void OnUpdateVersionCancel() { LoadNextScene(); }
    void ContinueToGame() { LoadNextScene(); }
    void OnVelmoraAdLoaded() { LoadNextScene(); }
    void OnAdmobInitialized() { LoadNextScene(); }
    void LoadNextScene();
    void OnDataLoaded();
    void OnGifAdLoaded();
    engine::Coroutine loadExitGameTexture();

    // The rewarded hand-shake: one pending callback for the run. A newer request replaces it; the next
    // outcome calls it once and clears it first. Callers store callbacks that hold nothing of their
    // scene, because the outcome may come after that scene is gone.
    void ShowRewardVideoWithCallback(RewardVideoCallback SuccessCallback);
    void VideoWatchedSuccessfully(bool isRewarded);
    void OnRewardedVideoFinished() { VideoWatchedSuccessfully(true); }
    void OnRewardVideoMiddleClosed();
    bool HasPendingReward() const { return static_cast<bool>(RewardSuccessEvent); }

    // Ad orchestration (sdk/AdOrchestration.cpp): one request state per kind, walked over the
    // configured network list; shows of whatever has loaded; the level-end interstitials.
    void RequestInterstitial();
    void RequestRotationInterstitialAd();
    void RequestInterstitial(int index);
    void ShowInterstialAd();
    void ShowLevelCompletedInterstitialAd();
    void ShowPauseToHomeInterstitalAd();
    void ShowLevelFailedInterstitialAd();
    engine::Coroutine ShowLevelCompletedInterstitialAd(int index);  // the timed steps; index unused
    engine::Coroutine ShowLevelFailedInterstitialAd(int index);
    void RequestRewardedVideoAd();
    void RequestRotationRewardedAd();
    void RequestRewardedVideoAd(int index);
    void ShowRewardedVideoAd();
    void ShowBanner(int bannerType, int adPosition);
    void HideBanner(int bannerType);
    void OnNoAdsFound();
    // An adapter's failed load: the failure step, then a request at the next position.
    void OnInterstitialLoadFailed();
    void OnRewardedLoadFailed();

    void ShowToast(std::string msg);
    engine::Coroutine ShowDelayToast(float Delaytime, std::string msg);
    void ShowLoading();
    void DismissLoading();
    void NativeShare(int nativeShare);
    void ShowRatePopUp();
    void ShowRatePopUp(int levelNumber);
    // The level gate of the rate prompt: enabled, the level listed, a player record present and not rated.
    static bool IsRatePopUpDue(const BaseData& base, const services::GameData* player, int levelNumber);
    void RateUS();
    void MoreGames();
    void ExitPage();
    bool IsRated() const;

    void ShowAcheivments();
    void ShowLeaderboard();
    void UnlockAchievment(std::string id);
    void PushScoreToLeaderboard(std::string id, long long score);
    void GoogleSignIn();
    void GoogleSignInOnStart();
    void OnSignIn(bool isSignIn);
    void OnSignOut(bool isSignIn);
    void Login(int loginType);
    void SetReachedPage(int page);
    void SetReachedPage(int page, int levelNo);
    void SetReachedPage(std::string page);
    void SetReachedPage(std::string page, int levelNo);

    // Builds the reference configuration records and writes their JSON to the log, common then base.
    void CreateDefaultServerJSON();

    ~PluginManager() override;
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    void OnInternetChecked(bool connected);
    std::unique_ptr<services::SdkFacade> servicesView_;  // what the bridge and the exit page see of this
    std::string CurrentDateTimeText() const { return currentDateTime.ToText(); }
    void SetCurrentDateTimeText(std::string text);
    bool handedOff_ = false;
    bool signedInOnStart_ = false;
};

}  // namespace sdk
