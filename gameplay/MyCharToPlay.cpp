/*
 * Sets the hero choice on waking, publishes itself as Instance and switches on the matching model.
 */
#include "gameplay/MyCharToPlay.h"

#include "engine/Registry.h"
#include "gameplay/StaticVariables.h"

void MyCharToPlay::Awake() {
    StaticVariables::my_charactedSelected = 1;
    Instance = this;
    // Choice 1 gives index 0. With an empty list no model is shown, but the choice is still set.
    std::size_t i = static_cast<std::size_t>(StaticVariables::my_charactedSelected - 1);
    if (i < Players.size())
        if (engine::GameObject* hero = Players[i].Get()) hero->SetActive(true);
}

void MyCharToPlay::OnDestroy() {
    // Clears Instance only if no other object has replaced it.
    if (Instance.Get() == this) Instance = {};
}

void MyCharToPlay::Register(engine::Registry& r) {
    r.Class<MyCharToPlay>("MyCharToPlay").Field("Players", &MyCharToPlay::Players);
    r.Static("MyCharToPlay.Instance", &Instance);
}
