#pragma once
// What the playing scene asks of the services facade ("PluginManager"): ads, analytics pages and the
// games service. All are fire-and-forget; without a facade in the run each call does nothing.
#include <cstdint>
#include <functional>
#include <string>

struct FacadeCalls {
    // Analytics pages of the playing scene (values of the analytics page enumeration).
    static constexpr int kGame_Page = 1;
    static constexpr int kLevel_Completed = 8;
    static constexpr int kLevel_Failed = 9;

    static void RequestInterstitial();
    static void SetReachedPage(int page);
    static void ShowLevelFailedInterstitialAd();
    static void UnlockAchievment(const std::string& id);
    static void PushScoreToLeaderboard(const std::string& id, std::int64_t score);

    // Registered operations take at most one argument, so the leaderboard post (an id and a 64-bit
    // score) reaches the facade through this hook, which the program sets when it wires the facade.
    // Empty: no facade, the post does nothing.
    static inline std::function<void(const std::string& id, std::int64_t score)> pushScoreHook;

    // A rewarded video's outcome goes to a callback held by the facade, which a call by name cannot
    // hand over; the program sets this hook to the facade's ShowRewardVideoWithCallback. Empty: no
    // facade, the callback is dropped and never called.
    using RewardCallback = std::function<void(bool rewarded)>;
    static inline std::function<void(RewardCallback)> rewardVideoHook;
    static void ShowRewardedVideoAd();
    static void ShowRewardVideoWithCallback(RewardCallback callback);

    // Ids of the games service (18 characters each), from the settings "games_leaderboard_coins" and
    // "games_achievement_1" .. "games_achievement_9", with built-in defaults.
    static std::string LeaderboardId();
    static std::string AchievementId(int n);
};
