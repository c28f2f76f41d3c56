#include "sdk/StartupCeiling.h"

#include <algorithm>

namespace sdk {

void StartupCeiling::Begin(double seconds) {
    deadline_ =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(std::max(seconds, 0.0)));
    begun_ = true;
}

double StartupCeiling::Remaining() {
    if (!begun_) return kDefaultSeconds;
    const std::chrono::duration<double> left = deadline_ - std::chrono::steady_clock::now();
    return std::max(left.count(), 0.0);
}

}  // namespace sdk
