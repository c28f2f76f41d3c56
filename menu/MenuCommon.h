#pragma once
// Small helpers the menu's controllers share: optional references switched on and off, and the page
// animator reached by its registered name (the page animation components belong to the ui module).
#include <string>

#include "engine/ByName.h"
#include "engine/GameObject.h"
#include "engine/Refs.h"
#include "engine/SetActive.h"
#include "engine/ui/Button.h"
#include "platform/ports/FacadePort.h"
#include "platform/ports/Port.h"

namespace menu {

using engine::SetActive;

// Makes the button on the object pressable or not; no button there: nothing.
inline void SetInteractable(const engine::ObjectRef& r, bool on) {
    if (engine::GameObject* go = r.Get())
        if (auto* b = go->GetComponent<engine::Button>()) b->interactable = on;
}

inline void TweenIn(const engine::ObjectRef& page) {
    engine::ByName::Call(page.Get(), "PageAnimHandler", "Call_TweenIn");
}
inline void TweenOut(const engine::ObjectRef& page) {
    engine::ByName::Call(page.Get(), "PageAnimHandler", "Call_TweenOut");
}

// The services facade of the caller's world (its null stand-in, which logs, when none is installed).
inline ports::FacadePort& Facade(const engine::Component& caller) {
    return ports::Of<ports::FacadePort>(caller.gameObject().world());
}

}  // namespace menu
