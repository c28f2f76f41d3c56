/*
 * Reads the games service ids from the current settings, with built-in fallbacks.
 */
#include "gameplay/FacadeCalls.h"

#include "engine/Settings.h"

std::string FacadeCalls::LeaderboardId() {
    return engine::Settings::Current().GetString("games_leaderboard_coins", "HRCOINSLEADERBOARD");
}

std::string FacadeCalls::AchievementId(int n) {
    std::string suffix = std::to_string(n);
    // Zero-padded to five digits: 3 gives HRACHIEVEMENT00003. A longer number would make the pad
    // count wrap.
    std::string fallback = "HRACHIEVEMENT" + std::string(5 - suffix.size(), '0') + suffix;
    return engine::Settings::Current().GetString("games_achievement_" + suffix, fallback);
}
