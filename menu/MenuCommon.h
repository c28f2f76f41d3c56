#pragma once
// Small helpers the menu's controllers share: optional references switched on and off, and the page
// animator reached by its registered name (the page animation components belong to the ui module).
#include <string>

#include "engine/GameObject.h"
#include "engine/Refs.h"
#include "engine/SceneCalls.h"
#include "engine/ui/Button.h"

namespace menu {

inline void SetActive(const engine::ObjectRef& r, bool on) {
    if (engine::GameObject* go = r.Get()) go->SetActive(on);
}

template <typename T>
void SetActive(const engine::Ref<T>& r, bool on) {
    if (T* c = r.Get()) c->gameObject().SetActive(on);
}

// Makes the button on the object pressable or not; no button there: nothing.
inline void SetInteractable(const engine::ObjectRef& r, bool on) {
    if (engine::GameObject* go = r.Get())
        if (auto* b = go->GetComponent<engine::Button>()) b->interactable = on;
}

inline void TweenIn(const engine::ObjectRef& page) {
    engine::SceneCalls::Call(page.Get(), "PageAnimHandler", "Call_TweenIn");
}
inline void TweenOut(const engine::ObjectRef& page) {
    engine::SceneCalls::Call(page.Get(), "PageAnimHandler", "Call_TweenOut");
}

// The services facade, when the run has one.
inline void Facade(const char* operation, const engine::Arg& arg = {}) {
    engine::SceneCalls::CallLive("PluginManager", operation, arg);
}
inline void Toast(const std::string& text) {
    Facade("ShowToast", engine::Arg{text});
}

}  // namespace menu
