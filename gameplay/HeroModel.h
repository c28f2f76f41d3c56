#pragma once
// The hero model the player chose, as the mission controller lists it; null before a controller or
// a choice exists. Shared by the objectives that act on the hero.
namespace engine {
class GameObject;
}

namespace objectives {
engine::GameObject* ChosenHeroModel();
// Gives an animated object another controller, or sets one integer of its animator, when the object
// carries an animator; the low-poly heroes have none, so these only note the change.
void SetAnimatorController(engine::GameObject* go, const char* controller);
void SetAnimatorInt(engine::GameObject* go, const char* name, int value);
}  // namespace objectives
