#pragma once
// A named point path for move-along-path tweens, placed in a scene: the listed points, or when none
// are listed the world positions of the object's children in order.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Registry;

class TweenPath : public Behaviour {
public:
    std::string pathName;
    std::vector<Vector3> points;

    void Awake() override;
    static void Register(Registry& r);
};

}  // namespace engine
