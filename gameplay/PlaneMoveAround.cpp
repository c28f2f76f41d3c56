/*
 * Keeps an object flying in an endless loop of two tweens, each of which starts the other when it
 * completes. One round takes 21 s: a 1 s delay, 10 s of flight, then a 10 s delay before a jump of
 * zero duration.
 */
#include "gameplay/PlaneMoveAround.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/World.h"

using namespace engine;

void PlaneMoveAround::MoveRight() {
    // The callback holds a Ref instead of this, so a tween that completes after the component is
    // gone finds null and the loop ends.
    Ref<PlaneMoveAround> self(this);
    gameObject()
        .world()
        .tweens()
        .MoveLocal(gameObject(), {-452, -107.6f, -1083}, 10)
        .SetDelay(1)
        .SetEase(Ease::Linear)
        .OnComplete([self] {
            if (PlaneMoveAround* p = self.Get()) p->MoveLeft();
        });
    // Counted from this call, not from take-off: with the 1 s delay the sound starts 2.45 s into
    // the flight.
    Invoke("StartPlay", 3.45f);
}

void PlaneMoveAround::MoveLeft() {
    Ref<PlaneMoveAround> self(this);
    gameObject()
        .world()
        .tweens()
        .MoveLocal(gameObject(), {266, -107.6f, 826}, 0)
        .SetDelay(10)
        .SetEase(Ease::Linear)
        .OnComplete([self] {
            if (PlaneMoveAround* p = self.Get()) p->MoveRight();
        });
}

void PlaneMoveAround::StartPlay() {
    if (AudioSource* s = AeroplaneClip.Get()) s->Play();
}

void PlaneMoveAround::Register(Registry& r) {
    r.Class<PlaneMoveAround>("PlaneMoveAround")
        .Field("AeroplaneClip", &PlaneMoveAround::AeroplaneClip)
        .Operation("MoveRight", &PlaneMoveAround::MoveRight)
        .Operation("MoveLeft", &PlaneMoveAround::MoveLeft)
        .Operation("StartPlay", &PlaneMoveAround::StartPlay);
}
