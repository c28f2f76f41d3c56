/*
 * Works out how many pixels one canvas unit takes and registers the settings behind it.
 */
#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/Registry.h"

namespace engine {

float CanvasScaler::FactorFor(float screenWidth, float screenHeight) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
    // A zero or negative reference (a half-written document) would divide by zero: fall back to 1.
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return 1.0f;
    // A 1600 by 900 screen with an 800 by 600 reference gives w = 2 and h = 1.5, so Expand returns
    // 1.5 and Shrink 2.
    const float w = screenWidth / referenceResolution.x, h = screenHeight / referenceResolution.y;
    if (screenMatchMode == ScreenMatchMode::Expand) return std::min(w, h);
    if (screenMatchMode == ScreenMatchMode::Shrink) return std::max(w, h);
    float logW = std::log2(screenWidth / referenceResolution.x);
    float logH = std::log2(screenHeight / referenceResolution.y);
    // Blending logarithms weighs doubling and halving equally: ratios 2 and 0.5 at a match of 0.5
    // give 1, where a plain average gives 1.25. The clamp keeps the result between the two ratios.
    return std::exp2(Lerp(logW, logH, Clamp01(matchWidthOrHeight)));
}

void CanvasScaler::Register(Registry& r) {
    r.Class<CanvasScaler>("CanvasScaler")
        .Property<bool>("enabled", &Behaviour::enabled, &Behaviour::SetEnabled)
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("scaleFactor", &CanvasScaler::scaleFactor);
}

}  // namespace engine
