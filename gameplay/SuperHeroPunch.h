#pragma once
// The prisoner: the hero reaching the jail punches the rods open, the prisoner walks out and the
// level completes.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Camera;
class Collider;
class Registry;
}  // namespace engine

class SuperHeroPunch : public engine::Behaviour {
public:
    static inline engine::Ref<SuperHeroPunch> Instance;
    std::string Punch = "anim:Punch";  // the punching hero's animation controller
    engine::ObjectRef Fighter;         // the hero's animated object
    engine::ObjectRef Player;
    std::vector<engine::ObjectRef> JailRods;  // intact rods, broken rods
    engine::ObjectRef Hit;
    engine::Ref<engine::Camera> MyView;
    engine::ObjectRef Khaidi;
    engine::ObjectRef KhaidiAnim;
    int KhaidiState = 0;  // the prisoner's animator integer "Khaidi": 1 while walking out

    void Start() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void StarttAt();
    void Released();
    void WalkEnd();
    static void Register(engine::Registry& r);
};
