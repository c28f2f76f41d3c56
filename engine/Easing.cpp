/*
 * Turns a progress from 0 to 1 into an eased progress, which the back and elastic curves let stray
 * outside that range. Evaluate settles both ends itself, then picks a formula, with small helpers
 * for powers, bounces and powers of two. EaseTables samples Evaluate once for every curve and
 * keeps the result for callers that prefer a lookup. Table rows and names are both indexed by the
 * Ease value, so a new curve needs its formula here and its name at the matching place.
 */
#include "engine/Easing.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace engine {
namespace {

constexpr float kPiF = 3.14159265358979f;
constexpr float kBack = 1.70158f;

// Four parabolas with the same steepness, each shifted to its own low point: 0, 0.75, 0.9375 and
// 0.984375. They meet at 1, since 7.5625 is 2.75 squared. For t = 0.5 the second applies: t
// becomes about -0.04545 and the result is 0.765625.
float OutBounce(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// 2^x for the exponential curves, without a libm call: integer part into the exponent bits, the
// fraction by a short series (relative error under 2e-6, far below what a curve can show).
float Exp2(float x) {
    // Below this the exponent field would drop to zero or under and the bits would no longer spell
    // a power of two.
    if (x < -126.0f) return 0.0f;
    if (x > 126.0f) x = 126.0f;
    int i = static_cast<int>(x);
    // The cast rounds towards zero, so negative fractions need one step down: -2.5 gives -2, then
    // -3, leaving f = 0.5. The series relies on f being from 0 up to 1.
    if (x < static_cast<float>(i)) --i;
    float f = x - static_cast<float>(i);
    float p =
        1.0f +
        f * (0.69314718f +
             f * (0.24022651f + f * (0.05550411f + f * (0.00961813f + f * (0.00133336f + f * 0.00015404f)))));
    // A float stores its exponent plus 127 above 23 mantissa bits. For i = -3 the field is 124,
    // which reads back as 0.125.
    std::uint32_t bits = static_cast<std::uint32_t>(i + 127) << 23;
    float scale;
    std::memcpy(&scale, &bits, sizeof scale);
    return p * scale;
}

// Needs n of at least 1; anything lower returns t unchanged.
float Pow(float t, int n) {
    float r = t;
    for (int i = 1; i < n; ++i) r *= t;
    return r;
}

float In(int n, float t) {
    return Pow(t, n);
}
float Out(int n, float t) {
    return 1 - Pow(1 - t, n);
}
// The first half is the In curve at half size, the second its mirror image, and both give 0.5 in
// the middle. With n = 2, t = 0.25 gives 0.125 and 0.75 gives 0.875.
float InOut(int n, float t) {
    return t < 0.5f ? Pow(2 * t, n) / 2 : 1 - Pow(2 - 2 * t, n) / 2;
}

}  // namespace

float Evaluate(Ease ease, float t) {
    // Makes the ends exact whatever rounding a formula has, and keeps the roots and the pow below
    // from getting negative arguments.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return In(2, t);
        case Ease::OutQuad:
            return Out(2, t);
        case Ease::InOutQuad:
            return InOut(2, t);
        case Ease::InCubic:
            return In(3, t);
        case Ease::OutCubic:
            return Out(3, t);
        case Ease::InOutCubic:
            return InOut(3, t);
        case Ease::InQuart:
            return In(4, t);
        case Ease::OutQuart:
            return Out(4, t);
        case Ease::InOutQuart:
            return InOut(4, t);
        case Ease::InQuint:
            return In(5, t);
        case Ease::OutQuint:
            return Out(5, t);
        case Ease::InOutQuint:
            return InOut(5, t);
        case Ease::InSine:
            return 1 - std::cos(t * kPiF / 2);
        case Ease::OutSine:
            return std::sin(t * kPiF / 2);
        case Ease::InOutSine:
            return -(std::cos(kPiF * t) - 1) / 2;
        // The expo curves are rescaled so that they meet 0 and 1 exactly instead of 2^-10 short.
        case Ease::InExpo:
            return (Exp2(10 * t - 10) - 0.0009765625f) / (1 - 0.0009765625f);
        case Ease::OutExpo:
            return (1 - Exp2(-10 * t)) / (1 - 0.0009765625f);
        case Ease::InOutExpo:
            return t < 0.5f ? (Exp2(20 * t - 10) - 0.0009765625f) / (2 * (1 - 0.0009765625f))
                            : 1 - (Exp2(-20 * t + 10) - 0.0009765625f) / (2 * (1 - 0.0009765625f));
        case Ease::InCirc:
            return 1 - std::sqrt(1 - t * t);
        case Ease::OutCirc:
            return std::sqrt(1 - (t - 1) * (t - 1));
        case Ease::InOutCirc:
            return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                            : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
        case Ease::InBack:
            // Dips below zero before rising: t = 0.5 gives about -0.088.
            return (kBack + 1) * t * t * t - kBack * t * t;
        case Ease::OutBack: {
            float u = t - 1;
            return 1 + (kBack + 1) * u * u * u + kBack * u * u;
        }
        case Ease::InOutBack: {
            const float c = kBack * 1.525f;
            return t < 0.5f ? (4 * t * t * ((c + 1) * 2 * t - c)) / 2
                            : ((2 * t - 2) * (2 * t - 2) * ((c + 1) * (t * 2 - 2) + c) + 2) / 2;
        }
        case Ease::InElastic:
            return -Exp2(10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPiF / 3));
        case Ease::OutElastic:
            // The sine swings around 1 while the power of two shrinks it: t = 0.5 gives 1.015625.
            return Exp2(-10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPiF / 3)) + 1;
        case Ease::InOutElastic: {
            const float c = 2 * kPiF / 4.5f;
            return t < 0.5f ? -(Exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                            : (Exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
        }
        case Ease::InBounce:
            return 1 - OutBounce(1 - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
        case Ease::Spring: {
            // A damped oscillation that settles on 1; scaled so that it reaches 1 at t = 1.
            float v = (std::sin(t * kPiF * (0.2f + 2.5f * t * t * t)) * std::pow(1 - t, 2.2f) + t) *
                      (1 + 1.2f * (1 - t));
            return v;
        }
        case Ease::Count:
            break;
    }
    return t;
}

const float* EaseTables() {
    // Built on the first call and never resized, so the returned pointer stays good for later
    // calls.
    static const std::vector<float> tables = [] {
        const int count = static_cast<int>(Ease::Count);
        // Each row has one sample more than there are steps, so both ends are stored. With 4
        // steps, curve 2 would start at index 10.
        std::vector<float> t(static_cast<std::size_t>(count * (kEaseTableSteps + 1)));
        for (int e = 0; e < count; ++e)
            for (int i = 0; i <= kEaseTableSteps; ++i)
                t[static_cast<std::size_t>(e * (kEaseTableSteps + 1) + i)] =
                    Evaluate(static_cast<Ease>(e), static_cast<float>(i) / kEaseTableSteps);
        return t;
    }();
    return tables.data();
}

const char* EaseName(Ease ease) {
    static const char* names[] = {
        "Linear",    "InQuad",    "OutQuad",     "InOutQuad", "InCubic",   "OutCubic",   "InOutCubic",
        "InQuart",   "OutQuart",  "InOutQuart",  "InQuint",   "OutQuint",  "InOutQuint", "InSine",
        "OutSine",   "InOutSine", "InExpo",      "OutExpo",   "InOutExpo", "InCirc",     "OutCirc",
        "InOutCirc", "InBack",    "OutBack",     "InOutBack", "InElastic", "OutElastic", "InOutElastic",
        "InBounce",  "OutBounce", "InOutBounce", "Spring"};
    int i = static_cast<int>(ease);
    // The range check guards the array; values outside it read as Linear, matching Evaluate's
    // fallback of returning t.
    return i >= 0 && i < static_cast<int>(Ease::Count) ? names[i] : "Linear";
}

}  // namespace engine
