/*
 * Sends its object along a named tween path and starts the next flight from the completion
 * callback of the last, so no state is kept between flights.
 */
#include "gameplay/AirplanePath.h"

#include "engine/GameObject.h"
#include "engine/Refs.h"
#include "engine/Registry.h"
#include "engine/World.h"

using namespace engine;

void AirplanePath::PlaneStartt() {
    // A Ref instead of a bare this: it is resolved when the flight ends, and a null result ends
    // the loop.
    Ref<AirplanePath> self(this);
    gameObject()
        .world()
        .tweens()
        .MovePath(gameObject(), "AirplaneMove")
        .SetSpeed(100)
        .SetOrientToPath()
        .SetEase(Ease::Linear)
        .OnComplete([self] {
            if (AirplanePath* p = self.Get()) p->PlaneStartt();
        });
}

void AirplanePath::Register(Registry& r) {
    r.Class<AirplanePath>("AirplanePath").Operation("PlaneStartt", &AirplanePath::PlaneStartt);
}
