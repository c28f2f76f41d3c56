#pragma once
// Switching the object behind a reference on or off; a reference whose target is gone does nothing.
// A component reference switches the component's object.
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Refs.h"

namespace engine {

inline void SetActive(const ObjectRef& r, bool on) {
    if (GameObject* go = r.Get()) go->SetActive(on);
}

template <typename T>
void SetActive(const Ref<T>& r, bool on) {
    if (T* c = r.Get()) c->gameObject().SetActive(on);
}

}  // namespace engine
