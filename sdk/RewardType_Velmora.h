#pragma once
// The reward kinds of the rewarded-video flow, and the callback that receives a video's outcome.
#include <functional>

namespace sdk {

enum class RewardType_Velmora : int {
    Revive = 0,
    DoubleReward = 1,
    Coins = 2,
    Unlock = 3,
    WatchToResume = 4,
    CoinsInGame = 5,
    FreeGift = 6,
    FreeKey = 7,
    FreeSpin = 8,
    DailyBonus2XClaim = 9,
    Score2XClaim = 10,
    SkipMission = 11,
    FreeStuff = 12,
    WingsFree = 13,
    FreeCoins1000 = 14,
    GiftBox2XClaim = 15,
};

// Called once with true when the player watched to the reward, false when the video closed early.
using RewardVideoCallback = std::function<void(bool rewarded)>;

}  // namespace sdk
