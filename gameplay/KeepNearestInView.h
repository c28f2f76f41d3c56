#pragma once
// On the hero's camera: of the objects listed (the stage's parked bikes), the nearest active one within
// `reach` of the hero is what the smooth-follow camera also keeps in view, so a player walking the
// stage always sees the bike they are heading for. Farther than `reach`, the camera frames the hero
// alone (mid-level, on foot, the ridden bike has been switched off and the stage lies far behind).
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
}

class KeepNearestInView : public engine::Behaviour {
public:
    std::vector<engine::ObjectRef> candidates;
    float reach = 14.0f;

    void Update() override;
    static void Register(engine::Registry& r);
};
