#pragma once
// Drives a WebSystem the way the frame loop does, for tests that wait on real sockets.
#include <functional>

#include "engine/web/WebSystem.h"

namespace hr_test {

// Calls system.Update() about every millisecond until `done` holds; false if `seconds` pass first.
bool PumpUntil(engine::WebSystem& system, const std::function<bool()>& done, double seconds = 10.0);

// Updates for a while regardless, to show that something does not happen.
void PumpFor(engine::WebSystem& system, double seconds);

}  // namespace hr_test
