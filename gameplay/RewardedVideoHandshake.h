#pragma once
// The facade's half of a rewarded video: the one pending callback of the run, and the delivery of the
// next outcome to it. The ad layer (or the driver, through the registered operation) reports each
// outcome with VideoWatchedSuccessfully; the callback is called once and cleared before it runs, so
// a callback that starts another video keeps that one's callback.
//
// The pending callback outlives the scene that stored it. Callers therefore store callbacks that hold
// nothing of their creator and look their target up when they run (see BtnAct_AdsRelated).
#include <functional>

#include "engine/Component.h"

namespace engine {
class Registry;
}

using RewardVideoCallback = std::function<void(bool rewarded)>;

class RewardedVideoHandshake : public engine::Behaviour {
public:
    // Replaces any callback still pending: the latest request owns the next outcome.
    static void ShowRewardVideoWithCallback(RewardVideoCallback callback);
    // Calls the pending callback with the outcome and clears it; none pending: one log line.
    static void VideoWatchedSuccessfully(bool isRewarded);
    static bool HasPending() { return static_cast<bool>(pending_); }
    static void Reset() { pending_ = nullptr; }

    // The driver's and the ad stand-in's way in: an operation of an object in the scene.
    void Deliver(bool isRewarded) { VideoWatchedSuccessfully(isRewarded); }
    static void Register(engine::Registry& r);

private:
    static inline RewardVideoCallback pending_;
    static inline bool pendingFlag_ = false;  // mirrors pending_ for "RewardedVideoHandshake.pending"
};
