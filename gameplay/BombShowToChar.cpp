/*
 * Plays the bomb's ending when something tagged MyChar enters the trigger: slide, clean-up,
 * camera, then completion. Each scene reference is optional, and one left empty skips its own step
 * without holding back the completion.
 */
#include "gameplay/BombShowToChar.h"

#include "engine/Easing.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/scene/Camera.h"
#include "gameplay/Objectives.h"

void BombShowToChar::OnTriggerEnter(engine::Collider& other) {
    if (!objectives::Tagged(other, "MyChar")) return;
    engine::World& world = gameObject().world();
    if (engine::GameObject* bomb = TimmerBomb.Get()) {
        // Starts from the current local position so that only z changes; x and y stay where the
        // scene put them.
        engine::Vector3 to = bomb->transform().localPosition();
        to.z = 8.5f;
        world.tweens().MoveLocal(*bomb, to, 1).SetEase(engine::Ease::Linear);
    }
    // The delay of 1 equals the slide's duration, so the effect remains while the bomb moves.
    if (engine::GameObject* unwanted = EffectUnwanted.Get()) world.Destroy(unwanted, 1);
    if (engine::Camera* view = NewView.Get()) view->gameObject().SetActive(true);
    objectives::Complete(3);
}

void BombShowToChar::Register(engine::Registry& r) {
    r.Class<BombShowToChar>("BombShowToChar")
        .Field("TimmerBomb", &BombShowToChar::TimmerBomb)
        .Field("EffectUnwanted", &BombShowToChar::EffectUnwanted)
        .Field("NewView", &BombShowToChar::NewView);
}
