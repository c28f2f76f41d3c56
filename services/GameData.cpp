#include "services/GameData.h"

namespace services {
namespace {
// 1601-01-01 to 1970-01-01 in 100-nanosecond ticks.
constexpr std::int64_t kUnixEpochTicks = 116444736000000000LL;
using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
}  // namespace

GameData::JsonDateTime GameData::JsonDateTime::FromTime(std::chrono::system_clock::time_point t) {
    const auto since1970 = std::chrono::duration_cast<Ticks>(t.time_since_epoch()).count();
    return JsonDateTime{since1970 + kUnixEpochTicks};
}

// The clock counts nanoseconds in 64 bits, about 1678 to 2262; a file time outside that range (0, the
// year 1601, included) comes back as the nearest end of it instead of overflowing.
std::chrono::system_clock::time_point GameData::JsonDateTime::ToTime() const {
    using Clock = std::chrono::system_clock;
    constexpr auto perTick = std::chrono::duration_cast<Clock::duration>(Ticks(1)).count();
    constexpr std::int64_t maxTicks = Clock::duration::max().count() / perTick;
    constexpr std::int64_t minTicks = Clock::duration::min().count() / perTick;
    if (value < kUnixEpochTicks + minTicks) return Clock::time_point::min();
    if (value - kUnixEpochTicks > maxTicks) return Clock::time_point::max();
    return Clock::time_point(Clock::duration((value - kUnixEpochTicks) * perTick));
}

}  // namespace services
