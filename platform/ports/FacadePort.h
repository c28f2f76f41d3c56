#pragma once
// What the playing scene and the menu ask of the services facade: ads, rewarded videos, toasts, store
// pages, share, the games service and analytics pages. The services module installs the forwarder to
// its facade component; tests install a recording one. All calls are fire-and-forget: the facade decides
// what a call does when its own target (an ad network, the games service...) is missing.
#include <functional>
#include <string>

#include "engine/Log.h"

namespace ports {

struct FacadePort {
    // Called once with the outcome of the next rewarded video: true when the reward was earned.
    using RewardVideoCallback = std::function<void(bool rewarded)>;

    virtual ~FacadePort() = default;

    virtual void RequestInterstitial() = 0;
    virtual void ShowLevelCompletedInterstitialAd() = 0;
    virtual void ShowLevelFailedInterstitialAd() = 0;
    virtual void RequestRewardedVideoAd() = 0;
    virtual void ShowRewardedVideoAd() = 0;
    virtual void ShowRewardVideoWithCallback(RewardVideoCallback callback) = 0;

    virtual void ShowToast(const std::string& msg) = 0;
    virtual void RateUS() = 0;
    virtual void MoreGames() = 0;
    virtual void NativeShare(int nativeShare) = 0;

    virtual void GoogleSignIn() = 0;
    virtual void ShowAcheivments() = 0;
    virtual void ShowLeaderboard() = 0;
    virtual void UnlockAchievment(const std::string& id) = 0;
    virtual void PushScoreToLeaderboard(const std::string& id, long long score) = 0;

    // Analytics pages: by the page enumeration's value, or by an event name of its own.
    virtual void SetReachedPage(int page) = 0;
    virtual void SetReachedPage(const std::string& page) = 0;

    static FacadePort& Null();
};

// No services at all (a scene started without the start-up scene's facade): every call is one log line
// and nothing else; a rewarded video's callback is dropped uncalled, as no video will ever be shown.
inline FacadePort& FacadePort::Null() {
    struct NullFacade final : FacadePort {
        static void Dropped(const char* what) {
            engine::Log::Info("facade") << "no services facade in this run: " << what << " dropped";
        }
        void RequestInterstitial() override { Dropped("RequestInterstitial"); }
        void ShowLevelCompletedInterstitialAd() override { Dropped("ShowLevelCompletedInterstitialAd"); }
        void ShowLevelFailedInterstitialAd() override { Dropped("ShowLevelFailedInterstitialAd"); }
        void RequestRewardedVideoAd() override { Dropped("RequestRewardedVideoAd"); }
        void ShowRewardedVideoAd() override { Dropped("ShowRewardedVideoAd"); }
        void ShowRewardVideoWithCallback(RewardVideoCallback) override {
            Dropped("ShowRewardVideoWithCallback");
        }
        void ShowToast(const std::string& msg) override {
            engine::Log::Info("facade") << "no services facade in this run: toast \"" << msg << "\" dropped";
        }
        void RateUS() override { Dropped("RateUS"); }
        void MoreGames() override { Dropped("MoreGames"); }
        void NativeShare(int) override { Dropped("NativeShare"); }
        void GoogleSignIn() override { Dropped("GoogleSignIn"); }
        void ShowAcheivments() override { Dropped("ShowAcheivments"); }
        void ShowLeaderboard() override { Dropped("ShowLeaderboard"); }
        void UnlockAchievment(const std::string&) override { Dropped("UnlockAchievment"); }
        void PushScoreToLeaderboard(const std::string&, long long) override {
            Dropped("PushScoreToLeaderboard");
        }
        void SetReachedPage(int) override { Dropped("SetReachedPage"); }
        void SetReachedPage(const std::string&) override { Dropped("SetReachedPage"); }
    };
    static NullFacade null;
    return null;
}

}  // namespace ports
