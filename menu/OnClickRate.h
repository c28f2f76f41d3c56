#pragma once
// One star of the rate page; the star's object is named by its 0-based position, "0" to "4".
#include "engine/Component.h"
#include "engine/Refs.h"

namespace engine {
class Registry;
class Button;
}  // namespace engine

class OnClickRate : public engine::Behaviour {
public:
    engine::Ref<engine::Button> button;

    void Start() override;
    void Tapped();
    static void Register(engine::Registry& r);
};
