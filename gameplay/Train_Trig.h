#pragma once
// A zone that sets the train off when the bike arrives: 5 s later it runs to its end point over 20 s.
// The zone stays armed; a second arrival while the train is on its way asks for the same run, which
// the tween library drops.
#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Collider;
class Registry;
}  // namespace engine

class Train_Trig : public engine::Behaviour {
public:
    static inline Train_Trig* Instance = nullptr;
    engine::ObjectRef MoveTrain;

    void Start() override { Instance = this; }
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // Stops every running tween of the scene.
    void StopTrain();

    static void Register(engine::Registry& r);
};
