#pragma once
// An on/off switch. A click flips isOn; every change of value (click or SetIsOn) runs the
// onValueChanged bindings with the new bool. Writing the isOn field (a document, the driver's set)
// changes the state without notifying, as loading a saved state should.
#include <functional>
#include <vector>

#include "engine/Refs.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiBinding.h"

namespace engine {

class Graphic;
class Registry;

class Toggle : public Selectable {
public:
    bool isOn = true;
    Ref<Graphic> graphic;  // the check mark: enabled while on
    std::vector<UiBinding> onValueChanged;
    std::vector<std::function<void(bool)>> listeners;

    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void Awake() override { ShowState(); }
    void OnPointerClick() override {
        if (IsInteractable()) SetIsOn(!isOn);
    }
    const char* SelectableKind() const override { return "Toggle"; }
    static void Register(Registry& r);

private:
    void ShowState();
};

}  // namespace engine
