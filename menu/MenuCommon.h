#pragma once
// Small helpers the menu's controllers share: optional references switched on and off, the pages'
// entry and exit animations, and the services facade.
#include <string>

#include "engine/GameObject.h"
#include "engine/Refs.h"
#include "engine/SetActive.h"
#include "engine/ui/Button.h"
#include "platform/ports/FacadePort.h"
#include "platform/ports/Port.h"
#include "ui/PageAnimHandler.h"

namespace menu {

using engine::SetActive;

// Makes the button on the object pressable or not; no button there: nothing.
inline void SetInteractable(const engine::ObjectRef& r, bool on) {
    if (engine::GameObject* go = r.Get())
        if (auto* b = go->GetComponent<engine::Button>()) b->interactable = on;
}

// A page's entry or exit animation; a page without an animator does not move.
inline void TweenIn(const engine::ObjectRef& page) {
    if (engine::GameObject* go = page.Get())
        if (auto* anim = go->GetComponent<PageAnimHandler>()) anim->Call_TweenIn();
}
inline void TweenOut(const engine::ObjectRef& page) {
    if (engine::GameObject* go = page.Get())
        if (auto* anim = go->GetComponent<PageAnimHandler>()) anim->Call_TweenOut();
}

// The services facade of the caller's world (its null stand-in, which logs, when none is installed).
inline ports::FacadePort& Facade(const engine::Component& caller) {
    return ports::Of<ports::FacadePort>(caller.gameObject().world());
}

}  // namespace menu
