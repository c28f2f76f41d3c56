#pragma once
// A plane flying back and forth: 1 s wait, 10 s flight to the far point, 10 s wait, a jump back; its
// sound starts 3.45 s after each pass begins.
#include "engine/Component.h"
#include "engine/Refs.h"
#include "engine/audio/AudioSource.h"

namespace engine {
class Registry;
}

class PlaneMoveAround : public engine::Behaviour {
public:
    engine::Ref<engine::AudioSource> AeroplaneClip;

    void Start() override { MoveRight(); }
    void MoveRight();
    void MoveLeft();
    void StartPlay();

    static void Register(engine::Registry& r);
};
