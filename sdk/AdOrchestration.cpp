// The facade's ad orchestration: which network serves the next interstitial and rewarded video, and
// when an interstitial shows. Main thread only; adapters report back through the main-thread queue.
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "sdk/AdTally.h"
#include "sdk/AdWalk.h"
#include "sdk/AdmobHandler_Velmora.h"
#include "sdk/BridgeManager_Velmora.h"
#include "sdk/LanguageText.h"
#include "sdk/PluginManager.h"
#include "sdk/ServerDataHandler.h"
#include "services/GameDataHandler.h"

namespace sdk {
namespace {

// Tags every log line that this code writes.
constexpr const char* kLog = "PluginManager";
// The analytics pages the level-end interstitials report.
constexpr int kLcPage = 2, kLfPage = 3, kPauseToHome = 4;

// Stands in for the configured list when there is no configuration. The static vector outlives the
// call, so a walk built on it stays valid after the function that built it returns.
const std::vector<ADS>& NoNetworks() {
    static const std::vector<ADS> none;
    return none;
}

// Names are for log lines. The switch has no default, so a compiler can warn when an enumerator is
// added without a name. The return after it covers an integer outside the enumeration, which reads
// as "NONE".
const char* NetworkName(ADS network) {
    switch (network) {
        case ADS::VELMORA:
            return "VELMORA";
        case ADS::UNITY:
            return "UNITY";
        case ADS::ADMOB:
            return "ADMOB";
        case ADS::VUNGLE:
            return "VUNGLE";
        case ADS::IRONSOURCE:
            return "IRONSOURCE";
        case ADS::FACEBOOK:
            return "FACEBOOK";
        case ADS::APPLOVIN:
            return "APPLOVIN";
        case ADS::MOPUB:
            return "MOPUB";
        case ADS::NONE:
            return "NONE";
        case ADS::LOADING:
            return "LOADING";
        case ADS::NEWREQUEST:
            return "NEWREQUEST";
    }
    return "NONE";
}

}  // namespace

// Joins the server's interstitial list and showing type with the facade's own state (what is
// loaded, the current position, the backup count), so that RotationStep and FailureStep can work
// on interstitials and rewarded videos alike. Without a configuration the list is empty, so no
// index is in range and a request ends at NONE.
AdWalk InterstitialWalk(PluginManager& f) {
    ServerDataHandler* config = ServerDataHandler::Instance;
    if (!config)
        return {NoNetworks(),
                ADSHOWINGTYPE::NORMAL,
                0,
                f.LoadedAd,
                f.RequestInterstitialIndex,
                f.BackupRotationalInterstitialAdsCountInGame,
                PluginManager::RotationInterstitialAdsPreference};
    const BaseData& b = config->BaseData;
    return {b.InterstitialAds,
            b.InterstitialAdsShowingType,
            b.BackupRotationalInterstitialAdsCount,
            f.LoadedAd,
            f.RequestInterstitialIndex,
            f.BackupRotationalInterstitialAdsCountInGame,
            PluginManager::RotationInterstitialAdsPreference};
}

// The rewarded counterpart of InterstitialWalk. It is built from the rewarded list, index and
// counters only, so the two kinds of ad advance independently of each other.
AdWalk RewardedWalk(PluginManager& f) {
    ServerDataHandler* config = ServerDataHandler::Instance;
    if (!config)
        return {NoNetworks(),
                ADSHOWINGTYPE::NORMAL,
                0,
                f.LoadedRewardedAd,
                f.RewardedVideoAdIndex,
                f.BackupRotationalRewardedAdsCountInGame,
                PluginManager::RotationRewardedAdsPreference};
    const BaseData& b = config->BaseData;
    return {b.RewardVideoAds,
            b.RewardedAdsShowingType,
            b.BackupRotationalRewardedAdsCount,
            f.LoadedRewardedAd,
            f.RewardedVideoAdIndex,
            f.BackupRotationalRewardedAdsCountInGame,
            PluginManager::RotationRewardedAdsPreference};
}

// Picks the starting position by showing type: NORMAL begins at entry 0, both rotating types let
// RotationStep choose. Without a configuration no request is made and LoadedAd keeps its value.
void PluginManager::RequestInterstitial() {
    ServerDataHandler* config = ServerDataHandler::Instance;
    if (!config) return;
    switch (config->BaseData.InterstitialAdsShowingType) {
        case ADSHOWINGTYPE::NORMAL:
            RequestInterstitial(0);
            return;
        case ADSHOWINGTYPE::ROTATIONAL:
        case ADSHOWINGTYPE::BACKUP_ROTATIONAL:
            RequestRotationInterstitialAd();
            return;
    }
}

void PluginManager::RequestRotationInterstitialAd() {
    AdWalk walk = InterstitialWalk(*this);
    RequestInterstitial(RotationStep(walk));
}

// Starts a load from the network at one list position. LoadedAd is both the request state and the
// name of the loaded network, so the idle check here is what keeps two requests from overlapping.
void PluginManager::RequestInterstitial(int index) {
    AdWalk walk = InterstitialWalk(*this);
    if (!walk.Idle()) return;  // a request is running or an ad waits to be shown
    // The state turns to LOADING before an adapter is called, so a second request arriving while
    // this one runs is turned away by the idle check above.
    LoadedAd = ADS::LOADING;
    // An index outside the list, or any index into an empty one, ends the request at NONE. The
    // stored position is written only after this check and so keeps its last valid value.
    if (index < 0 || index >= walk.Length()) {
        LoadedAd = ADS::NONE;
        return;
    }
    RequestInterstitialIndex = index;
    switch (walk.At(index)) {
        case ADS::ADMOB:
            if (AdmobHandler_Velmora* admob = AdmobHandler_Velmora::Instance)
                admob->StartCoroutine(admob->RequestInterstitial(RequestPage::Game_Page));
            return;
        case ADS::UNITY:
        case ADS::VUNGLE:
        case ADS::IRONSOURCE:
        case ADS::FACEBOOK:
        case ADS::APPLOVIN:
        case ADS::MOPUB:
            return;  // no adapter for that network: the request stays LOADING
        default:
            break;
    }
    // The in-house ad does not serve interstitials: start again at the top of the list. At the top
    // itself that would never end (a list led by VELMORA, or nothing but VELMORA): stop idle instead.
    if (index == 0) {
        LoadedAd = ADS::NONE;
        engine::Log::Error(kLog) << "interstitial list position 0 is " << NetworkName(walk.At(0))
                                 << ", which serves no interstitial; no request made";
        return;
    }
    // The nested call has to find the state idle; left at LOADING it would return at once. With
    // the list ADMOB, VELMORA and index 1, VELMORA leads here, the position goes back to 0 and
    // ADMOB is asked. The recursion is one level deep at most, because index 0 returns in the
    // branch above.
    LoadedAd = ADS::NEWREQUEST;
    RequestInterstitialIndex = 0;
    RequestInterstitial(0);
}

// FailureStep picks the position to try after a failed load. The new request goes through the same
// idle and range checks as a first one, so from an idle state a step outside the list ends at
// NONE.
void PluginManager::OnInterstitialLoadFailed() {
    AdWalk walk = InterstitialWalk(*this);
    RequestInterstitial(FailureStep(walk));
}

// Shows the loaded interstitial if there is one and tallies the ask. The tally is settled first,
// because the code after it overwrites LoadedAd, from which a missed ask is recognised.
void PluginManager::ShowInterstialAd() {
    if (Instance != this || !isInternetAvailable || !services::GameDataHandler::Instance) return;
    AdTally& tally = AdTally::Current();
    // Counted after the guard, so asks made while offline appear neither as asks nor as missed.
    ++tally.interstitial.asks;
    if (LoadedAd == ADS::ADMOB &&
        !(AdmobHandler_Velmora::Instance && AdmobHandler_Velmora::Instance->IsInterstitialLoaded()))
        ++tally.interstitial.missed;
    else if (LoadedAd == ADS::NONE || LoadedAd == ADS::LOADING || LoadedAd == ADS::NEWREQUEST)
        ++tally.interstitial.missed;
    // LoadedAd can say ADMOB while the adapter no longer holds an ad. The state then drops to
    // NONE, so that the next request is not refused on account of an ad that is not there.
    if (LoadedAd == ADS::ADMOB) {
        AdmobHandler_Velmora* admob = AdmobHandler_Velmora::Instance;
        if (!admob || !admob->IsInterstitialLoaded()) {
            LoadedAd = ADS::NONE;
            return;
        }
        admob->ShowInterstialAd();
    }
    // A running request keeps its LOADING state, since its answer is still due and a second
    // request must not start beside it. Any other state ends at NONE, which marks a shown ad as
    // used up.
    if (LoadedAd != ADS::LOADING) LoadedAd = ADS::NONE;
}

// The unnamed int only tells this coroutine from the overload without arguments that starts it.
// The delay is read once before the wait, 0 without a configuration, and ShowInterstialAd checks
// the connection again afterwards because it may have dropped meanwhile.
engine::Coroutine PluginManager::ShowLevelCompletedInterstitialAd(int) {
    if (!isInternetAvailable) co_return;
    const float delay =
        ServerDataHandler::Instance ? ServerDataHandler::Instance->BaseData.AdsDelay.LevelCompletedDelay : 0;
    co_await engine::Seconds{delay};
    ShowInterstialAd();
}

engine::Coroutine PluginManager::ShowLevelFailedInterstitialAd(int) {
    if (!isInternetAvailable) co_return;
    const float delay =
        ServerDataHandler::Instance ? ServerDataHandler::Instance->BaseData.AdsDelay.LevelFailedDelay : 0;
    co_await engine::Seconds{delay};
    ShowInterstialAd();
}

// The page is reported without waiting for the delay, and also when no interstitial ends up being
// shown.
void PluginManager::ShowLevelCompletedInterstitialAd() {
    StartCoroutine(ShowLevelCompletedInterstitialAd(0));
    SetReachedPage(kLcPage);
}

// Reuses the level-completed coroutine and therefore LevelCompletedDelay; only the reported page
// differs.
void PluginManager::ShowPauseToHomeInterstitalAd() {
    StartCoroutine(ShowLevelCompletedInterstitialAd(0));
    SetReachedPage(kPauseToHome);
}

// With isalterAds set, every second failure shows an ad: LevelFailCount 0 shows, 1 skips, 2 shows.
// A skipped failure reports no page either. The count also advances while isalterAds is off, so
// the phase depends on all earlier failures.
void PluginManager::ShowLevelFailedInterstitialAd() {
    ServerDataHandler* config = ServerDataHandler::Instance;
    if (!config || !config->BaseData.isalterAds) {
        StartCoroutine(ShowLevelFailedInterstitialAd(0));
        SetReachedPage(kLfPage);
    } else if (LevelFailCount % 2 == 0) {
        StartCoroutine(ShowLevelFailedInterstitialAd(0));
        engine::Log::Error(kLog) << "Level Failed Ad Called";
        SetReachedPage(kLfPage);
    }
    ++LevelFailCount;
}

void PluginManager::RequestRewardedVideoAd() {
    ServerDataHandler* config = ServerDataHandler::Instance;
    if (!config) return;
    switch (config->BaseData.RewardedAdsShowingType) {
        case ADSHOWINGTYPE::NORMAL:
            RequestRewardedVideoAd(0);
            return;
        case ADSHOWINGTYPE::ROTATIONAL:
        case ADSHOWINGTYPE::BACKUP_ROTATIONAL:
            RequestRotationRewardedAd();
            return;
    }
}

void PluginManager::RequestRotationRewardedAd() {
    AdWalk walk = RewardedWalk(*this);
    RequestRewardedVideoAd(RotationStep(walk));
}

// Works like the indexed interstitial request but also needs a connection. Offline, it returns
// before touching the state, so LoadedRewardedAd and the position stay as they were.
void PluginManager::RequestRewardedVideoAd(int index) {
    AdWalk walk = RewardedWalk(*this);
    if (!isInternetAvailable || !walk.Idle()) return;
    LoadedRewardedAd = ADS::LOADING;
    if (index < 0 || index >= walk.Length()) {
        LoadedRewardedAd = ADS::NONE;
        return;
    }
    RewardedVideoAdIndex = index;
    if (walk.At(index) == ADS::ADMOB)
        if (AdmobHandler_Velmora* admob = AdmobHandler_Velmora::Instance) admob->RequestRewardedVideo();
}

// Unlike the first request, the retry position comes from FailureStep; while offline the retry
// ends in the connection check.
void PluginManager::OnRewardedLoadFailed() {
    AdWalk walk = RewardedWalk(*this);
    RequestRewardedVideoAd(FailureStep(walk));
}

// Offline, the player gets a toast and nothing is tallied. Online, the ask is counted, then either
// the bridge is told that no video was found or the adapter shows the one it has loaded.
void PluginManager::ShowRewardedVideoAd() {
    if (!isInternetAvailable) {
        ShowToast(LanguageText::Get("Network Not Available"));
        return;
    }
    AdWalk walk = RewardedWalk(*this);
    // The position is checked before the list is read: an empty list or a stale index names no network.
    const ADS network = walk.At(RewardedVideoAdIndex);
    engine::Log::Error(kLog) << "RewardedVideoAdIndex:"
                             << (RewardedVideoAdIndex >= 0 && RewardedVideoAdIndex < walk.Length()
                                     ? NetworkName(network)
                                     : "(no network at this position)");
    // A reward button shows the video and then stores its callback, which asks again: while the
    // first ask's video is up, the second is the same ask, not a missed one.
    AdmobHandler_Velmora* shown = AdmobHandler_Velmora::Instance;
    const bool sameAsk = shown && shown->IsRewardedVideoShowing();
    if (!sameAsk) ++AdTally::Current().rewarded.asks;
    // Idle means nothing is loaded and LOADING means the answer is still due; for the player both
    // are a missing video. The state is left alone, so a running request can still complete.
    if (walk.Idle() || LoadedRewardedAd == ADS::LOADING) {
        if (!sameAsk) ++AdTally::Current().rewarded.missed;
        if (BridgeManager_Velmora::Instance) BridgeManager_Velmora::Instance->OnNoRewardedVideoAdsFound();
        return;
    }
    RewardedVideoAdsCount = walk.Length();
    if (RewardedVideoAdIndex < 0 || RewardedVideoAdIndex >= walk.Length()) return;
    if (network == ADS::ADMOB)
        if (AdmobHandler_Velmora* admob = AdmobHandler_Velmora::Instance) admob->ShowRewardedVideo();
    // The shown video is used up, so the state returns to NONE, unless it became LOADING during
    // the show call, in which case that request keeps its state.
    if (LoadedRewardedAd != ADS::LOADING) LoadedRewardedAd = ADS::NONE;
}

// A video closed before its end counts as not watched: the bridge hears of it first, then the
// result goes out as false.
void PluginManager::OnRewardVideoMiddleClosed() {
    if (BridgeManager_Velmora::Instance) BridgeManager_Velmora::Instance->OnRewardVideoMiddleClosed();
    VideoWatchedSuccessfully(false);
}

// The type picks the view: 0 the plain banner, 1 the mini one, 2 the adaptive one; other values do
// nothing. adPosition is handed to the adapter unchecked.
void PluginManager::ShowBanner(int bannerType, int adPosition) {
    AdmobHandler_Velmora* admob = AdmobHandler_Velmora::Instance;
    if (!admob) return;
    switch (bannerType) {
        case 0:
            admob->ShowBannerView(adPosition);
            return;
        case 1:
            admob->ShowMiniBannerView(adPosition);
            return;
        case 2:
            admob->ShowAdaptiveBannerView(adPosition);
            return;
        default:
            return;
    }
}

// Takes the same type numbers as ShowBanner, so a banner must be hidden with the type it was shown
// with.
void PluginManager::HideBanner(int bannerType) {
    AdmobHandler_Velmora* admob = AdmobHandler_Velmora::Instance;
    if (!admob) return;
    switch (bannerType) {
        case 0:
            admob->HideBannerView();
            return;
        case 1:
            admob->HideMiniBannerView();
            return;
        case 2:
            admob->HideAdaptiveBannerView();
            return;
        default:
            return;
    }
}

void PluginManager::OnNoAdsFound() {
    DismissLoading();
}

}  // namespace sdk
