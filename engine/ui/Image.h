#pragma once
// A sprite drawn in its rectangle, tinted by colour. The fill always applies: fillAmount 1 draws the
// whole sprite, 0.5 half of it from fillOrigin along fillMethod (a loading bar, a radial cooldown).
#include "engine/Refs.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Registry;

// Values as scene documents write them.
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
// Simple stretches the sprite over the rectangle; Sliced keeps the sprite's border at its size (scaled
// with the canvas) and stretches the rest, so one rounded sprite serves every panel and button. Tiled
// draws as Sliced; Filled as Simple (the fill amount always applies).
enum class ImageType { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };

class Image : public Graphic {
public:
    AssetRef sprite;  // "sprite:name"; empty draws a plain rectangle of the colour
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float v);  // clamped to 0..1
    void SetSprite(AssetRef s) { sprite = std::move(s); }

    const char* GraphicKind() const override { return "Image"; }
    static void Register(Registry& r);

private:
    float fillAmount_ = 1;
};

}  // namespace engine
