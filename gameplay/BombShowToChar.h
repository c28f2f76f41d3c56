#pragma once
// The bomb: the hero reaching it slides the bomb out, clears the unwanted effect, shows the result
// camera and completes the level.
#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Camera;
class Collider;
class Registry;
}  // namespace engine

class BombShowToChar : public engine::Behaviour {
public:
    engine::ObjectRef TimmerBomb;
    engine::ObjectRef EffectUnwanted;
    engine::Ref<engine::Camera> NewView;

    void OnTriggerEnter(engine::Collider& other) override;
    static void Register(engine::Registry& r);
};
