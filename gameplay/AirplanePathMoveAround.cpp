/*
 * Keeps a plane lapping by chaining two methods through Lap: each runs one lap at its own speed
 * and names the other as its successor. The alternation lives in that pairing alone, so no lap
 * counter or flag is needed.
 */
#include "gameplay/AirplanePathMoveAround.h"

#include "engine/GameObject.h"
#include "engine/Refs.h"
#include "engine/Registry.h"
#include "engine/World.h"

using namespace engine;

// Runs next once the lap's tween completes. The Ref is resolved only then, so a component that is
// gone by that time ends the chain.
void AirplanePathMoveAround::Lap(float speed, void (AirplanePathMoveAround::*next)()) {
    Ref<AirplanePathMoveAround> self(this);
    gameObject()
        .world()
        .tweens()
        .MovePath(gameObject(), "AirplaneMoveAround")
        .SetSpeed(speed)
        .SetOrientToPath()
        .SetEase(Ease::Linear)
        .OnComplete([self, next] {
            if (AirplanePathMoveAround* p = self.Get()) (p->*next)();
        });
}

void AirplanePathMoveAround::PlaneStartt() {
    Lap(35, &AirplanePathMoveAround::PlaneStarttTwo);
}
void AirplanePathMoveAround::PlaneStarttTwo() {
    Lap(20, &AirplanePathMoveAround::PlaneStartt);
}

void AirplanePathMoveAround::Register(Registry& r) {
    r.Class<AirplanePathMoveAround>("AirplanePathMoveAround")
        .Operation("PlaneStartt", &AirplanePathMoveAround::PlaneStartt)
        .Operation("PlaneStarttTwo", &AirplanePathMoveAround::PlaneStarttTwo);
}
