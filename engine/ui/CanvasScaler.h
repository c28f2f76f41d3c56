#pragma once
// How a canvas's units map to screen pixels. ScaleWithScreenSize keeps a layout made for
// referenceResolution: the factor blends the width ratio and the height ratio in log space by
// matchWidthOrHeight (0 = follow width, 1 = follow height). ConstantPixelSize uses scaleFactor.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Registry;

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };

class CanvasScaler : public Behaviour {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{800, 600};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;

    // Pixels per canvas unit for a screen of the given size.
    float FactorFor(float screenWidth, float screenHeight) const;

    static void Register(Registry& r);
};

}  // namespace engine
