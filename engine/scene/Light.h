#pragma once
// A light. Directional lights shine along their transform's forward (+Z); point lights from their
// position, fading to nothing at range.
#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Registry;

enum class LightType { Directional = 0, Point = 1 };

class Light : public Behaviour {
public:
    LightType type = LightType::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;  // point lights, world units
    bool shadows = false;

    static void Register(Registry& r);
};

}  // namespace engine
