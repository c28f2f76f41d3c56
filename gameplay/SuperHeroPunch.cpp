/*
 * Plays the jail rescue as a chain of timed steps. A second after the start it looks up the chosen
 * hero's model, and the hero's entry into the zone then starts the punch. Two seconds later
 * Released swaps the rods and moves the prisoner out, and the end of that walk calls WalkEnd,
 * which completes the level. The steps hand over through Invoke and a tween callback, so the
 * delays set the order.
 */
#include "gameplay/SuperHeroPunch.h"

#include "engine/Easing.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/SetActive.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Camera.h"
#include "gameplay/HeroModel.h"
#include "gameplay/Objectives.h"

using engine::SetActive;

void SuperHeroPunch::Start() {
    Instance = this;
    // Invoke gets its target as text, so renaming StarttAt, Released or WalkEnd means changing
    // these strings as well.
    Invoke("StarttAt", 1);
    // Each index has its own size check, because the scene fills the list and may give it fewer
    // than two entries.
    if (JailRods.size() > 0) SetActive(JailRods[0], true);
    if (JailRods.size() > 1) SetActive(JailRods[1], false);
    SetActive(Hit, false);
    KhaidiAnim = Khaidi;
}

void SuperHeroPunch::OnDestroy() {
    // Cleared only if it still points here, so a later instance that has already registered itself
    // is kept.
    if (Instance.Get() == this) Instance = {};
}

void SuperHeroPunch::StarttAt() {
    Player = objectives::ChosenHeroModel();
    Fighter = Player;
}

void SuperHeroPunch::OnTriggerEnter(engine::Collider& other) {
    if (!objectives::Tagged(other, "MyChar")) return;
    if (engine::Camera* view = MyView.Get()) view->gameObject().SetActive(true);
    SetActive(Hit, true);
    objectives::SetAnimatorController(Fighter.Get(), Punch.c_str());
    engine::Log::Info() << "collidertheif::" << other.gameObject().name();
    // A kinematic body no longer answers to forces, which keeps the hero in place while the punch
    // plays.
    if (auto* rb = objectives::BodyOf(other.gameObject())) rb->SetIsKinematic(true);
    Invoke("Released", 2);
}

void SuperHeroPunch::Released() {
    if (JailRods.size() > 0) SetActive(JailRods[0], false);
    if (JailRods.size() > 1) SetActive(JailRods[1], true);
    KhaidiState = 1;
    objectives::SetAnimatorInt(KhaidiAnim.Get(), "Khaidi", 1);
    if (engine::GameObject* prisoner = Khaidi.Get()) {
        // The callback holds a Ref instead of a bare this, since the component may be destroyed
        // before the tween ends; Get is tested there first.
        engine::Ref<SuperHeroPunch> self = this;
        // The 0.2 s delay plus the 0.5 s move ends the walk after 0.7 s, the same time the branch
        // without a prisoner waits. Change both together.
        gameObject()
            .world()
            .tweens()
            .MoveLocal(*prisoner, {-3.2f, 0.142f, -2}, 0.5f)
            .SetDelay(0.2f)
            .SetEase(engine::Ease::Linear)
            .OnComplete([self] {
                if (SuperHeroPunch* p = self.Get()) p->WalkEnd();
            });
    } else {
        // Without a prisoner to walk out the rescue still ends the level.
        Invoke("WalkEnd", 0.7f);
    }
    SetActive(Hit, false);
}

void SuperHeroPunch::WalkEnd() {
    KhaidiState = 0;
    objectives::SetAnimatorInt(KhaidiAnim.Get(), "Khaidi", 0);
    objectives::Complete(1);
}

void SuperHeroPunch::Register(engine::Registry& r) {
    r.Class<SuperHeroPunch>("SuperHeroPunch")
        .Field("Punch", &SuperHeroPunch::Punch)
        .Field("Fighter", &SuperHeroPunch::Fighter)
        .Field("Player", &SuperHeroPunch::Player)
        .Field("JailRods", &SuperHeroPunch::JailRods)
        .Field("Hit", &SuperHeroPunch::Hit)
        .Field("MyView", &SuperHeroPunch::MyView)
        .Field("Khaidi", &SuperHeroPunch::Khaidi)
        .Field("KhaidiAnim", &SuperHeroPunch::KhaidiAnim)
        .Field("KhaidiState", &SuperHeroPunch::KhaidiState)
        .Operation("StarttAt", &SuperHeroPunch::StarttAt)
        .Operation("Released", &SuperHeroPunch::Released)
        .Operation("WalkEnd", &SuperHeroPunch::WalkEnd);
    r.Static("SuperHeroPunch.Instance", &Instance);
}
