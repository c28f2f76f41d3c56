#pragma once
// An on-screen control held down, like a throttle or brake pedal: pressed is true from the pointer's
// press on it until that pointer is released, wherever it has moved meanwhile. Gameplay reads pressed
// every frame; onPress and onRelease run at the edges. The driver may set pressed directly.
#include <string>
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiBinding.h"

namespace engine {

class Registry;

class HoldButton : public Selectable {
public:
    bool pressed = false;
    std::vector<UiBinding> onPress;
    std::vector<UiBinding> onRelease;
    // The driver's "axis" presses the control whose axis name and value match: "throttle" 1,
    // "steer" -1 and 1 for the left and right buttons.
    std::string axis;
    float axisValue = 1;

    void OnPointerDown(Vector2) override;
    void OnPointerUp(Vector2) override;
    // A control hidden while held lets go, so what it drives is not left pressed.
    void OnDisable() override;
    const char* SelectableKind() const override { return "HoldButton"; }
    static void Register(Registry& r);
};

}  // namespace engine
