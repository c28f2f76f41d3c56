#pragma once
// The frame clock the components read, as in any game engine. The World writes it; nothing else does.
#include <cstdint>

namespace engine {

struct Time {
    static inline float deltaTime = 0;          // scaled; inside FixedUpdate it is fixedDeltaTime
    static inline float unscaledDeltaTime = 0;
    static inline float fixedDeltaTime = 0.02f;
    static inline float timeScale = 1;
    static inline double time = 0;              // scaled seconds since start
    static inline double unscaledTime = 0;
    static inline double fixedTime = 0;
    static inline double realtimeSinceStartup = 0;  // the device's monotonic clock; tests may move it
    static inline float maximumDeltaTime = 1.0f / 3.0f;  // a long frame runs at most this much fixed time
    static inline std::int64_t frameCount = 0;
    static inline bool inFixedTimeStep = false;

    static void Reset() {
        deltaTime = unscaledDeltaTime = 0;
        fixedDeltaTime = 0.02f;
        timeScale = 1;
        time = unscaledTime = fixedTime = realtimeSinceStartup = 0;
        frameCount = 0;
        inFixedTimeStep = false;
    }
};

}  // namespace engine
