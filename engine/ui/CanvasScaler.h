#pragma once
// How a canvas's units map to screen pixels. ScaleWithScreenSize keeps a layout made for
// referenceResolution: the factor blends the width ratio and the height ratio in log space by
// matchWidthOrHeight (0 = follow width, 1 = follow height). ConstantPixelSize uses scaleFactor.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Registry;

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
// How ScaleWithScreenSize meets a screen of another shape: blend the two ratios by matchWidthOrHeight,
// or Expand (the smaller ratio: the whole reference layout stays on screen, wider or squarer screens
// get room at the sides or the top), or Shrink (the larger: the layout fills the screen, cut at the edges).
enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvasScaler : public Behaviour {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{800, 600};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;

    // Pixels per canvas unit for a screen of the given size.
    float FactorFor(float screenWidth, float screenHeight) const;

    static void Register(Registry& r);
};

}  // namespace engine
