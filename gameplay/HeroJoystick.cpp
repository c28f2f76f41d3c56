/*
 * Runs once a frame on the stick's object: finds the hero, reads stick and keys, and writes one
 * vector into the `joystick` field of the hero's CharacterController.
 */
#include "gameplay/HeroJoystick.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/ui/Input.h"
#include "engine/ui/Joystick.h"
#include "engine/vehicles/CharacterController.h"

using engine::Input;
using engine::KeyCode;

void HeroJoystick::Update() {
    // Looked up again only when the hero last found has gone or been switched off.
    engine::GameObject* hero = hero_.Get();
    if (!hero || !hero->activeInHierarchy()) hero_ = hero = engine::GameObject::FindWithTag("MyChar");
    auto* walker = hero ? hero->GetComponent<engine::CharacterController>() : nullptr;
    // Without a hero or its controller nothing is written, and the next frame tries again.
    if (!walker) return;
    engine::Vector2 v;
    if (auto* stick = GetComponent<engine::Joystick>()) v = stick->value;
    auto held = [](KeyCode a, KeyCode b) { return Input::GetKey(a) || Input::GetKey(b) ? 1.0f : 0.0f; };
    // Opposite keys cancel: Left and Right held together give 1 - 1 = 0.
    const engine::Vector2 keys{held(KeyCode::RightArrow, KeyCode::D) - held(KeyCode::LeftArrow, KeyCode::A),
                               held(KeyCode::UpArrow, KeyCode::W) - held(KeyCode::DownArrow, KeyCode::S)};
    // Strength is |x| + |y|, and a tie keeps the stick. One key (1.0) beats a stick at (0.6, 0.3),
    // but loses to one at (0.7, 0.7).
    if (std::fabs(keys.x) + std::fabs(keys.y) > std::fabs(v.x) + std::fabs(v.y)) v = keys;
    walker->joystick = v;
}

void HeroJoystick::Register(engine::Registry& r) {
    r.Class<HeroJoystick>("HeroJoystick");
}
