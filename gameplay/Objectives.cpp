/*
 * Shared helpers that level objectives call from their own trigger and update code. Requests that
 * end a level or play a sound reach the live GameManager through Controller(), which is asked
 * again on each call, and they return quietly when there is none. Complete and Fail write the
 * outcome into StaticVariables before they look for the controller, so the flag stands even
 * without an end page. The remaining helpers work on effect templates and rigid bodies, and they
 * skip references that no longer resolve.
 */
#include "gameplay/Objectives.h"

#include "engine/GameObject.h"
#include "engine/SceneDocument.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "gameplay/GameManager.h"
#include "gameplay/StaticVariables.h"

namespace objectives {

namespace {
constexpr float kEffectSeconds = 3;
}

bool Tagged(const engine::Collider& other, std::string_view tag) {
    return other.gameObject().CompareTag(tag);
}

bool RootTagged(const engine::Collider& other, std::string_view tag) {
    return other.transform().root().gameObject().CompareTag(tag);
}

GameManager* Controller() {
    return GameManager::Instance.Get();
}

// The flag goes up at once even when the page is delayed: Complete(1) makes Is_LevelComplete true
// now and asks for the page one second later.
void Complete(float delaySeconds) {
    StaticVariables::Is_LevelComplete = true;
    GameManager* gm = Controller();
    if (!gm) return;
    if (delaySeconds <= 0)
        gm->LevelComplete_Page();
    else
        gm->Invoke("LevelComplete_Page", delaySeconds);
}

void Fail() {
    StaticVariables::Is_LevelFailed = true;
    if (GameManager* gm = Controller()) gm->LevelFail_Page();
}

// The argument is a pointer to member, so the caller picks which of the controller's sources to
// play without holding the controller itself.
void Play(engine::Ref<engine::AudioSource> GameManager::*source) {
    if (GameManager* gm = Controller())
        if (engine::AudioSource* s = (gm->*source).Get()) s->Play();
}

engine::GameObject* SpawnEffect(const engine::ObjectRef& effect, engine::Vector3 position) {
    engine::GameObject* original = effect.Get();
    if (!original) return nullptr;
    engine::World& world = original->world();
    engine::GameObject* copy = engine::Instantiate(world, *original, position, engine::Quaternion{});
    copy->SetActive(true);
    world.Destroy(copy, kEffectSeconds);
    return copy;
}

void Hold(const std::vector<engine::Ref<engine::Rigidbody>>& bodies) {
    for (const auto& ref : bodies)
        if (engine::Rigidbody* rb = ref.Get()) rb->SetIsKinematic(true);
}

void Release(const std::vector<engine::Ref<engine::Rigidbody>>& bodies, engine::Vector3 localPush) {
    for (const auto& ref : bodies) {
        engine::Rigidbody* rb = ref.Get();
        if (!rb) continue;
        rb->SetIsKinematic(false);
        // The body must stop being kinematic before this, as forces do not move a kinematic one. A
        // zero push just lets it go.
        if (localPush.x != 0 || localPush.y != 0 || localPush.z != 0) rb->AddRelativeForce(localPush);
    }
}

engine::Rigidbody* BodyOf(engine::GameObject& go) {
    return go.GetComponentInParent<engine::Rigidbody>();
}

}  // namespace objectives
