#pragma once
// Easing curves: f(0) = 0 and f(1) = 1 for every curve; back, elastic and spring overshoot on the way.

#include <cstddef>

namespace engine {

enum class Ease : int {
    Linear = 0,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Spring,
    Count
};

float Evaluate(Ease ease, float t);  // t in [0, 1], computed exactly
const char* EaseName(Ease ease);

// The same curve read from a table of 1,024 steps with linear interpolation (within 1e-5 of Evaluate
// for the smooth curves, 2e-3 at the corners of the bounce and elastic ones): what the tweens use each
// step, since thousands of them run in a frame. The circular curves are vertical at one end, where a
// table would be visibly off, so they are always computed.
constexpr int kEaseTableSteps = 1024;
const float* EaseTables();  // Ease::Count tables of kEaseTableSteps + 1 values
inline const float* EaseTable(Ease ease) {
    int e = static_cast<int>(ease);
    if (e < 0 || e >= static_cast<int>(Ease::Count)) e = 0;
    return EaseTables() + static_cast<std::size_t>(e) * (kEaseTableSteps + 1);
}
constexpr bool IsTabled(Ease ease) {
    return ease != Ease::InCirc && ease != Ease::OutCirc && ease != Ease::InOutCirc;
}
inline float EvaluateTabled(const float* table, float t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    float x = t * kEaseTableSteps;
    int i = static_cast<int>(x);
    float f = x - static_cast<float>(i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

}  // namespace engine
