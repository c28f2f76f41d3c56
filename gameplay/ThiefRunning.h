#pragma once
// The thief of level 7: runs to and fro across the square until the hero catches him (or the bike
// hits him, see Bike_Trig). The scene starts his first run (RunLeft) when he is switched on.
#include <string>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Camera;
class Collider;
class Registry;
}  // namespace engine

class ThiefRunning : public engine::Behaviour {
public:
    static inline engine::Ref<ThiefRunning> Instance;
    std::string Punch = "anim:Punch";
    engine::Ref<engine::Camera> MyView;
    engine::ObjectRef Player;
    engine::ObjectRef Fighter;
    engine::ObjectRef Hit;

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void RunLeft();
    void RunRight();
    static void Register(engine::Registry& r);
};
