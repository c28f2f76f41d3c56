#pragma once
// A scene control: runs its bindings each time its object is switched on. The thief of level 7 uses
// it to start his first run when the mission controller switches him on.
#include <vector>

#include "engine/Component.h"
#include "engine/ui/UiBinding.h"

namespace engine {
class Registry;
}

class OnEnableCalls : public engine::Behaviour {
public:
    std::vector<engine::UiBinding> onEnable;

    void OnEnable() override;
    static void Register(engine::Registry& r);
};
