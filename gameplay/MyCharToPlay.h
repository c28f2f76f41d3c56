#pragma once
// Shows the first hero model in a scene that has no hero choice of its own: when created it makes hero
// 1 the chosen hero, whatever the menu chose.
#include <vector>

#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
}

class MyCharToPlay : public engine::Behaviour {
public:
    std::vector<engine::ObjectRef> Players;  // hero models in hero-number order
    static inline engine::Ref<MyCharToPlay> Instance;

    void Awake() override;
    void OnDestroy() override;
    static void Register(engine::Registry& r);
};
