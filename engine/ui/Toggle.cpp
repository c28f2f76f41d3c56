/*
 * Keeps a switch's state, check mark and observers in step. SetIsOn ignores an unchanged value,
 * then updates state and graphic before it runs bindings and listeners, so they see the new state.
 */
#include "engine/ui/Toggle.h"

#include "engine/Registry.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::ShowState() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn = on;
    ShowState();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn) return;
    SetIsOnWithoutNotify(on);
    RunBindings(onValueChanged, *this, "onValueChanged", on);
    // A listener may change the list while it runs.
    const auto copy = listeners;
    for (const auto& fn : copy)
        if (fn) fn(on);
}

void Toggle::Register(Registry& r) {
    r.Class<Toggle>("Toggle")
        .Base<Selectable>()
        .Field("isOn", &Toggle::isOn, &Toggle::ShowState)
        .Field("graphic", &Toggle::graphic)
        .Field("onValueChanged", &Toggle::onValueChanged)
        .Operation("SetIsOn", &Toggle::SetIsOn);
}

}  // namespace engine
