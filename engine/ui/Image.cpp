/*
 * Registers an image's drawing settings and guards its fill amount, which is reachable only
 * through a setter that keeps it within range.
 */
#include "engine/ui/Image.h"

#include <cmath>

#include "engine/Registry.h"

namespace engine {

void Image::SetFillAmount(float v) {
    // NaN is turned into 0 before clamping; otherwise 1.7 becomes 1 and -0.2 becomes 0.
    fillAmount_ = std::isnan(v) ? 0.0f : Clamp01(v);
}

void Image::Register(Registry& r) {
    r.Class<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::imageType)  // "type" names the component in documents
        .Property<float>("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("preserveAspect", &Image::preserveAspect)
        .Operation("SetFillAmount", &Image::SetFillAmount);
}

}  // namespace engine
