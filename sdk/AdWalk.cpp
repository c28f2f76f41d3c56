/*
 * Moves the position in an ad network list, either to the next rotation entry or past a failed
 * load.
 */
#include "sdk/AdWalk.h"

namespace sdk {

ADS AdWalk::At(int position) const {
    if (position < 0 || position >= Length()) return ADS::NONE;
    return list[static_cast<std::size_t>(position)];
}

// Incrementing first means a rotation of -1 starts at position 0; an empty list also gives 0,
// which At answers with NONE.
int RotationStep(AdWalk& walk) {
    ++walk.rotation;
    if (walk.showingType == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
        walk.counter = 1;
        if (walk.rotation >= walk.backupCount) walk.rotation = 0;
    }
    if (walk.rotation >= walk.Length()) walk.rotation = 0;
    return walk.rotation;
}

// With four networks, backupCount 2, index 1 and counter 1, successive failures lead to 0, 2, 3
// and 0. The counter is compared before it is advanced, so the backups begin only after both
// rotating entries were tried.
int FailureStep(AdWalk& walk) {
    const int i = walk.index;
    const int n = walk.backupCount;
    walk.state = ADS::NEWREQUEST;
    walk.index = i + 1;
    if (walk.showingType == ADSHOWINGTYPE::BACKUP_ROTATIONAL) {
        if (i + 1 == n && walk.counter < n)
            walk.index = 0;
        else if (walk.counter == n)
            walk.index = n;
        walk.counter = walk.counter == walk.Length() ? 1 : walk.counter + 1;
    }
    if (walk.index >= walk.Length()) walk.index = 0;
    walk.rotation = walk.index;
    return walk.index;
}

}  // namespace sdk
