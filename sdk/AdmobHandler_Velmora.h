#pragma once
// The ad adapter: connects the facade's ad orchestration to the ad SDK (behind its port). It owns the
// interstitial, the rewarded video and three banner views, loads and shows them when the facade asks,
// and reports every result back to the facade's request states. The SDK raises its events on a thread
// of its own; every handler here only queues its work through MainThread.Call, so all state changes
// happen on the main thread.
//
// Subscriptions are flags: a handler acts only while its event is subscribed and unsubscribes itself,
// so of the reward-earned and closed events of one show only the first has an effect, whatever order
// or thread they come in; events of an older show are dropped by their serial.
#include <string>

#include "engine/Component.h"
#include "platform/ports/AdSdkPort.h"

namespace engine {
class Registry;
}

namespace sdk {

class PluginManager;

enum class BannerType : int { Banner = 0, MiniBanner = 1, AdaptiveBanner = 2 };
enum class RequestPage : int { Menu_Page = 0, Game_Page = 1 };
// The ad SDK's positions.
enum class AdPosition : int {
    Top = 0,
    Bottom = 1,
    TopLeft = 2,
    TopRight = 3,
    BottomLeft = 4,
    BottomRight = 5,
    Center = 6
};

class AdmobHandler_Velmora : public engine::Behaviour {
public:
    static AdmobHandler_Velmora* Instance;
    bool isIntialized = false;
    // Ad-unit ids; empty in the scene: the "ad_unit_*" settings.
    std::string InterstitialAdID;
    std::string rewardedVideoAdID;
    std::string BannerAdId;
    std::string AppOpenAdId;
    int PreviousBannerViewAdPosition = 0;
    int PreviousMiniBannerViewAdPosition = 0;
    int PreviousAdapterBannerViewAdPosition = 0;

    void IntializeSDK();
    void Initialize();
    // A timed step: waits a frame, then loads (or reports) the interstitial for a page.
    engine::Coroutine RequestInterstitial(RequestPage requestPage);
    void ShowInterstialAd();
    bool IsInterstitialLoaded() const;

    void ShowBannerView(int adPosition) { ShowBannerKind(BannerType::Banner, adPosition); }
    void ShowMiniBannerView(int adPosition) { ShowBannerKind(BannerType::MiniBanner, adPosition); }
    void ShowAdaptiveBannerView(int adPosition) { ShowBannerKind(BannerType::AdaptiveBanner, adPosition); }
    void HideBannerView() { HideBannerKind(BannerType::Banner); }
    void HideMiniBannerView() { HideBannerKind(BannerType::MiniBanner); }
    void HideAdaptiveBannerView() { HideBannerKind(BannerType::AdaptiveBanner); }
    bool IsBannerAdAvailable() const { return BannerAvailable(BannerType::Banner); }
    bool IsMiniBannerAdAvailable() const { return BannerAvailable(BannerType::MiniBanner); }
    bool IsAdaptiveBannerAdAvailable() const { return BannerAvailable(BannerType::AdaptiveBanner); }
    bool HasBannerView(BannerType kind) const { return bannerViews_[static_cast<int>(kind)]; }

    void RequestRewardedVideo() { RequestRewardBasedVideo(); }
    void RequestRewardBasedVideo();
    bool IsRewardedVideoLoaded() const;
    void ShowRewardedVideo();
    void OnAdCloseMainThread();

    // An SDK event from any thread: queued to the main thread, nothing else.
    void OnSdkEvent(const ports::AdEvent& event);
    // On the main thread: logs the state; a return to the foreground shows the app-open ad.
    void OnAppStateChanged(ports::AppState state);
    int RewardedShowSerial() const { return rewardedShow_; }
    // A rewarded video was shown and has not yet reported its outcome.
    bool IsRewardedVideoShowing() const { return rewardedShowSubscribed_; }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);

private:
    ports::AdSdkPort& Sdk() const;
    void HandleOnMainThread(const ports::AdEvent& event);
    void HandleInterstitial(const ports::AdEvent& event);
    void HandleRewarded(const ports::AdEvent& event);
    bool BannerAvailable(BannerType kind) const;
    void ShowBannerKind(BannerType kind, int adPosition);
    void HideBannerKind(BannerType kind);
    int& RememberedPosition(BannerType kind);

    bool interstitialLoadSubscribed_ = false;
    bool interstitialClosedSubscribed_ = false;
    bool rewardedLoadSubscribed_ = false;
    bool rewardedShowSubscribed_ = false;
    int interstitialShow_ = 0;
    int rewardedShow_ = 0;
    bool bannerViews_[3] = {false, false, false};
    bool delayReported_ = false;  // "still in delay time" is logged once per wait, not every frame
};

}  // namespace sdk
