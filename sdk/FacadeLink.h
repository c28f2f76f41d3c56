#pragma once
// The facade port as the program installs it: every call goes to the live services facade
// (`PluginManager::Instance`, the start-up scene's component that survives every scene load). While no
// facade lives (a scene started on its own) a call is one log line and does nothing else.
#include "platform/ports/FacadePort.h"

namespace engine {
class World;
}

namespace sdk {

class FacadeLink final : public ports::FacadePort {
public:
    static FacadeLink& Install(engine::World& world);

    void RequestInterstitial() override;
    void ShowLevelCompletedInterstitialAd() override;
    void ShowLevelFailedInterstitialAd() override;
    void RequestRewardedVideoAd() override;
    void ShowRewardedVideoAd() override;
    void ShowRewardVideoWithCallback(RewardVideoCallback callback) override;

    void ShowToast(const std::string& msg) override;
    void RateUS() override;
    void MoreGames() override;
    void NativeShare(int nativeShare) override;

    void GoogleSignIn() override;
    void ShowAcheivments() override;
    void ShowLeaderboard() override;
    void UnlockAchievment(const std::string& id) override;
    void PushScoreToLeaderboard(const std::string& id, long long score) override;

    void SetReachedPage(int page) override;
    void SetReachedPage(const std::string& page) override;
};

}  // namespace sdk
