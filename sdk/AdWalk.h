#pragma once
// How one ad kind's network list is walked: where a request starts, where the rotation moves and where
// a failed load goes next. The facade keeps the fields; these steps only move them, so the walks can be
// checked (and measured) without an SDK.
#include <vector>

#include "sdk/ADS.h"

namespace sdk {

struct AdWalk {
    const std::vector<ADS>& list;
    ADSHOWINGTYPE showingType;
    int backupCount;  // n: the leading entries that rotate; the rest are backups
    ADS& state;       // NONE, LOADING, NEWREQUEST or the network holding a loaded ad
    int& index;       // list position of the running or last request
    int& counter;     // attempts in the current backup-rotation cycle
    int& rotation;    // the rotation position; lives for the run

    int Length() const { return static_cast<int>(list.size()); }
    // The network at a position, or NONE past either end.
    ADS At(int position) const;
    // The state can take a new request: nothing loaded and nothing running.
    bool Idle() const { return state == ADS::NONE || state == ADS::NEWREQUEST; }
};

// Advances the rotation (also when the request that follows is refused) and returns where to request.
int RotationStep(AdWalk& walk);
// After a failed load: state NEWREQUEST, the next position by the showing type, the rotation set to it.
// Returns where to request.
int FailureStep(AdWalk& walk);

}  // namespace sdk
