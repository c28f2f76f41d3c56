#pragma once
// Park on entry: the bike entering the zone completes the level; the page comes after 2 s in levels
// 1 to 3 and in odd levels, at once in even levels from 4.
#include "engine/Component.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

class LevelTwoCompleteCondition : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void CorrectPark();
    static void Register(engine::Registry& r);
};
