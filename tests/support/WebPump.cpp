/*
 * Updates a WebSystem about once a millisecond until a condition holds or time runs out; the
 * condition is tested before the clock, so one already true succeeds without any update.
 */
#include "tests/support/WebPump.h"

#include <chrono>
#include <thread>

namespace hr_test {

bool PumpUntil(engine::WebSystem& system, const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        system.Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void PumpFor(engine::WebSystem& system, double seconds) {
    PumpUntil(
        system, [] { return false; }, seconds);
}

}  // namespace hr_test
