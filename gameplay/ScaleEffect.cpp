/*
 * Requests a looping tween from the world's tween system on every frame, so a flag switched on
 * during play takes effect on the next update.
 */
#include "gameplay/ScaleEffect.h"

#include "engine/GameObject.h"
#include "engine/Registry.h"
#include "engine/World.h"

using namespace engine;

void ScaleEffect::Update() {
    TweenSystem& tweens = gameObject().world().tweens();
    // Rotation wins when both flags are set, and with neither set no tween is requested.
    if (Is_Rotate)
        tweens.RotateAxis(gameObject(), 1, 60, 2, Space::Self)
            .SetEase(Ease::Linear)
            .SetLoop(LoopType::PingPong);
    else if (Is_Scale)
        tweens.Scale(gameObject(), {_val, _val, _val}, _time)
            .SetEase(Ease::OutSine)
            .SetLoop(LoopType::PingPong);
}

void ScaleEffect::Register(Registry& r) {
    r.Class<ScaleEffect>("ScaleEffect")
        .Field("Is_Rotate", &ScaleEffect::Is_Rotate)
        .Field("Is_Scale", &ScaleEffect::Is_Scale)
        .Field("_val", &ScaleEffect::_val)
        .Field("_time", &ScaleEffect::_time);
}
