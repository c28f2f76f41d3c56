#include "gameplay/FacadeCalls.h"

#include "engine/Settings.h"
#include "engine/SceneCalls.h"

namespace {
constexpr const char* kFacade = "PluginManager";
}

void FacadeCalls::ShowRewardedVideoAd() {
    engine::SceneCalls::CallLive(kFacade, "ShowRewardedVideoAd");
}

void FacadeCalls::ShowRewardVideoWithCallback(RewardCallback callback) {
    if (rewardVideoHook) rewardVideoHook(std::move(callback));
}

void FacadeCalls::RequestInterstitial() {
    engine::SceneCalls::CallLive(kFacade, "RequestInterstitial");
}

void FacadeCalls::SetReachedPage(int page) {
    engine::SceneCalls::CallLive(kFacade, "SetReachedPage", engine::Arg{page});
}

void FacadeCalls::ShowLevelFailedInterstitialAd() {
    engine::SceneCalls::CallLive(kFacade, "ShowLevelFailedInterstitialAd");
}

void FacadeCalls::UnlockAchievment(const std::string& id) {
    engine::SceneCalls::CallLive(kFacade, "UnlockAchievment", engine::Arg{id});
}

void FacadeCalls::PushScoreToLeaderboard(const std::string& id, std::int64_t score) {
    if (pushScoreHook) pushScoreHook(id, score);
}

std::string FacadeCalls::LeaderboardId() {
    return engine::Settings::Current().GetString("games_leaderboard_coins", "HRCOINSLEADERBOARD");
}

std::string FacadeCalls::AchievementId(int n) {
    std::string suffix = std::to_string(n);
    std::string fallback = "HRACHIEVEMENT" + std::string(5 - suffix.size(), '0') + suffix;
    return engine::Settings::Current().GetString("games_achievement_" + suffix, fallback);
}
