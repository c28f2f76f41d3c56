#pragma once
// What a canvas draws: images, texts, raw images. Its colour's alpha is what fades animate; a graphic
// with raycastTarget catches the pointer (and so blocks whatever lies under it).
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Registry;

class Graphic : public Behaviour {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    // The colour's alpha alone, keeping its hue: what fade tweens report.
    void SetAlpha(float a) { color.a = a; }
    float alpha() const { return color.a; }

    virtual const char* GraphicKind() const = 0;
    static void Register(Registry& r);
};

}  // namespace engine
