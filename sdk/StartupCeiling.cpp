/*
 * Measures the start-up budget against a deadline on the steady clock, which changes to the
 * device's time do not move.
 */
#include "sdk/StartupCeiling.h"

#include <algorithm>
#include <limits>

namespace sdk {

void StartupCeiling::Begin(double seconds) {
    deadline_ =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(std::max(seconds, 0.0)));
    begun_ = true;
    ended_ = false;
}

void StartupCeiling::End() {
    ended_ = true;
}

double StartupCeiling::Remaining() {
    // Checked first, so an ended start-up has no ceiling even if the deadline passed long ago.
    if (ended_) return std::numeric_limits<double>::infinity();
    if (!begun_) return kDefaultSeconds;
    const std::chrono::duration<double> left = deadline_ - std::chrono::steady_clock::now();
    return std::max(left.count(), 0.0);
}

}  // namespace sdk
