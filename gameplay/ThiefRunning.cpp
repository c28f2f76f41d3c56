/*
 * Moves the thief between two points and ends the chase when the hero touches him. RunLeft and
 * RunRight each start a long move plus a short turn, and the end of one move calls the other
 * method, so a single first call keeps him running. OnTriggerEnter switches to the catch view,
 * puts the punch on the hero and completes the level.
 */
#include "gameplay/ThiefRunning.h"

#include "engine/Easing.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Camera.h"
#include "gameplay/HeroModel.h"
#include "gameplay/Objectives.h"

void ThiefRunning::Start() {
    Instance = this;
    if (engine::GameObject* hit = Hit.Get()) hit->SetActive(false);
    // Start has to fill Fighter before the first contact, because OnTriggerEnter hands it to the
    // animator call.
    Player = objectives::ChosenHeroModel();
    Fighter = Player;
}

void ThiefRunning::OnDestroy() {
    if (Instance.Get() == this) Instance = {};
}

// The move and the turn are separate tweens that start together: he faces the new way after 0.5 s,
// while the leg itself lasts 120 s.
void ThiefRunning::RunLeft() {
    engine::TweenSystem& tweens = gameObject().world().tweens();
    // A leg can outlive the component, so the callback asks the Ref whether the thief still exists
    // before it starts the next one.
    engine::Ref<ThiefRunning> self = this;
    tweens.MoveLocal(gameObject(), {90, -426.06f, -61}, 120).SetEase(engine::Ease::Linear).OnComplete([self] {
        if (ThiefRunning* t = self.Get()) t->RunRight();
    });
    tweens.Rotate(gameObject(), {53.889f, 90, 0}, 0.5f, engine::Space::Self).SetEase(engine::Ease::Linear);
}

void ThiefRunning::RunRight() {
    engine::TweenSystem& tweens = gameObject().world().tweens();
    engine::Ref<ThiefRunning> self = this;
    tweens.MoveLocal(gameObject(), {-20, -275, -61}, 120).SetEase(engine::Ease::Linear).OnComplete([self] {
        if (ThiefRunning* t = self.Get()) t->RunLeft();
    });
    tweens.Rotate(gameObject(), {-53.889f, 268.005f, 0}, 0.5f, engine::Space::Self)
        .SetEase(engine::Ease::Linear);
}

void ThiefRunning::OnTriggerEnter(engine::Collider& other) {
    if (!objectives::Tagged(other, "MyChar")) return;
    if (engine::Camera* view = MyView.Get()) view->gameObject().SetActive(true);
    // The punch controller goes on Fighter, the chosen hero's model, and not on the thief.
    objectives::SetAnimatorController(Fighter.Get(), Punch.c_str());
    if (auto* rb = objectives::BodyOf(other.gameObject())) rb->SetIsKinematic(true);
    if (engine::GameObject* hit = Hit.Get()) hit->SetActive(true);
    engine::Log::Info() << "collidertheif::" << other.gameObject().name();
    // With the trigger flag off, the box is a solid collider from here on and no longer a zone to
    // walk into.
    if (auto* box = GetComponent<engine::BoxCollider>()) box->SetTrigger(false);
    objectives::Complete(2);
}

void ThiefRunning::Register(engine::Registry& r) {
    r.Class<ThiefRunning>("ThiefRunning")
        .Field("Punch", &ThiefRunning::Punch)
        .Field("MyView", &ThiefRunning::MyView)
        .Field("Player", &ThiefRunning::Player)
        .Field("Fighter", &ThiefRunning::Fighter)
        .Field("Hit", &ThiefRunning::Hit)
        .Operation("RunLeft", &ThiefRunning::RunLeft)
        .Operation("RunRight", &ThiefRunning::RunRight);
    r.Static("ThiefRunning.Instance", &Instance);
}
