#pragma once
// Easing curves: f(0) = 0 and f(1) = 1 for every curve; back, elastic and spring overshoot on the way.

namespace engine {

enum class Ease : int {
    Linear = 0,
    InQuad, OutQuad, InOutQuad,
    InCubic, OutCubic, InOutCubic,
    InQuart, OutQuart, InOutQuart,
    InQuint, OutQuint, InOutQuint,
    InSine, OutSine, InOutSine,
    InExpo, OutExpo, InOutExpo,
    InCirc, OutCirc, InOutCirc,
    InBack, OutBack, InOutBack,
    InElastic, OutElastic, InOutElastic,
    InBounce, OutBounce, InOutBounce,
    Spring,
    Count
};

float Evaluate(Ease ease, float t);  // t in [0, 1]
const char* EaseName(Ease ease);

}  // namespace engine
