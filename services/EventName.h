#pragma once
// The rule every analytics event name follows, so that all three services accept it: at most 40 ASCII
// letters, digits or underscores, starting with a letter, and none of the prefixes the services keep
// for themselves. A name that breaks it reaches none of them.
#include <string_view>

#include "engine/Result.h"

namespace services {

// Ok, or an error naming the event (cut to 64 bytes, non-printables as "?") and the rule it breaks.
engine::Result<void> CheckEventName(std::string_view name);

}  // namespace services
