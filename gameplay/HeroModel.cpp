#include "gameplay/HeroModel.h"

#include "engine/ByName.h"
#include "engine/GameObject.h"
#include "gameplay/GameManager.h"
#include "gameplay/StaticVariables.h"

namespace objectives {

engine::GameObject* ChosenHeroModel() {
    GameManager* gm = GameManager::Instance.Get();
    const int h = StaticVariables::my_charactedSelected - 1;
    if (!gm || h < 0 || static_cast<std::size_t>(h) >= gm->Heroes.size()) return nullptr;
    return gm->Heroes[h].Get();
}

// The hero's Animator comes with the animated models; until it is registered these writes find no
// component and do nothing.
void SetAnimatorController(engine::GameObject* go, const char* controller) {
    engine::ByName::SetField(engine::ByName::Find(go, "Animator"), "runtimeAnimatorController", controller);
}

void SetAnimatorInt(engine::GameObject* go, const char* name, int value) {
    engine::ByName::SetField(engine::ByName::Find(go, "Animator"), name, value);
}

}  // namespace objectives
