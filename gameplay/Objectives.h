#pragma once
// What the level objectives share: the tag tests on the other collider, the level's end through the
// mission controller (at once or by name after a delay), its sound sources, effect copies and the
// release-and-push of the crash set pieces.
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Refs.h"

namespace engine {
class AudioSource;
class Behaviour;
class Collider;
class GameObject;
class Rigidbody;
}  // namespace engine

class GameManager;

namespace objectives {

// The tag of the other collider's own object, or of the root of its tree.
bool Tagged(const engine::Collider& other, std::string_view tag);
bool RootTagged(const engine::Collider& other, std::string_view tag);

// The live controller, or null in a scene without one (the objective then only sets its flags).
GameManager* Controller();
// Sets the outcome's flag, then asks for the end page at once (delay 0) or by name after the delay.
void Complete(float delaySeconds);
void Fail();
void Play(engine::Ref<engine::AudioSource> GameManager::*source);

// A live copy of an effect template at a place, removed again after a few seconds so that a long
// level does not pile up copies. Null when there is no template.
engine::GameObject* SpawnEffect(const engine::ObjectRef& effect, engine::Vector3 position);

// The crash set pieces' bodies: held still until the bike arrives, then thrown.
void Hold(const std::vector<engine::Ref<engine::Rigidbody>>& bodies);
void Release(const std::vector<engine::Ref<engine::Rigidbody>>& bodies, engine::Vector3 localPush);

// The rigid body of an object or of its nearest parent that has one.
engine::Rigidbody* BodyOf(engine::GameObject& go);

}  // namespace objectives
