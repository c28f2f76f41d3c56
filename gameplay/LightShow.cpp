/*
 * Two operations schedule each other without end, each starting a tween that feeds its values to
 * UpdateScrollVal, which writes them to the light.
 */
#include "gameplay/LightShow.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/World.h"

using namespace engine;

void LightShow::Start() {
    // Replaces any light set through the registered field with the one on this object.
    MyLight = GetComponent<Light>();
    LighttOn();
}

void LightShow::LighttOn() {
    // MyVal is read afresh at each half of the cycle, so a change shows from the next tween on.
    gameObject().world().tweens().Value(*this, 0.0f, MyVal).OnUpdate("UpdateScrollVal");
    Invoke("LighttOff", 2);
}

void LightShow::LighttOff() {
    gameObject().world().tweens().Value(*this, MyVal, 0.0f).OnUpdate("UpdateScrollVal");
    Invoke("LighttOn", 2);
}

void LightShow::UpdateScrollVal(float val) {
    // With no light the value is dropped while the cycle keeps running.
    if (Light* l = MyLight.Get()) l->intensity = val;
}

void LightShow::Register(Registry& r) {
    r.Class<LightShow>("LightShow")
        .Field("MyVal", &LightShow::MyVal)
        .Field("MyLight", &LightShow::MyLight)
        .Operation("LighttOn", &LightShow::LighttOn)
        .Operation("LighttOff", &LightShow::LighttOff)
        .Operation("UpdateScrollVal", &LightShow::UpdateScrollVal);
}
