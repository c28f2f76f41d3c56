/*
 * Carries ad requests from the facade to the SDK port and brings the results back as changes to
 * the facade's state. SDK events arrive through two sinks, are queued for the main thread, and are
 * then routed by ad kind to the interstitial, rewarded or app-open handling. A load or show raises
 * a subscription flag first, and the matching result lowers it, so a repeated or unexpected event
 * changes nothing. Shows also keep the serial the SDK returned, which ties an outcome to its own
 * show. Banners stand apart: they are created, reused or replaced directly, with no events
 * involved.
 */
#include "sdk/AdmobHandler_Velmora.h"

#include "engine/ByName.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/SceneManager.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "platform/ports/Port.h"
#include "sdk/AdTally.h"
#include "sdk/AppOpenAdManager.h"
#include "sdk/MainThread.h"
#include "sdk/PluginManager.h"
#include "sdk/ServerDataHandler.h"

namespace sdk {
namespace {

constexpr const char* kLog = "AdmobHandler_Velmora";
constexpr ports::BannerSize kMediumRectangle{300, 250};
constexpr ports::BannerSize kStandardBanner{320, 50};

std::string UnitSetting(const std::string& scene, const char* key) {
    return scene.empty() ? engine::Settings::Current().GetString(key) : scene;
}

// Without a scene manager the answer is false, and load results are then handled as in any later
// scene.
bool InStartupScene() {
    engine::SceneManager* scenes = engine::SceneManager::Instance();
    return scenes && scenes->ActiveSceneIndex() == 0;
}

}  // namespace

AdmobHandler_Velmora* AdmobHandler_Velmora::Instance = nullptr;

// The strings are the names under which the registry exposes these members, so renaming one
// affects whatever refers to it by name, even if the C++ member stays the same.
void AdmobHandler_Velmora::Register(engine::Registry& r) {
    r.Class<AdmobHandler_Velmora>("AdmobHandler_Velmora")
        .Field("isIntialized", &AdmobHandler_Velmora::isIntialized)
        .Field("InterstitialAdID", &AdmobHandler_Velmora::InterstitialAdID)
        .Field("rewardedVideoAdID", &AdmobHandler_Velmora::rewardedVideoAdID)
        .Field("BannerAdId", &AdmobHandler_Velmora::BannerAdId)
        .Field("AppOpenAdId", &AdmobHandler_Velmora::AppOpenAdId)
        .Field("PreviousBannerViewAdPosition", &AdmobHandler_Velmora::PreviousBannerViewAdPosition)
        .Field("PreviousMiniBannerViewAdPosition", &AdmobHandler_Velmora::PreviousMiniBannerViewAdPosition)
        .Field("PreviousAdapterBannerViewAdPosition",
               &AdmobHandler_Velmora::PreviousAdapterBannerViewAdPosition)
        .Operation("IntializeSDK", &AdmobHandler_Velmora::IntializeSDK)
        .Operation("Initialize", &AdmobHandler_Velmora::Initialize)
        .Operation("ShowInterstialAd", &AdmobHandler_Velmora::ShowInterstialAd)
        .Operation("ShowBannerView", &AdmobHandler_Velmora::ShowBannerView)
        .Operation("ShowMiniBannerView", &AdmobHandler_Velmora::ShowMiniBannerView)
        .Operation("ShowAdaptiveBannerView", &AdmobHandler_Velmora::ShowAdaptiveBannerView)
        .Operation("HideBannerView", &AdmobHandler_Velmora::HideBannerView)
        .Operation("HideMiniBannerView", &AdmobHandler_Velmora::HideMiniBannerView)
        .Operation("HideAdaptiveBannerView", &AdmobHandler_Velmora::HideAdaptiveBannerView)
        .Operation("RequestRewardedVideo", &AdmobHandler_Velmora::RequestRewardedVideo)
        .Operation("RequestRewardBasedVideo", &AdmobHandler_Velmora::RequestRewardBasedVideo)
        .Operation("ShowRewardedVideo", &AdmobHandler_Velmora::ShowRewardedVideo)
        .Operation("OnAdCloseMainThread", &AdmobHandler_Velmora::OnAdCloseMainThread);
}

// The ids are settled here because Start already passes AppOpenAdId on and begins loading with it.
void AdmobHandler_Velmora::Awake() {
    Instance = this;
    InterstitialAdID = UnitSetting(InterstitialAdID, "ad_unit_interstitial");
    rewardedVideoAdID = UnitSetting(rewardedVideoAdID, "ad_unit_rewarded");
    BannerAdId = UnitSetting(BannerAdId, "ad_unit_banner");
    AppOpenAdId = UnitSetting(AppOpenAdId, "ad_unit_app_open");
}

void AdmobHandler_Velmora::OnDestroy() {
    // Cleared only while it still names this object, so an adapter that has since taken over
    // Instance stays reachable.
    if (Instance == this) Instance = nullptr;
    Sdk().SetSinks(nullptr, nullptr);
}

ports::AdSdkPort& AdmobHandler_Velmora::Sdk() const {
    return ports::Of<ports::AdSdkPort>(gameObject().world());
}

// The SDK is set up first so that the sinks are in place before the app-open load can produce an
// event.
void AdmobHandler_Velmora::Start() {
    IntializeSDK();
    if (AppOpenAdManager* appOpen = AppOpenAdManager::Instance) {
        appOpen->appOpenAdId = AppOpenAdId;
        appOpen->LoadAd();
    }
}

void AdmobHandler_Velmora::IntializeSDK() {
    // The sinks run on the SDK's thread: they only queue the event for the main thread, where the
    // handle is resolved; an adapter gone by then drops it.
    engine::Ref<AdmobHandler_Velmora> self(this);
    Sdk().SetSinks(
        [self](const ports::AdEvent& e) {
            MainThread::Call([self, e] {
                if (AdmobHandler_Velmora* adapter = self.Get()) adapter->HandleOnMainThread(e);
            });
        },
        [self](ports::AppState s) {
            MainThread::Call([self, s] {
                if (AdmobHandler_Velmora* adapter = self.Get()) adapter->OnAppStateChanged(s);
            });
        });
    // Comes after SetSinks, so events raised during initialization already have somewhere to go.
    Sdk().Initialize();
}

// Takes the same route as the sinks. The event is captured by copy because the queued work can run
// after the caller's event is gone.
void AdmobHandler_Velmora::OnSdkEvent(const ports::AdEvent& event) {
    engine::Ref<AdmobHandler_Velmora> self(this);
    MainThread::Call([self, event] {
        if (AdmobHandler_Velmora* adapter = self.Get()) adapter->HandleOnMainThread(event);
    });
}

// Preloads the menu interstitial only when ADMOB is the first entry of MenuAds; a missing config
// or an empty list starts nothing.
void AdmobHandler_Velmora::Initialize() {
    ServerDataHandler* config = ServerDataHandler::Instance;
    if (config && !config->BaseData.MenuAds.empty() && config->BaseData.MenuAds.front() == ADS::ADMOB)
        StartCoroutine(RequestInterstitial(RequestPage::Menu_Page));
}

void AdmobHandler_Velmora::OnAppStateChanged(ports::AppState state) {
    engine::Log::Info(kLog) << "App State is " << ports::AppStateName(state);
    if (state == ports::AppState::Foreground)
        if (AppOpenAdManager* appOpen = AppOpenAdManager::Instance) appOpen->ShowAdIfAvailable();
}

// Runs on the main thread, so the handlers below can change facade state without locking. App-open
// events are dropped when there is no manager to take them.
void AdmobHandler_Velmora::HandleOnMainThread(const ports::AdEvent& event) {
    switch (event.kind) {
        case ports::AdKind::Interstitial:
            HandleInterstitial(event);
            break;
        case ports::AdKind::Rewarded:
            HandleRewarded(event);
            break;
        case ports::AdKind::AppOpen:
            if (AppOpenAdManager* appOpen = AppOpenAdManager::Instance) appOpen->HandleEvent(event);
            break;
        case ports::AdKind::Banner:
            break;  // banner views report nothing the game reads
    }
}

// Facade and config are looked up after the one-frame wait, so the coroutine sees them as they are
// when it resumes. Game_Page is subject to the ad-to-ad delay and reports its result to the
// facade; Menu_Page skips the delay and does nothing if an ad is already loaded. Any other page
// value ends without a load.
engine::Coroutine AdmobHandler_Velmora::RequestInterstitial(RequestPage requestPage) {
    co_await engine::NextFrame{};
    PluginManager* facade = PluginManager::Instance;
    if (!facade || !facade->isInternetAvailable) co_return;
    if (requestPage == RequestPage::Game_Page) {
        const float delay =
            ServerDataHandler::Instance ? ServerDataHandler::Instance->BaseData.AdsDelay.AdToAdDelay : 0;
        // The comparison is strict: with a delay of 30, a lastShown of exactly 30 is still
        // refused. HandleInterstitial sets lastShown back to 0 when an ad loads. A refusal is
        // passed on as a failed load, so the facade gets an answer instead of waiting for an event
        // that will not come.
        if (!(facade->lastShown > delay)) {
            if (!delayReported_) engine::Log::Error(kLog) << "Admob Request Still In Delay Time";
            delayReported_ = true;
            facade->OnInterstitialLoadFailed();
            co_return;
        }
        delayReported_ = false;
        // No load is started for an ad that is already there, so no Loaded event will follow and
        // the facade's state has to be set here.
        if (IsInterstitialLoaded()) {
            engine::Log::Error(kLog) << "Admob Request Loaded";
            facade->LoadedAd = ADS::ADMOB;
            co_return;
        }
    } else if (requestPage == RequestPage::Menu_Page) {
        if (IsInterstitialLoaded()) co_return;
    } else {
        co_return;
    }
    // Raised before Load so that the result is accepted however soon it arrives;
    // HandleInterstitial ignores load events while the flag is down.
    interstitialLoadSubscribed_ = true;
    Sdk().Load(ports::AdKind::Interstitial, InterstitialAdID);
}

bool AdmobHandler_Velmora::IsInterstitialLoaded() const {
    return Sdk().IsLoaded(ports::AdKind::Interstitial);
}

// The returned serial is kept so that HandleInterstitial can tell this show's closing from that of
// an earlier one.
void AdmobHandler_Velmora::ShowInterstialAd() {
    interstitialClosedSubscribed_ = true;
    interstitialShow_ = Sdk().Show(ports::AdKind::Interstitial, InterstitialAdID);
}

void AdmobHandler_Velmora::HandleInterstitial(const ports::AdEvent& event) {
    PluginManager* facade = PluginManager::Instance;
    switch (event.type) {
        case ports::AdEventType::Loaded:
            if (!interstitialLoadSubscribed_) return;
            interstitialLoadSubscribed_ = false;
            // In the first scene, the answer to the first load doubles as the sign that the SDK is
            // ready. A loaded ad is still recorded below, so it can be used later.
            if (InStartupScene()) {
                isIntialized = true;
                if (facade) facade->OnAdmobInitialized();
            }
            engine::Log::Error(kLog) << "Admob Request Loaded";
            if (facade) {
                facade->lastShown = 0;
                facade->LoadedAd = ADS::ADMOB;
            }
            return;
        case ports::AdEventType::FailedToLoad:
            if (!interstitialLoadSubscribed_) return;
            interstitialLoadSubscribed_ = false;
            engine::Log::Error(kLog) << "Admob Request Failed";
            // A failure in the first scene also counts as initialized, so start-up does not depend
            // on an ad being available. It returns before OnInterstitialLoadFailed, so the facade
            // is not told of a failed load here.
            if (InStartupScene()) {
                isIntialized = true;
                if (facade) facade->OnAdmobInitialized();
                return;
            }
            if (facade) facade->OnInterstitialLoadFailed();
            return;
        case ports::AdEventType::Closed:
        case ports::AdEventType::FailedToPresent:
            // No new load starts here: the next one comes with the next level start.
            if (event.show == interstitialShow_) interstitialClosedSubscribed_ = false;
            return;
        default:
            return;
    }
}

// An ad already in memory is reported by setting the facade's state directly; otherwise the flag
// goes up before Load and HandleRewarded finishes the request.
void AdmobHandler_Velmora::RequestRewardBasedVideo() {
    if (IsRewardedVideoLoaded()) {
        engine::Log::Error(kLog) << "Admob Rewarded Video Request Loaded";
        if (PluginManager* facade = PluginManager::Instance) facade->LoadedRewardedAd = ADS::ADMOB;
        return;
    }
    rewardedLoadSubscribed_ = true;
    Sdk().Load(ports::AdKind::Rewarded, rewardedVideoAdID);
}

bool AdmobHandler_Velmora::IsRewardedVideoLoaded() const {
    return Sdk().IsLoaded(ports::AdKind::Rewarded);
}

// The flag also answers IsRewardedVideoShowing, so it stays up from this call until HandleRewarded
// sees an outcome with the stored serial.
void AdmobHandler_Velmora::ShowRewardedVideo() {
    rewardedShowSubscribed_ = true;
    rewardedShow_ = Sdk().Show(ports::AdKind::Rewarded, rewardedVideoAdID);
}

// Works in two passes: load results are settled by the load flag alone and return, while
// everything else falls through to the show check, which also needs the right serial.
void AdmobHandler_Velmora::HandleRewarded(const ports::AdEvent& event) {
    PluginManager* facade = PluginManager::Instance;
    switch (event.type) {
        case ports::AdEventType::Loaded:
            if (!rewardedLoadSubscribed_) return;
            rewardedLoadSubscribed_ = false;
            engine::Log::Error(kLog) << "Admob Rewarded Video Request Loaded";
            if (facade) facade->LoadedRewardedAd = ADS::ADMOB;
            return;
        case ports::AdEventType::FailedToLoad:
            if (!rewardedLoadSubscribed_) return;
            rewardedLoadSubscribed_ = false;
            engine::Log::Error(kLog) << "Admob Rewarded Video Request Failed";
            if (facade) facade->OnRewardedLoadFailed();
            return;
        default:
            break;
    }
    // One show, one outcome: the first of reward-earned, closed and failed-to-present unsubscribes the
    // others; events of an older show never count.
    if (!rewardedShowSubscribed_ || event.show != rewardedShow_) return;
    switch (event.type) {
        case ports::AdEventType::RewardEarned:
            // Lowering the flag first means the Closed event that follows a full view is dropped,
            // so one video is not tallied both as a reward and as an early close.
            rewardedShowSubscribed_ = false;
            ++AdTally::Current().rewarded.rewards;
            if (facade) {
                facade->RequestRewardedVideoAd();
                facade->OnRewardedVideoFinished();
            }
            return;
        case ports::AdEventType::Closed:
            rewardedShowSubscribed_ = false;
            ++AdTally::Current().rewarded.early_closes;
            if (facade) {
                // The state goes to NONE before the new request because AdWalk::Idle accepts only
                // NONE or NEWREQUEST; a leftover ADMOB would read as an ad still loaded.
                facade->LoadedRewardedAd = ADS::NONE;
                facade->RequestRewardedVideoAd();
                facade->OnRewardVideoMiddleClosed();
            }
            return;
        case ports::AdEventType::FailedToPresent:
            // Nothing was watched: no outcome, the pending callback stays for the next video.
            rewardedShowSubscribed_ = false;
            engine::Log::Error(kLog) << "Admob Rewarded Video failed to show: " << event.error;
            if (facade) {
                facade->LoadedRewardedAd = ADS::NONE;
                facade->RequestRewardedVideoAd();
            }
            return;
        default:
            return;
    }
}

void AdmobHandler_Velmora::OnAdCloseMainThread() {
    // The in-house full-screen ad's scene hand-off, when that handler is in the scene.
    engine::ByName::CallAny("MenuAdHandler_Velmora", "LoadGameScene");
}

// A banner needs the facade, a connection and the config as well as the switch for its own kind.
// The final return covers a value outside the enum.
bool AdmobHandler_Velmora::BannerAvailable(BannerType kind) const {
    PluginManager* facade = PluginManager::Instance;
    ServerDataHandler* config = ServerDataHandler::Instance;
    if (!facade || !facade->isInternetAvailable || !config) return false;
    switch (kind) {
        case BannerType::Banner:
            return config->BaseData.isBannerAdAvailable;
        case BannerType::MiniBanner:
            return config->BaseData.isMiniBannerAdAvailable;
        case BannerType::AdaptiveBanner:
            return config->BaseData.isAdaptiveBannerAdAvailable;
    }
    return false;
}

// Returns a reference so that ShowBannerKind can both compare and update the stored position. The
// adaptive kind leaves the switch and shares the last return with values outside the enum.
int& AdmobHandler_Velmora::RememberedPosition(BannerType kind) {
    switch (kind) {
        case BannerType::Banner:
            return PreviousBannerViewAdPosition;
        case BannerType::MiniBanner:
            return PreviousMiniBannerViewAdPosition;
        case BannerType::AdaptiveBanner:
            break;
    }
    return PreviousAdapterBannerViewAdPosition;
}

// Reuses an existing view when the position is unchanged and otherwise replaces it. Showing at 1
// twice creates one view and shows it again; a following call with 0 destroys it and creates
// another. The enum value serves as the SDK slot and as the index into bannerViews_, so it must
// stay within 0 to 2.
void AdmobHandler_Velmora::ShowBannerKind(BannerType kind, int adPosition) {
    if (!BannerAvailable(kind)) return;
    const int slot = static_cast<int>(kind);
    int& remembered = RememberedPosition(kind);
    // The remembered position means something only once a view exists: it starts at 0, which is
    // also the valid position Top, so the flag has to be checked first.
    if (bannerViews_[slot]) {
        if (adPosition == remembered) {
            Sdk().ShowBanner(slot);
            return;
        }
        Sdk().DestroyBanner(slot);
        bannerViews_[slot] = false;
    }
    // The two fixed kinds have constant sizes, while the adaptive size is asked of the SDK each
    // time a view is created.
    const ports::BannerSize size = kind == BannerType::Banner       ? kMediumRectangle
                                   : kind == BannerType::MiniBanner ? kStandardBanner
                                                                    : Sdk().AdaptiveBannerSize();
    Sdk().CreateBanner(slot, BannerAdId, size, adPosition);
    bannerViews_[slot] = true;
    remembered = adPosition;
}

// Hiding keeps the view and its flag, so HasBannerView stays true and a later show at the same
// position needs no new view. Without a view the call does nothing.
void AdmobHandler_Velmora::HideBannerKind(BannerType kind) {
    const int slot = static_cast<int>(kind);
    if (bannerViews_[slot]) Sdk().HideBanner(slot);
}

}  // namespace sdk
