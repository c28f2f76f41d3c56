#pragma once
// A facade port for tests: every call is noted in a list the test reads ("PluginManager.SetReachedPage(8)",
// "PluginManager.ShowToast(Daily Bonus Added Successfully)"), and a rewarded video's callback is held,
// as the facade holds it, until the test delivers the outcome.
#include <string>
#include <vector>

#include "platform/ports/FacadePort.h"
#include "platform/ports/Port.h"

namespace engine::testing {

class RecordingFacade final : public ports::FacadePort {
public:
    explicit RecordingFacade(std::vector<std::string>& calls) : calls_(calls) {}

    // Installs one into `world`, noting its calls in `calls`.
    static RecordingFacade& Install(engine::World& world, std::vector<std::string>& calls) {
        auto made = std::make_unique<RecordingFacade>(calls);
        RecordingFacade& facade = *made;
        ports::Install<ports::FacadePort>(world, std::move(made));
        return facade;
    }

    // One pending callback: a newer request replaces it; an outcome calls it once and clears it first.
    RewardVideoCallback pending;
    bool HasPending() const { return static_cast<bool>(pending); }
    void Deliver(bool rewarded) {
        if (!pending) return;
        auto callback = std::move(pending);
        pending = nullptr;
        callback(rewarded);
    }

    void RequestInterstitial() override { Note("RequestInterstitial"); }
    void ShowLevelCompletedInterstitialAd() override { Note("ShowLevelCompletedInterstitialAd"); }
    void ShowLevelFailedInterstitialAd() override { Note("ShowLevelFailedInterstitialAd"); }
    void RequestRewardedVideoAd() override { Note("RequestRewardedVideoAd"); }
    void ShowRewardedVideoAd() override { Note("ShowRewardedVideoAd"); }
    void ShowRewardVideoWithCallback(RewardVideoCallback callback) override { pending = std::move(callback); }
    void ShowToast(const std::string& msg) override { Note("ShowToast(" + msg + ")"); }
    void RateUS() override { Note("RateUS"); }
    void MoreGames() override { Note("MoreGames"); }
    void NativeShare(int nativeShare) override { Note("NativeShare(" + std::to_string(nativeShare) + ")"); }
    void GoogleSignIn() override { Note("GoogleSignIn"); }
    void ShowAcheivments() override { Note("ShowAcheivments"); }
    void ShowLeaderboard() override { Note("ShowLeaderboard"); }
    void UnlockAchievment(const std::string& id) override { Note("UnlockAchievment(" + id + ")"); }
    void PushScoreToLeaderboard(const std::string& id, long long score) override {
        Note("PushScoreToLeaderboard(" + id + "," + std::to_string(score) + ")");
    }
    void SetReachedPage(int page) override { Note("SetReachedPage(" + std::to_string(page) + ")"); }
    void SetReachedPage(const std::string& page) override { Note("SetReachedPage(" + page + ")"); }

private:
    void Note(const std::string& what) { calls_.push_back("PluginManager." + what); }
    std::vector<std::string>& calls_;
};

}  // namespace engine::testing
