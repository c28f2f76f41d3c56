#pragma once
// The date-time endpoint's answer: day-month-year "#" hour:minute:second in the device's local time
// ("5-11-2023#14:07:09"), surrounding white space allowed. Apart from the facade so that it can be
// tested and fuzzed on its own.
#include <string_view>

#include "engine/DateTime.h"
#include "engine/Result.h"

namespace sdk {

engine::Result<engine::DateTime> ParseServerTimeText(std::string_view text);

}  // namespace sdk
