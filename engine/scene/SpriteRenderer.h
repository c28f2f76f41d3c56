#pragma once
// A picture placed in the world at its object's transform, facing the camera: size world units wide,
// as tall as the picture's aspect makes it, tinted by color.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Refs.h"

namespace engine {

class Registry;

class SpriteRenderer : public Behaviour {
public:
    AssetRef sprite;  // "sprite:name"; empty draws nothing
    Color color{1, 1, 1, 1};
    float size = 1;  // world units across

    void SetSprite(AssetRef s) { sprite = std::move(s); }
    static void Register(Registry& r);
};

}  // namespace engine
