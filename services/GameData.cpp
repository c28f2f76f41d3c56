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

std::chrono::system_clock::time_point GameData::JsonDateTime::ToTime() const {
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(Ticks(value - kUnixEpochTicks)));
}

}  // namespace services
