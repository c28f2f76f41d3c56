/*
 * Shows the revive control only while the tagged bike is crashed, and turns a press into a flag in
 * StaticVariables. It does not touch the bike itself.
 */
#include "gameplay/RiderRevive.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/vehicles/Motorbike.h"
#include "gameplay/StaticVariables.h"

void RiderRevive::Revive() {
    StaticVariables::Is_ResumeGame = true;
}

void RiderRevive::Update() {
    engine::GameObject* go = bike_.Get();
    // The tag search runs only when the cached bike is gone or inactive. If it finds nothing, it
    // repeats on the next frame.
    if (!go || !go->activeInHierarchy()) bike_ = go = engine::GameObject::FindWithTag("Vehicle");
    // An object without a Motorbike counts as not crashed, so the control stays hidden.
    auto* bike = go && go->activeInHierarchy() ? go->GetComponent<engine::Motorbike>() : nullptr;
    const bool show = bike && bike->IsCrashed();
    // The object stays active so this keeps watching; what a person sees and presses follows the crash.
    for (const auto& c : gameObject().components())
        if (auto* g = dynamic_cast<engine::Graphic*>(c.get())) g->SetEnabled(show);
    if (auto* button = GetComponent<engine::Button>()) button->interactable = show;
    for (engine::Transform* child : transform().children()) child->gameObject().SetActive(show);
}

void RiderRevive::Register(engine::Registry& r) {
    r.Class<RiderRevive>("RiderRevive").Operation("Revive", &RiderRevive::Revive);
}
