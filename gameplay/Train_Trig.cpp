/*
 * Starts a delayed train move and its sound when the bike enters the zone, and lets StopTrain end
 * both.
 */
#include "gameplay/Train_Trig.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/World.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"

using namespace engine;

void Train_Trig::OnDestroy() {
    // Instance is a raw pointer, so it must be cleared here or it would dangle; the comparison
    // spares a newer instance.
    if (Instance == this) Instance = nullptr;
}

void Train_Trig::OnTriggerEnter(Collider& other) {
    Log::Info() << "cold enter";
    // The tag is read from the root object, so a collider on a child part of the bike counts too.
    if (!other.transform().root().gameObject().CompareTag("Vehicle")) return;
    GameObject* train = MoveTrain.Get();
    if (!train) return;
    gameObject()
        .world()
        .tweens()
        .MoveLocal(*train, {-116, 796, -1.47f}, 20)
        .SetDelay(5)
        .SetEase(Ease::Linear);
    // The delay belongs to the tween alone, so the sound starts 5 s before the train moves.
    if (AudioSource* rumble = train->GetComponent<AudioSource>()) rumble->Play();
}

void Train_Trig::StopTrain() {
    gameObject().world().tweens().CancelAll();
    if (GameObject* train = MoveTrain.Get())
        if (AudioSource* rumble = train->GetComponent<AudioSource>()) rumble->Stop();
}

void Train_Trig::Register(Registry& r) {
    r.Class<Train_Trig>("Train_Trig")
        .Field("MoveTrain", &Train_Trig::MoveTrain)
        .Operation("StopTrain", &Train_Trig::StopTrain);
}
