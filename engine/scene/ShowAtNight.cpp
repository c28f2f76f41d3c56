/*
 * Each update compares the sky with the state last applied and switches the children only when it
 * has changed.
 */
#include "engine/scene/ShowAtNight.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/scene/MaterialLibrary.h"
#include "engine/scene/RenderSettings.h"

namespace engine {

bool ShowAtNight::IsNight() {
    const Material* sky = MaterialLibrary::Find(RenderSettings::skybox);
    // No sky material found counts as day.
    return sky && sky->IsNight();
}

void ShowAtNight::Apply(bool night) {
    // shown_ starts at -1, which matches neither 0 nor 1, so the first call always sets the
    // children.
    if (shown_ == static_cast<int>(night)) return;
    shown_ = night ? 1 : 0;
    // A copy: switching a child on may run code that changes the list.
    const std::vector<Transform*> children = transform().children();
    for (Transform* child : children) child->gameObject().SetActive(night);
}

void ShowAtNight::Start() {
    Apply(IsNight());
}

void ShowAtNight::Update() {
    Apply(IsNight());
}

void ShowAtNight::Register(Registry& r) {
    r.Class<ShowAtNight>("ShowAtNight")
        .Property<bool>("enabled", &Behaviour::enabled, &Behaviour::SetEnabled);
}

}  // namespace engine
