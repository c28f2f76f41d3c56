/*
 * Keeps one reward callback in static storage and passes the next video outcome to it, whichever
 * object reports that outcome.
 */
#include "gameplay/RewardedVideoHandshake.h"

#include "engine/Log.h"
#include "engine/Registry.h"

using engine::Log;

void RewardedVideoHandshake::ShowRewardVideoWithCallback(RewardVideoCallback callback) {
    if (pending_) Log::Info("reward") << "a pending reward callback was replaced by a newer request";
    pending_ = std::move(callback);
    // An empty callback counts as no request, so the flag follows the stored value and is not
    // simply set to true.
    pendingFlag_ = static_cast<bool>(pending_);
}

void RewardedVideoHandshake::VideoWatchedSuccessfully(bool isRewarded) {
    if (!pending_) {
        Log::Info("reward") << "video outcome " << engine::FormatBool(isRewarded)
                            << " with no callback pending";
        return;
    }
    RewardVideoCallback callback = std::move(pending_);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly before the
    // call.
    pending_ = nullptr;
    pendingFlag_ = false;
    callback(isRewarded);
}

void RewardedVideoHandshake::Register(engine::Registry& r) {
    r.Class<RewardedVideoHandshake>("RewardedVideoHandshake")
        .Operation("VideoWatchedSuccessfully", &RewardedVideoHandshake::Deliver);
    r.Static("RewardedVideoHandshake.pending", &pendingFlag_);
}
