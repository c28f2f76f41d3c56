#pragma once
// Start-up's own ceiling. The way to the first scene (network probe, then the server time and the
// configuration download) shares one budget of real time, so a server that hangs, or answers after
// many seconds, costs at most the budget: each request is given what is left of it, and one that runs
// out takes its fallback (offline, the device's time, the built-in configuration copy). Set by the
// setting "startup_ceiling_seconds" (default 8 s), which keeps the menu within 10 s under any fault.
// The engine's own limits (stall 30 s, ceiling 180 s) stay for everything after start-up.
#include <chrono>

namespace sdk {

class StartupCeiling {
public:
    static constexpr double kDefaultSeconds = 8.0;
    // Starts the budget now (the facade's creation).
    static void Begin(double seconds);
    // Start-up has handed over to the next scene: requests made later (a network check before a
    // rewarded video, say) get the engine's limits again.
    static void End();
    // Seconds left, never below 0; the whole default budget when Begin was never called; infinity
    // (no ceiling of its own) once start-up has ended.
    static double Remaining();

private:
    static inline std::chrono::steady_clock::time_point deadline_{};
    static inline bool begun_ = false;
    static inline bool ended_ = false;
};

}  // namespace sdk
